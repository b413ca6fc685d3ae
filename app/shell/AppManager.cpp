#include "app/shell/AppManager.h"

#include "app/shell/App.h"
#include "app/shell/ToastUI.h"
#include "config/ScriptableLoad.h"
#include "config/TextKeys.h"
#include "data/GameDataHooks.h"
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
    return id.empty() ? kDefaultDeviceId : id;
}

void AppManager::Awake() {
    s_oInstance = engine::Ref<AppManager>(this);
    GameDataHooks::SetDeviceIdSource([] { return DeviceID(); });
    GameDataHooks::SetEditionSource([] {
        AppManager* self = Instance();
        return self && self->isHwApp;
    });
    GameDataHooks::SetSaveFailedHandler(
        [] { Toast::Show(ScriptableLoad::GetLangueData(TextKey::Save_failed)); });
    engine::Ref<AppManager> self(this);
    tc::AppNative::getInstance().getLanguageInfo([self](const std::string& json) {
        if (AppManager* manager = self.Get())
            manager->OnLanguageInfo(json);
    });
}

void AppManager::OnDestroy() {
    if (s_oInstance.Get() == this)
        s_oInstance.Reset();
}

void AppManager::OnLanguageInfo(const std::string& json) {
    tc::LanguageInfo info;
    std::string error;
    if (!tc::FromJson(json, info, &error))
        engine::log::Warn("language record unreadable: {}", error);
    const std::string& p = info.platform;
    bool hw;
    if (p == tc::ConstValue::GN_PLATFORM || p == tc::ConstValue::GN_IOS) {
        hw = false;
    } else if (p == tc::ConstValue::HW_PLATFORM || p == tc::ConstValue::HW_IOS) {
        hw = true;
    } else {
        // With no edition the game would show no page at all.
        engine::log::Warn("unknown platform code '{}': starting the general edition", p);
        hw = false;
    }
    isHwApp = hw;
    tc::GlobalConst::isHwApp = hw;
    tc::NetEdition::Set(hw ? tc::Edition::Ruveda : tc::Edition::General);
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
    tc::NetEdition::Report(e, ev);
}

void AppManager::ResetValue() {
    tc::NetEdition::ResetValue();
}

tc::VideoCallback AppManager::PushADSCallBack(tc::VideoCallback callback) {
    return [callback = std::move(callback)](const tc::VideoResult& result) {
        if (callback)
            callback(result);
        if (result.isVideoComplete()) {
            tc::NetHelper::submitTask(tc::AliLogConst::VIDEO, nullptr);
            tc::NetEdition::Report(tc::AliLogConst::VIDEO, "success");
        }
    };
}

}  // namespace game
