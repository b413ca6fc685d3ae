/*
 * Names the running platform by asking the engine's host interop on each call, with nothing
 * cached.
 */
#include "native/ConstValue.h"

#include "engine/host/HostInterop.h"

namespace game::native {

bool ConstValue::isIOS() {
    return engine::host::CurrentPlatform() == engine::host::Platform::IOS;
}

bool ConstValue::isAndroid() {
    return engine::host::CurrentPlatform() == engine::host::Platform::Android;
}

std::string ConstValue::platformString() {
    if (isIOS())
        return "IOS";
    if (isAndroid())
        return "Android";
    // Anything but the two mobile platforms is reported as Windows.
    return "Windows";
}

}  // namespace game::native
