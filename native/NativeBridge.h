#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "native/NativeRecords.h"

namespace engine {
class GameObject;
}

namespace game::native {

class NativeInterface;

using TextCallback = std::function<void(const std::string&)>;
using VideoCallback = std::function<void(const VideoResult&)>;
using FlagCallback = std::function<void(bool)>;

// A native-banner callback with an identity: copies share one tag, so registering the same
// callback twice registers it once, while two callbacks made apart have different tags. Tags
// are drawn from a process-wide counter and never collide.
class NativeBannerCallback {
public:
    NativeBannerCallback() = default;
    explicit NativeBannerCallback(std::function<void(const NativeBanner&)> fn);

    // The tag the host echoes back; 0 for an empty callback.
    int GetHashCode() const;
    explicit operator bool() const { return m_pImpl && m_pImpl->fn; }
    void operator()(const NativeBanner& banner) const;

private:
    struct Impl {
        int tag;
        std::function<void(const NativeBanner&)> fn;
    };
    std::shared_ptr<const Impl> m_pImpl;
};

// Receives the native host's answers: the host sends a URL-encoded text to a handler of the
// scene object "NativeBridge", and the handler runs the callback the game stored when it made
// the call. Each slot holds one callback; storing replaces, answering empties (commonBack and
// ReportAliLogHandler stay until replaced). Answer texts come from outside: a text that does
// not decode (bad percent sequence, invalid UTF-8) or a record that does not parse is logged
// and dropped, and the slot keeps its callback.
class NativeBridge : public engine::Component {
    TC_COMPONENT(NativeBridge)

public:
    static inline const std::string ROOT_NAME = "NativeBridge";

    NativeBridge();

    // The component on the scene object "NativeBridge", made (and kept across scene changes)
    // on first use.
    static NativeBridge* getInstance();
    // The names the bridge answers to, in the order it registers them.
    static std::vector<std::string> HandlerNames();
    // The one host binding, made on first use.
    static NativeInterface& createBridge();

    TextCallback deviceBack;
    TextCallback checkPermissionBack;
    TextCallback commonBack;
    VideoCallback videoBack;
    TextCallback bannerBack;
    TextCallback userInfoBack;
    TextCallback changeUserBack;
    TextCallback nativeDialogCallback;
    TextCallback logOutback;
    TextCallback hideSplashMaskBack;
    TextCallback ReportAliLogHandler;
    TextCallback updatePersonalHandler;
    TextCallback refreshUserInfoBack;
    TextCallback languageBack;
    TextCallback uploadFileBack;
    FlagCallback checkNetAvailableBack;
    std::map<int, NativeBannerCallback> nativeCallBacks;
    // Banner requests waiting for an answer are kept up to this many, the oldest dropped first:
    // where no host answers (the desktop), every dialog's request would otherwise stay.
    static constexpr size_t kMaxPendingBanners = 64;

    // Handlers, by the names the host addresses.
    void deviceInfoCallback(const std::string& text);
    void bannerCallBack(const std::string& text);
    void getLanguageCallback(const std::string& text);
    void getLanguageInfoCallback(const std::string& text);
    void showRewardVideoCallback(const std::string& text);
    void saveImageCallback(const std::string& text);
    void shareCallback(const std::string& text);
    void updatePersonalInfo(const std::string& text);
    void logOutCallback(const std::string& text);
    void checkPermissionCallback(const std::string& text);
    void hideSplashMaskCallback(const std::string& text);
    void showNativeDialogCallback(const std::string& text);
    void loginNativeCallback(const std::string& text);
    void changeUserCallback(const std::string& text);
    void refreshUserInfoCallback(const std::string& text);
    void uploadFileCallback(const std::string& text);
    void checkNetAvailableCallback(const std::string& text);
    void reportAliLog(const std::string& text);
    void submitTask(const std::string& text);
    void showNativeBannerCallback(const std::string& text);

    // URL-decodes and logs "NativeBridge -> " with the result.
    static std::optional<std::string> DecoderJson(const std::string& text);

private:
    static inline engine::Ref<engine::GameObject> s_oRoot;
    static inline engine::Ref<NativeBridge> s_oInstance;
    static std::unique_ptr<NativeInterface> nativeInterface;
};

}  // namespace game::native
