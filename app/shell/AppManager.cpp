/*
 * Decides which edition runs and connects the shell to the data, native and network layers. Awake
 * publishes the instance, installs the hooks the data layer calls back through, and then asks the
 * host for its language record. The answer arrives in OnLanguageInfo, which records the edition
 * and adds the matching application component; no page opens before that.
 */
#include "app/shell/AppManager.h"

#include "app/shell/App.h"
#include "app/shell/ToastUI.h"
#include "config/ScriptableLoad.h"
#include "config/TextKeys.h"
#include "data/GameDataHooks.h"
#include "engine/core/Bind.h"
#include "engine/core/GameObject.h"
#include "engine/core/Settings.h"
#include "engine/log/Log.h"
#include "native/AppNative.h"
#include "native/ConstValue.h"
#include "native/GlobalConst.h"
#include "native/NativeRecords.h"
#include "net/AliLogConst.h"
#include "net/NetEdition.h"
#include "net/NetHelper.h"

namespace game {

engine::Ref<AppManager> AppManager::s_oInstance;
float AppManager::m_fBannerHeight = 100.0f;

std::string AppManager::DeviceID() {
    std::string id = engine::Settings::GetString(kDeviceIdKey, kDefaultDeviceId);
    // GetString covers a key that is absent; this covers one stored as an empty string.
    return id.empty() ? kDefaultDeviceId : id;
}

void AppManager::Awake() {
    s_oInstance = engine::Ref<AppManager>(this);
    GameDataHooks::SetDeviceIdSource([] { return DeviceID(); });
    // The instance is looked up on each call, not captured, so the hook answers false once the
    // manager is gone.
    GameDataHooks::SetEditionSource([] {
        AppManager* self = Instance();
        return self && self->isHwApp;
    });
    GameDataHooks::SetSaveFailedHandler(
        [] { Toast::Show(ScriptableLoad::GetLangueData(TextKey::Save_failed)); });
    native::AppNative::getInstance().getLanguageInfo(
        engine::Bind<&AppManager::OnLanguageInfo>(this));
}

void AppManager::OnDestroy() {
    // Clears the pointer only if it still names this object, so destroying an older manager does
    // not drop a newer one.
    if (s_oInstance.Get() == this)
        s_oInstance.Reset();
}

void AppManager::OnLanguageInfo(const std::string& json) {
    native::LanguageInfo info;
    std::string error;
    // A failed parse only logs. The platform test below still runs, so an application component is
    // added in any case.
    if (!native::FromJson(json, info, &error))
        engine::log::Warn("language record unreadable: {}", error);
    const std::string& p = info.platform;
    bool hw;
    if (p == native::ConstValue::GN_PLATFORM || p == native::ConstValue::GN_IOS) {
        hw = false;
    } else if (p == native::ConstValue::HW_PLATFORM || p == native::ConstValue::HW_IOS) {
        hw = true;
    } else {
        // With no edition the game would show no page at all.
        engine::log::Warn("unknown platform code '{}': starting the general edition", p);
        hw = false;
    }
    // The edition is recorded in all three places before the component is added, so code started
    // by that component already reads the new value.
    isHwApp = hw;
    native::GlobalConst::isHwApp = hw;
    net::NetEdition::Set(hw ? net::Edition::Ruveda : net::Edition::General);
    if (hw) {
        if (!GetComponent<AppHw>())
            gameObject()->AddComponent<AppHw>();
    } else {
        if (!GetComponent<App>())
            gameObject()->AddComponent<App>();
    }
}

engine::Camera* AppManager::GetUICamera() const {
    return isHwApp ? AppHw::m_oUICam() : App::m_oUICam();
}

void AppManager::Report(const std::string& e, const std::string& ev) {
    net::NetEdition::Report(e, ev);
}

void AppManager::ResetValue() {
    net::NetEdition::ResetValue();
}

native::VideoCallback AppManager::PushADSCallBack(native::VideoCallback callback) {
    return [callback = std::move(callback)](const native::VideoResult& result) {
        // Calling an empty std::function would throw, hence the test. The caller's callback runs
        // first, and for every result, while the task and the report follow only a completed
        // video.
        if (callback)
            callback(result);
        if (result.isVideoComplete()) {
            net::NetHelper::submitTask(net::AliLogConst::VIDEO, nullptr);
            net::NetEdition::Report(net::AliLogConst::VIDEO, "success");
        }
    };
}

}  // namespace game
