#include "native/Vibration.h"

#include "engine/host/HostInterop.h"
#include "engine/log/Log.h"
#include "native/ConstValue.h"

namespace game::native {
namespace {

// Kept once found; without a host it is looked up again on the next use.
engine::host::HostObject& Vibrator() {
    static engine::host::HostObject vibrator;
    if (vibrator.IsNull())
        vibrator = engine::host::CurrentActivity().CallObject("getSystemService", {"vibrator"});
    return vibrator;
}

}  // namespace

void AndroidVibration::Vibrate(int64_t milliseconds) {
    auto& vibrator = Vibrator();
    if (vibrator.IsNull()) {
        engine::log::Debug("no vibrator: vibrate {} ms dropped", milliseconds);
        return;
    }
    vibrator.Call("vibrate", {milliseconds});
}

void IOSVibration::PlaySystemSound(int n) {
    if (!ConstValue::isIOS())
        return;
    engine::host::HostClass("AudioToolbox")
        .CallStatic("AudioServicesPlaySystemSound", {static_cast<int64_t>(n)});
}

}  // namespace game::native
