/*
 * Turns the game's requests into calls on the native bridge, with records written as JSON first.
 * Where an answer is awaited, the callback goes into its NativeBridge slot before the call, so it
 * is in place when the host replies. Such a slot holds one callback: a newer request of the same
 * kind replaces it, and saveImage and share even use the same one. Rewarded video runs over time
 * in coroutines: one delays the request and, on iOS, a second ends the wait if the host stays
 * silent.
 */
#include "native/AppNative.h"

#include "engine/core/Runtime.h"
#include "engine/log/Log.h"
#include "native/ConstValue.h"
#include "native/NativeInterface.h"
#include "native/NativeUiHooks.h"

namespace game::native {

AppNative& AppNative::getInstance() {
    static AppNative instance;
    return instance;
}

// The bridge is created on first use and its pointer kept, so requests work whether or not
// initial() ran before them.
NativeInterface& AppNative::getBridge() {
    if (!mBridge)
        mBridge = &NativeBridge::createBridge();
    return *mBridge;
}

void AppNative::initial() {
    getBridge();
}

void AppNative::deviceInfo(TextCallback callback) {
    // Copied rather than moved, because the fallback below still calls it.
    NativeBridge::getInstance()->deviceBack = callback;
    if (ConstValue::IsNativePlatform()) {
        getBridge().deviceInfo();
        return;
    }
    std::string json = ToJson(PlaceholderDevice());
    engine::log::Info("device result = {}", json);
    if (callback)
        callback(json);
}

void AppNative::hideSplashMask(TextCallback callback) {
    if (ConstValue::IsNativePlatform()) {
        NativeBridge::getInstance()->hideSplashMaskBack = std::move(callback);
        getBridge().hideSplashMask();
    } else if (callback) {
        callback("editor");
    }
}

void AppNative::getLanguageInfo(TextCallback callback) {
    NativeBridge::getInstance()->languageBack = callback;
    if (ConstValue::IsNativePlatform()) {
        getBridge().getLanguageInfo();
    } else if (callback) {
        callback(ToJson(PlaceholderLanguage()));
    }
}

void AppNative::checkPermission(TextCallback callback) {
    if (ConstValue::IsNativePlatform()) {
        NativeBridge::getInstance()->checkPermissionBack = std::move(callback);
        getBridge().checkPermission("");
    } else if (callback) {
        callback(PrivacyInfo::TestInfo());
    } else {
        engine::log::Error("checkPermission needs a callback");
    }
}

void AppNative::refreshUserInfo(const std::string& nfo, TextCallback callback) {
    NativeBridge::getInstance()->refreshUserInfoBack = callback;
    if (ConstValue::IsNativePlatform()) {
        getBridge().refreshUserInfo(nfo);
    } else if (callback) {
        callback("1");
    }
}

void AppNative::refreshCidInfo(const CidModel& cidModel) {
    if (ConstValue::IsNativePlatform())
        getBridge().refreshCidInfo(ToJson(cidModel));
}

void AppNative::checkNetAvailable(FlagCallback callback) {
    if (ConstValue::IsNativePlatform()) {
        NativeBridge::getInstance()->checkNetAvailableBack = std::move(callback);
        getBridge().checkNetAvailable();
    } else if (callback) {
        // Without a host the network counts as available.
        callback(true);
    }
}

void AppNative::showBanner(bool isShow, TextCallback callback) {
    NativeBridge::getInstance()->bannerBack = std::move(callback);
    if (ConstValue::IsNativePlatform())
        getBridge().showBanner(isShow ? "1" : "0");
}

void AppNative::showRewardVideo(VideoCallback callback) {
    NativeUiHooks::Instance().ShowLoading();
    NativeBridge* bridge = NativeBridge::getInstance();
    // The slot serves the host's answer and the watchdog; the copy moved into the routine serves
    // only the fallback without a host.
    bridge->videoBack = callback;
    engine::Runtime::Get().StartRoutine(RewardVideoRoutine(std::move(callback)));
    if (ConstValue::isIOS()) {
        // Cleared for each request, otherwise the flag left by an earlier answered video would
        // switch off this request's watchdog.
        m_bIsVideoCallback = false;
        // Only the latest request's watchdog acts: an earlier one must not complete this
        // request's video.
        bridge->StartRoutine(WatchdogRoutine(++m_iWatchdogSerial));
    }
}

// The callback is taken by value so that the coroutine owns it across the wait, after
// showRewardVideo has returned.
engine::Routine AppNative::RewardVideoRoutine(VideoCallback callback) {
    co_await engine::WaitRealSeconds(1.0);
    if (ConstValue::IsNativePlatform()) {
        getInstance().getBridge().showRewardVideo();
    } else {
        if (callback)
            callback(VideoResult{});
        NativeUiHooks::Instance().HideLoadingForce();
    }
}

engine::Routine AppNative::WatchdogRoutine(uint64_t serial) {
    engine::log::Info("NoVideoAdCallback 1");
    // This wait starts together with the 1 s delay before the request is sent, so at normal game
    // speed the host has about 11 of the 12 seconds to answer.
    co_await engine::WaitSeconds(kWatchdogSeconds);
    AppNative& self = getInstance();
    engine::log::Info("NoVideoAdCallback 2");
    // With requests at 0 s and 5 s, the first watchdog wakes at 12 s holding serial 1 against 2
    // and stops; the second decides at 17 s.
    if (self.m_bIsVideoCallback || serial != self.m_iWatchdogSerial)
        co_return;
    engine::log::Info("NoVideoAdCallback 4");
    NativeBridge* bridge = NativeBridge::getInstance();
    if (bridge->videoBack) {
        // Taken out of the slot before it runs, so the same callback cannot be fetched from there
        // again. It receives the same default result as in the fallback of RewardVideoRoutine.
        VideoCallback callback = std::move(bridge->videoBack);
        bridge->videoBack = nullptr;
        callback(VideoResult{});
    }
    bridge->videoBack = nullptr;
    NativeUiHooks::Instance().HideLoadingForce();
}

void AppNative::RemoveNoVideoAdCallback() {
    engine::log::Info("NoVideoAdCallback 3");
    // The watchdog is not cancelled: it still wakes after its full wait, sees this flag and leaves
    // without touching the callback or the overlay.
    m_bIsVideoCallback = true;
}

void AppNative::showInsertVideo() {
    if (ConstValue::IsNativePlatform())
        getBridge().showInsertVideo();
}

void AppNative::showNativeBanner(int x, int y, const NativeBannerCallback& callback) {
    // Sent on every platform: without a host nobody answers and the pages keep their size.
    int tag = callback.GetHashCode();
    if (callback) {
        auto& waiting = NativeBridge::getInstance()->nativeCallBacks;
        // A tag that is already waiting keeps its first callback, since try_emplace does not
        // overwrite.
        waiting.try_emplace(tag, callback);
        // Tags count up, so the first entry is the oldest request.
        while (waiting.size() > NativeBridge::kMaxPendingBanners) waiting.erase(waiting.begin());
    }
    // Sent even with an empty callback; the request then carries its tag but has no entry in the
    // waiting map.
    getBridge().showNativeBanner(ToJson(NativePoint(x, y, tag)));
}

void AppNative::hideNativeBanner() {
    getBridge().hideNativeBanner();
}

void AppNative::resetNativeBannerPos() {
    if (ConstValue::IsNativePlatform())
        getBridge().resetNativeBannerPos();
}

void AppNative::showNativeDialog(const std::optional<NativeDialog>& dialogInfo,
                                 TextCallback callback) {
    NativeBridge::getInstance()->nativeDialogCallback = callback;
    if (!callback)
        engine::log::Error("showNativeDialog needs a callback");
    if (ConstValue::IsNativePlatform()) {
        // There is no record to serialise, so nothing is sent and the caller is answered directly.
        if (!dialogInfo) {
            if (callback)
                callback("null");
            return;
        }
        getBridge().showNativeDialog(ToJson(*dialogInfo, JsonMode::WriteNulls));
    } else if (callback) {
        callback("editor");
    }
}

void AppNative::nativeToast(const std::string& msg) {
    const NativeUiHooks& hooks = NativeUiHooks::Instance();
    if (ConstValue::IsNativePlatform())
        getBridge().nativeToast(msg);
    // The game draws the toast itself without a host, and also with one unless m_bHostDrawsToasts
    // is set; in between, both the host and the game get the message.
    if (!ConstValue::IsNativePlatform() || !hooks.m_bHostDrawsToasts)
        hooks.Toast(msg, engine::Color(0, 0, 0, 200.0f / 255.0f), ToastPlace::MiddleCenter);
}

void AppNative::launchWeb(const WebParams& webParams) {
    if (ConstValue::IsNativePlatform())
        getBridge().launchWeb(ToJson(webParams));
}

void AppNative::loginNative(TextCallback callback) {
    // Without a host the callback is neither stored nor called, so a caller must not wait for it.
    // The same holds for setting, saveImage and share.
    if (!ConstValue::IsNativePlatform())
        return;
    NativeBridge::getInstance()->userInfoBack = std::move(callback);
    getBridge().loginNative();
}

void AppNative::setting(TextCallback callback) {
    if (!ConstValue::IsNativePlatform())
        return;
    NativeBridge::getInstance()->changeUserBack = std::move(callback);
    getBridge().setting();
}

void AppNative::saveImage(const std::string& param, TextCallback callback) {
    if (!ConstValue::IsNativePlatform())
        return;
    NativeBridge::getInstance()->commonBack = std::move(callback);
    getBridge().saveImage(param);
}

void AppNative::share(const ShareInfo& shareInfo, TextCallback callback) {
    if (!ConstValue::IsNativePlatform())
        return;
    NativeBridge::getInstance()->commonBack = std::move(callback);
    getBridge().share(ToJson(shareInfo));
}

void AppNative::uploadFile(const UploadParams& uploadParams, TextCallback callback) {
    NativeBridge::getInstance()->uploadFileBack = std::move(callback);
    if (ConstValue::IsNativePlatform())
        getBridge().uploadFile(ToJson(uploadParams));
    // The grant's credentials never reach the log.
    engine::log::Info("--------uploadFile-----json----->{}", RedactedJson(uploadParams));
}

void AppNative::joinQQGroup(const std::string& qqGroupKey) {
    if (ConstValue::IsNativePlatform())
        getBridge().joinQQGroup(qqGroupKey);
}

void AppNative::sendHwLog(const std::string& logParams) {
    if (ConstValue::IsNativePlatform())
        getBridge().sendHwLog(logParams);
}

void AppNative::feedback() {
    if (ConstValue::IsNativePlatform())
        getBridge().feedback();
}

void AppNative::goMarket() {
    if (ConstValue::IsNativePlatform())
        getBridge().goMarket();
}

void AppNative::vibrate() {
    // Narrower than the other checks: on Android nothing is sent.
    if (ConstValue::isIOS())
        getBridge().vibrate();
}

void AppNative::saveImageCallback(const std::string& result) {
    auto& slot = NativeBridge::getInstance()->commonBack;
    if (slot) {
        // A copy is called because the callback may start another saveImage or share, which
        // replaces commonBack while the function is still running.
        TextCallback callback = slot;
        callback(result);
    }
}

void AppNative::shareCallback(const std::string& result) {
    // Both operations store their callback in commonBack, so one delivery path serves both.
    saveImageCallback(result);
}

}  // namespace game::native
