#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Routine.h"
#include "native/NativeBridge.h"
#include "native/NativeRecords.h"

namespace game::native {

class NativeInterface;

// The one way the game asks the native host for anything. Each operation stores the caller's
// callback in its NativeBridge slot, sends one envelope and returns at once; the answer comes
// later on the main thread. Without a host (ConstValue::IsNativePlatform() false) each one takes
// a fixed fallback, so the game runs without one. Main thread only.
class AppNative {
public:
    static AppNative& getInstance();

    NativeInterface& getBridge();
    void initial();

    void deviceInfo(TextCallback callback = {});
    void hideSplashMask(TextCallback callback = {});
    void getLanguageInfo(TextCallback callback = {});
    // The callback is required.
    void checkPermission(TextCallback callback);
    // `nfo` is the JSON of the logged-in user record.
    void refreshUserInfo(const std::string& nfo, TextCallback callback = {});
    void refreshCidInfo(const CidModel& cidModel);
    void checkNetAvailable(FlagCallback callback = {});
    void showBanner(bool isShow, TextCallback callback = {});
    // Shows the loading overlay, then after 1 s of real time asks the host (or, without one,
    // answers a completed video and hides the overlay).
    void showRewardVideo(VideoCallback callback);
    void showInsertVideo();
    void showNativeBanner(int x, int y, const NativeBannerCallback& callback);
    void hideNativeBanner();
    void resetNativeBannerPos();
    // With no dialog record the callback gets "null" at once (when native). The callback is
    // required.
    void showNativeDialog(const std::optional<NativeDialog>& dialogInfo, TextCallback callback);
    void nativeToast(const std::string& msg);
    void launchWeb(const WebParams& webParams);
    void loginNative(TextCallback callback = {});
    void setting(TextCallback callback = {});
    void saveImage(const std::string& param, TextCallback callback = {});
    void share(const ShareInfo& shareInfo, TextCallback callback = {});
    void uploadFile(const UploadParams& uploadParams, TextCallback callback = {});
    void joinQQGroup(const std::string& qqGroupKey);
    // `logParams` is the JSON of the Ruveda edition's event record.
    void sendHwLog(const std::string& logParams);
    void feedback();
    void goMarket();
    void vibrate();

    // Answers of saveImage and share; commonBack stays set.
    void saveImageCallback(const std::string& result);
    void shareCallback(const std::string& result);

    // Tells a running rewarded-video watchdog that the answer has been handled.
    void RemoveNoVideoAdCallback();

    bool m_bIsVideoCallback = false;

    // Seconds of game time the iOS watchdog waits for a video answer.
    static constexpr double kWatchdogSeconds = 12.0;

private:
    AppNative() = default;
    static engine::Routine RewardVideoRoutine(VideoCallback callback);
    static engine::Routine WatchdogRoutine(uint64_t serial);

    NativeInterface* mBridge = nullptr;
    uint64_t m_iWatchdogSerial = 0;
};

}  // namespace game::native
