/*
 * Routes answers from the native host to the callbacks waiting for them. A message arrives by
 * handler name, is URL-decoded, is parsed where a record or flag is expected, and then runs the
 * matching slot, which is emptied first. Banner answers are matched by tag instead, and
 * image-saving and sharing answers go on to AppNative. A caller must therefore store its callback
 * before making the host call. The bridge component and the host binding are both created on first
 * use and then reused.
 */
#include "native/NativeBridge.h"

#include <atomic>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "native/AppNative.h"
#include "native/NativeInterfaceImpl.h"
#include "native/NativeUiHooks.h"
#include "native/UrlCodec.h"

namespace game::native {
namespace {

// Returns nothing when the text cannot be decoded, after logging the handler's name and the
// reason. Callers stop at that point, before touching their slot, so a later valid answer can
// still reach the waiting callback.
std::optional<std::string> Decode(const char* handler, const std::string& text) {
    std::string error;
    auto decoded = UrlDecode(text, &error);
    if (!decoded)
        engine::log::Warn("NativeBridge.{}: answer dropped: {}", handler, error);
    return decoded;
}

// Empties the slot before running its callback, so a callback that asks again keeps its new
// request.
template <class Slot, class Arg>
void RunOnce(const char* handler, Slot& slot, const Arg& arg) {
    if (!slot) {
        engine::log::Info("NativeBridge.{}: no callback waiting, answer dropped", handler);
        return;
    }
    // A moved-from std::function is left in an unspecified state, so the slot is also set to null
    // explicitly. Otherwise the emptiness test above could not be relied on for the next answer.
    Slot callback = std::move(slot);
    slot = nullptr;
    callback(arg);
}

void DeliverText(const char* handler, TextCallback& slot, const std::string& text) {
    if (auto decoded = Decode(handler, text))
        RunOnce(handler, slot, *decoded);
}

}  // namespace

// ---- NativeBannerCallback -------------------------------------------------------------------

NativeBannerCallback::NativeBannerCallback(std::function<void(const NativeBanner&)> fn) {
    // Tags start at 1 because 0 stands for an empty callback. The first two callbacks made from
    // real functions get 1 and 2; an empty function makes no Impl and uses up no tag.
    static std::atomic<int> next{1};
    if (fn)
        m_pImpl = std::make_shared<const Impl>(Impl{next++, std::move(fn)});
}

int NativeBannerCallback::GetHashCode() const {
    return m_pImpl ? m_pImpl->tag : 0;
}

void NativeBannerCallback::operator()(const NativeBanner& banner) const {
    if (m_pImpl && m_pImpl->fn)
        m_pImpl->fn(banner);
}

// ---- NativeBridge ---------------------------------------------------------------------------

std::unique_ptr<NativeInterface> NativeBridge::nativeInterface;

namespace {

// The handlers, by the names the host addresses.
using Handler = void (NativeBridge::*)(const std::string&);
// The strings are the contract with the host, which addresses handlers by them, so their spelling
// and case must stay as they are, "bannerCallBack" included. A new handler needs an entry here to
// be registered.
const std::pair<const char*, Handler> kHandlers[] = {
    {"deviceInfoCallback", &NativeBridge::deviceInfoCallback},
    {"bannerCallBack", &NativeBridge::bannerCallBack},
    {"getLanguageCallback", &NativeBridge::getLanguageCallback},
    {"getLanguageInfoCallback", &NativeBridge::getLanguageInfoCallback},
    {"showRewardVideoCallback", &NativeBridge::showRewardVideoCallback},
    {"saveImageCallback", &NativeBridge::saveImageCallback},
    {"shareCallback", &NativeBridge::shareCallback},
    {"updatePersonalInfo", &NativeBridge::updatePersonalInfo},
    {"logOutCallback", &NativeBridge::logOutCallback},
    {"checkPermissionCallback", &NativeBridge::checkPermissionCallback},
    {"hideSplashMaskCallback", &NativeBridge::hideSplashMaskCallback},
    {"showNativeDialogCallback", &NativeBridge::showNativeDialogCallback},
    {"loginNativeCallback", &NativeBridge::loginNativeCallback},
    {"changeUserCallback", &NativeBridge::changeUserCallback},
    {"refreshUserInfoCallback", &NativeBridge::refreshUserInfoCallback},
    {"uploadFileCallback", &NativeBridge::uploadFileCallback},
    {"checkNetAvailableCallback", &NativeBridge::checkNetAvailableCallback},
    {"reportAliLog", &NativeBridge::reportAliLog},
    {"submitTask", &NativeBridge::submitTask},
    {"showNativeBannerCallback", &NativeBridge::showNativeBannerCallback},
};

}  // namespace

// Registers a forwarding lambda per table entry. The member pointer is taken through an
// init-capture because C++17 does not let a lambda capture a structured binding directly.
NativeBridge::NativeBridge() {
    for (const auto& [name, fn] : kHandlers)
        OnMessage(name, [this, fn = fn](const std::string& text) { (this->*fn)(text); });
}

std::vector<std::string> NativeBridge::HandlerNames() {
    std::vector<std::string> names;
    for (const auto& entry : kHandlers) names.push_back(entry.first);
    return names;
}

// Works in two steps: first the scene object, found by name or created, then the component on it.
// An object or component that already exists is adopted, so no second bridge is added beside it.
NativeBridge* NativeBridge::getInstance() {
    if (!s_oRoot) {
        engine::GameObject* go = engine::GameObject::Find(ROOT_NAME);
        if (!go) {
            go = engine::GameObject::Create(ROOT_NAME);
            engine::DontDestroyOnLoad(go);
        }
        s_oRoot = go;
        // A different root makes the remembered component stale, so it is forgotten here and
        // looked up again on the new root below.
        s_oInstance = nullptr;
    }
    if (!s_oInstance) {
        engine::GameObject* go = s_oRoot.Get();
        auto* bridge = go->GetComponent<NativeBridge>();
        if (!bridge)
            bridge = go->AddComponent<NativeBridge>();
        s_oInstance = bridge;
    }
    return s_oInstance.Get();
}

NativeInterface& NativeBridge::createBridge() {
    if (!nativeInterface)
        nativeInterface = std::make_unique<NativeInterfaceImpl>();
    return *nativeInterface;
}

// Failures are logged under the fixed name "getLanguageInfoCallback", whoever calls this.
std::optional<std::string> NativeBridge::DecoderJson(const std::string& text) {
    auto decoded = Decode("getLanguageInfoCallback", text);
    if (decoded)
        engine::log::Info("NativeBridge -> {}", *decoded);
    return decoded;
}

void NativeBridge::deviceInfoCallback(const std::string& text) {
    DeliverText("deviceInfoCallback", deviceBack, text);
}
void NativeBridge::bannerCallBack(const std::string& text) {
    DeliverText("bannerCallBack", bannerBack, text);
}
void NativeBridge::getLanguageCallback(const std::string& text) {
    DeliverText("getLanguageCallback", languageBack, text);
}
// Shares languageBack with getLanguageCallback, so whichever of the two answers first takes the
// callback and the other finds the slot empty.
void NativeBridge::getLanguageInfoCallback(const std::string& text) {
    if (auto decoded = DecoderJson(text))
        RunOnce("getLanguageInfoCallback", languageBack, *decoded);
}

void NativeBridge::showRewardVideoCallback(const std::string& text) {
    auto decoded = Decode("showRewardVideoCallback", text);
    if (!decoded)
        return;
    engine::log::Info("showRewardVideoCallback = {}", *decoded);
    VideoResult result;
    std::string error;
    // Parsed with VideoAnswerFromJson rather than FromJson, so that members the host left out come
    // through as empty texts instead of the record's defaults.
    if (!VideoAnswerFromJson(*decoded, result, &error)) {
        // Treated as no answer: the caller keeps waiting (its fallback timer clears it), as
        // for a host that never answers. The overlay goes all the same.
        engine::log::Warn("NativeBridge.showRewardVideoCallback: answer dropped: {}", error);
        NativeUiHooks::Instance().HideLoadingForce();
        return;
    }
    // The callback runs before the overlay is hidden, so whatever it does happens while the
    // overlay is still up.
    RunOnce("showRewardVideoCallback", videoBack, result);
    NativeUiHooks::Instance().HideLoadingForce();
}

// Uses no slot of the bridge: the decoded text goes straight to AppNative, as it does for
// shareCallback.
void NativeBridge::saveImageCallback(const std::string& text) {
    if (auto decoded = Decode("saveImageCallback", text))
        AppNative::getInstance().saveImageCallback(*decoded);
}
void NativeBridge::shareCallback(const std::string& text) {
    if (auto decoded = Decode("shareCallback", text))
        AppNative::getInstance().shareCallback(*decoded);
}
void NativeBridge::updatePersonalInfo(const std::string& text) {
    DeliverText("updatePersonalInfo", updatePersonalHandler, text);
}
void NativeBridge::logOutCallback(const std::string& text) {
    DeliverText("logOutCallback", logOutback, text);
}
void NativeBridge::checkPermissionCallback(const std::string& text) {
    DeliverText("checkPermissionCallback", checkPermissionBack, text);
}
void NativeBridge::hideSplashMaskCallback(const std::string& text) {
    DeliverText("hideSplashMaskCallback", hideSplashMaskBack, text);
}
void NativeBridge::showNativeDialogCallback(const std::string& text) {
    DeliverText("showNativeDialogCallback", nativeDialogCallback, text);
}
void NativeBridge::loginNativeCallback(const std::string& text) {
    DeliverText("loginNativeCallback", userInfoBack, text);
}
void NativeBridge::changeUserCallback(const std::string& text) {
    DeliverText("changeUserCallback", changeUserBack, text);
}
void NativeBridge::refreshUserInfoCallback(const std::string& text) {
    DeliverText("refreshUserInfoCallback", refreshUserInfoBack, text);
}
void NativeBridge::uploadFileCallback(const std::string& text) {
    DeliverText("uploadFileCallback", uploadFileBack, text);
}

// Just the exact text "1" counts as available; "0", "true" and an empty text all give false.
void NativeBridge::checkNetAvailableCallback(const std::string& text) {
    if (auto decoded = Decode("checkNetAvailableCallback", text))
        RunOnce("checkNetAvailableCallback", checkNetAvailableBack, *decoded == "1");
}

void NativeBridge::reportAliLog(const std::string& text) {
    auto decoded = Decode("reportAliLog", text);
    if (!decoded)
        return;
    engine::log::Info("------reportAliLog-------->{}", *decoded);
    // A standing subscription: never emptied.
    if (ReportAliLogHandler) {
        // Runs a copy, because the handler may replace ReportAliLogHandler while it is running,
        // which would destroy the function being executed.
        TextCallback handler = ReportAliLogHandler;
        handler(*decoded);
    }
}

// Hands the bridge itself along with the event name, so the hook can reach the callback slots.
void NativeBridge::submitTask(const std::string& text) {
    // The event name is passed on as sent, not decoded.
    if (!IsValidUtf8(text)) {
        engine::log::Warn("NativeBridge.submitTask: answer dropped: not valid UTF-8");
        return;
    }
    NativeUiHooks::Instance().SubmitTask(text, *this);
}

// Finds the waiting callback by the callTag in the answer, so several banner requests can be
// pending at once and be answered in any order. An answer with an unknown tag, such as one already
// answered, is logged and dropped.
void NativeBridge::showNativeBannerCallback(const std::string& text) {
    auto decoded = Decode("showNativeBannerCallback", text);
    if (!decoded)
        return;
    NativeBanner banner;
    std::string error;
    if (!FromJson(*decoded, banner, &error)) {
        engine::log::Warn("NativeBridge.showNativeBannerCallback: answer dropped: {}", error);
        return;
    }
    auto it = nativeCallBacks.find(banner.callTag);
    if (it == nativeCallBacks.end()) {
        engine::log::Info("NativeBridge.showNativeBannerCallback: no callback for tag {}",
                          banner.callTag);
        return;
    }
    // The entry is taken out before the callback runs, so the callback can register a new request,
    // even under the same tag, without the erase removing it or the iterator going stale.
    NativeBannerCallback callback = std::move(it->second);
    nativeCallBacks.erase(it);
    if (callback)
        callback(banner);
}

}  // namespace game::native
