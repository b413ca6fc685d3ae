/*
 * Brings the shell up and leads it to its first page. Awake fills the edition's statics and the
 * shared context; Start and OpenHomePage read both, so Awake has to run before them. Start goes
 * straight to OnEntrance or reaches it later through the consent page's callback. The two editions
 * share these steps through AppBase and differ in OnEntrance, in IsHw and in the set of statics
 * that Statics() hands back.
 */
#include "app/shell/App.h"

#include "app/shell/AppManager.h"
#include "app/shell/ApplicationContext.h"
#include "app/shell/AudioManager.h"
#include "app/shell/UIManager.h"
#include "app/shell/UIView.h"
#include "data/LocalGameData.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/tweening/Tweens.h"
#include "engine/ui/Canvas.h"
#include "native/AppNative.h"
#include "native/NativeRecords.h"
#include "net/EntryNetwork.h"
#include "net/NetEdition.h"

#include "engine/core/Bind.h"
#include "framework/tween/AnimalDriveComponent.h"

namespace game {

AppStatics App::s_oStatics;
AppStatics AppHw::s_oStatics;

namespace {

template <class T>
engine::Ref<T> FindOn(const char* objectName) {
    // A missing object and an object without the component both give an empty Ref, so every user
    // of the result has to test Get() for null.
    engine::GameObject* go = engine::GameObject::Find(objectName);
    return engine::Ref<T>(go ? go->GetComponent<T>() : nullptr);
}

net::Edition EditionOf(bool hw) {
    return hw ? net::Edition::Ruveda : net::Edition::General;
}

}  // namespace

void AppBase::Awake() {
    AppStatics& s = Statics();
    s.m_oCanvas = FindOn<engine::Canvas>("MainCanvas");
    s.m_oSubCam = FindOn<engine::Camera>("SubCamera");
    s.m_oUICam = FindOn<engine::Camera>("UICamera");
    m_oContext = ApplicationContext::InstancePtr();
    try {
        m_oContext->GetContainer().Register<UIManager>(std::make_shared<UIManager>());
    } catch (const DuplicateRegisterServiceException& e) {
        // A second application component on the same context: the first one's manager stays.
        engine::log::Error("{}", e.what());
    }
    tween::AnimalDriveComponent::GetInstance();
    m_oContext->SetCanvasTf(transform());
    // The task submitter for the native bridge; the Ruveda edition's log forwarding waits
    // for its entrance.
    net::EntryNetwork::InstallBridgeHandlers(net::Edition::General);
}

void AppBase::Start() {
    auto manager = m_oContext->Manager();
    if (LocalGameData::Instance().m_bPrivacyPolicyIsAgree) {
        OnEntrance();
        return;
    }
    // A scene without the canvas still works: a null parent makes GetUIView fall back to the
    // parent of the current page.
    engine::Canvas* canvas = Statics().m_oCanvas.Get();
    UIView* page = m_oContext->GetUIView(kPolicyPage, canvas ? canvas->transform() : nullptr);
    if (page) {
        if (auto* consent = dynamic_cast<IConsentPage*>(page)) {
            consent->SetConsentCallback(engine::Bind<&AppBase::OnEntrance>(this));
        } else {
            engine::log::Warn("{} has no consent callback", kPolicyPage);
        }
        if (manager) {
            manager->SetMainView(page);
            manager->SetCurrentView(page);
        }
        page->Show(false);
    } else {
        engine::log::Error("no privacy page at {}", kPolicyPage);
    }
    // Reached only while consent is still open, and even when the page could not be loaded, so the
    // splash mask does not stay up over a failed start. The agreed path has returned above.
    engine::tweening::NewSequence().AppendInterval(kSplashMaskDelay).AppendCallback([] {
        native::AppNative::getInstance().hideSplashMask();
    });
}

void AppBase::LateUpdate() {
    AppStatics& s = Statics();
    // The sub camera can itself be the main one, in which case there is nothing to copy; the value
    // is set only when it differs.
    if (engine::Camera* sub = s.m_oSubCam.Get())
        if (engine::Camera* main = engine::Camera::main();
            main && main != sub && main->fieldOfView() != sub->fieldOfView())
            sub->SetFieldOfView(main->fieldOfView());
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) {
        auto manager = m_oContext ? m_oContext->Manager() : nullptr;
        if (UIView* current = manager ? manager->CurrentView() : nullptr)
            current->Back();
    }
}

void AppBase::OpenHomePage() {
    engine::Canvas* canvas = Statics().m_oCanvas.Get();
    UIView* home = m_oContext->GetUIView(kHomePage, canvas ? canvas->transform() : nullptr);
    if (!home) {
        engine::log::Error("no home page at {}", kHomePage);
        return;
    }
    // GetUIView hands the page back inactive. With a manager the page is handed over as main and
    // current view; without one it has to be shown here.
    if (auto manager = m_oContext->Manager()) {
        manager->SetMainView(home);
        manager->SetCurrentView(home);
    } else {
        home->Show(false);
    }
}

void AppBase::ApplyDeviceModel(const native::DeviceModel& model) {
    int width = engine::Screen::width();
    // Scales host pixels to the 720-wide layout: a banner 150 high on a screen 1080 wide gives 150
    // * 720 / 1080 = 100. A zero or negative height or width keeps the earlier value, which also
    // avoids dividing by zero. The cast comes first so the division is not done in integers.
    if (model.userAgent.bannerHeight > 0 && width > 0)
        AppManager::m_fBannerHeight =
            static_cast<float>(model.userAgent.bannerHeight) * 720.0f / static_cast<float>(width);
}

void AppBase::StartEntryNetwork() {
    net::EntryNetwork::Start(EditionOf(IsHw()),
                             [](const native::DeviceModel& model) { ApplyDeviceModel(model); });
}

void App::OnEntrance() {
    OpenHomePage();
    AudioManager::BgMusicControl(1, AudioManager::BackgroundAudio);
    StartEntryNetwork();
}

void AppHw::OnEntrance() {
    // The host may emit usage events through the game from now on.
    net::EntryNetwork::InstallBridgeHandlers(net::Edition::Ruveda);
    AudioManager::BgMusicControl(1, AudioManager::BackgroundAudio);
    OpenHomePage();
    StartEntryNetwork();
}

}  // namespace game
