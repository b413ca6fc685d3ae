#pragma once

// The first component of the game that runs (on the start scene's "AppManager" object). It asks
// the native host which edition it runs in and adds the matching application component to its
// own object: App (general edition) or AppHw (Ruveda edition).

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "native/NativeBridge.h"

namespace engine {
class Camera;
}

namespace game {

class AppManager : public engine::Component {
    TC_COMPONENT(AppManager)
public:
    // Settings key of the device id the player number is derived from.
    static inline const std::string kDeviceIdKey = "AppDeviceId";
    static inline const std::string kDefaultDeviceId =
        "9F3A6C1E5B7D2F8A4C6E1B3D5F7A9C2E4B6D8F1A3C5E7B";

    static AppManager* Instance() { return s_oInstance.Get(); }

    bool isHwApp = false;
    // Height reserved for the native banner, in units of the 720-wide reference layout.
    static float m_fBannerHeight;
    static std::string DeviceID();

    bool IsHwApp() const { return isHwApp; }
    engine::Camera* GetUICamera() const;
    // Always 100 (the stored banner height is read by the game page itself).
    float GetBannerHeight() const { return 100.0f; }
    // One usage event through the running edition's reporter.
    void Report(const std::string& e, const std::string& ev);
    void ResetValue();
    // Wraps a rewarded-video callback: a video watched to the end also submits the "video"
    // task and reports "video"/"success".
    static native::VideoCallback PushADSCallBack(native::VideoCallback callback);

    // The language-information answer: picks and adds the application component. An
    // unrecognised platform code falls back to the general edition with a warning.
    void OnLanguageInfo(const std::string& json);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static engine::Ref<AppManager> s_oInstance;
};

}  // namespace game
