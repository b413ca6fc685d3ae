/*
 * Checks start-up from the platform answer to the first page. A test picks a simulated host by its
 * mode string, stores the consent, builds the start scene and advances the clock; the answers
 * choose the app component, and the consent chooses between the privacy page and the home page.
 * What the shell asked of the host is then read from the recorded calls. Order matters: host and
 * consent have to be in place before the scene is created, since start-up reads them.
 */
#include "ShellFixture.h"
#include "app/bus/EventChannel.h"
#include "app/shell/App.h"
#include "app/shell/AppManager.h"
#include "app/shell/UIView.h"
#include "config/Localization.h"
#include "data/GameDataHooks.h"
#include "engine/core/Settings.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/Selectable.h"
#include "native/NativeRecords.h"
#include "native/SimulatedHost.h"
#include "net/EntryNetwork.h"
#include "net/LogDataManager.h"
#include "ui/pages/home/HomePageUI.h"
#include "ui/pages/policy/PolicyPageUI.h"

using namespace game;
using game::native::SimHostConfig;
using game::native::SimulatedHost;

namespace {

// Derived destructors run before base ones, so the host is gone before ShellFixture clears the
// context and records.
class Startup : public shell_test::ShellFixture {
protected:
    Startup() {
        // Requests go to a closed loopback port: they fail at once and nothing leaves the machine.
        game::net::EntryNetwork::UseDevServer("http://127.0.0.1:9");
    }
    ~Startup() override { m_pHost.reset(); }

    // Assignment builds the new host before the old one is destroyed, so a test that starts
    // several hosts resets m_pHost between them. The returned reference is valid until then.
    SimulatedHost& Host(const std::string& mode) {
        m_pHost = std::make_unique<SimulatedHost>(SimHostConfig::FromMode(mode));
        return *m_pHost;
    }
    // Saves the record as well as changing it in memory, so a later LoadData() gives the same
    // answer.
    void Consent(bool given) {
        LocalGameData::Instance().m_bPrivacyPolicyIsAgree = given;
        LocalGameData::SaveData(LocalGameData::Instance());
    }
    // Hides the fixture's Manager(), which would create a canvas of its own. This one returns
    // whatever the scene registered, or null if there is no manager yet.
    UIManager* Manager() { return ApplicationContext::Instance().Manager().get(); }

    std::unique_ptr<SimulatedHost> m_pHost;
};

TEST_F(Startup, FirstStartShowsThePrivacyPageAndHidesTheSplashAfterHalfASecond) {
    SimulatedHost& host = Host("complete,delay=0.1");
    Consent(false);
    game::app::InstantiateStartScene();
    world.Advance(0.15);  // the language answer arrives, the app component starts
    AppManager* am = AppManager::Instance();
    ASSERT_TRUE(am);
    ASSERT_TRUE(am->GetComponent<App>());
    EXPECT_FALSE(am->IsHwApp());
    ASSERT_TRUE(Manager());
    UIView* policy = Manager()->CurrentView();
    ASSERT_TRUE(policy);
    EXPECT_EQ(policy->Name(), "PolicyPage");
    EXPECT_EQ(Manager()->MainView(), policy);
    EXPECT_TRUE(policy->Visibility());
    EXPECT_EQ(host.CountOf("hideSplashMask"), 0u);
    // The half second counts from the app's start, not the scene's. With the answer at about 0.1 s
    // the splash should go near 0.6 s: the clock stands at 0.55 s here, still 0 calls, and at 0.65
    // s after the next step, 1 call.
    world.Advance(0.4);
    EXPECT_EQ(host.CountOf("hideSplashMask"), 0u);
    world.Advance(0.1);
    EXPECT_EQ(host.CountOf("hideSplashMask"), 1u);
    EXPECT_EQ(host.CountOf("deviceInfo"), 0u);  // no entry sequence before consent

    // Agreeing stores the consent, then the home page and the entry sequence follow.
    auto* page = dynamic_cast<PolicyPageUI*>(policy);
    ASSERT_TRUE(page);
    // Taken before the tap because agreeing destroys the page; the raw pointers policy and page
    // dangle afterwards, while the Ref reads as null.
    engine::Ref<UIView> policyRef(policy);
    Tap(page->m_oConfirmButton->gameObject());
    EXPECT_FALSE(policyRef.Get());
    EXPECT_TRUE(LocalGameData::LoadData()->m_bPrivacyPolicyIsAgree);
    ASSERT_TRUE(Manager()->CurrentView());
    EXPECT_EQ(Manager()->CurrentView()->Name(), "HomePage");
    EXPECT_EQ(Manager()->MainView(), Manager()->CurrentView());
    world.Advance(0.3);
    EXPECT_EQ(host.CountOf("deviceInfo"), 1u);
}

TEST_F(Startup, LaterStartsOpenTheHomePageAtOnce) {
    SimulatedHost& host = Host("complete,delay=0.1,platform=hwandroid");
    Consent(true);
    game::app::InstantiateStartScene();
    world.Advance(0.15);
    AppManager* am = AppManager::Instance();
    ASSERT_TRUE(am);
    EXPECT_TRUE(am->IsHwApp());
    // The platform code in the host's answer decides the component: hwandroid gets AppHw, and App
    // must be absent.
    ASSERT_TRUE(am->GetComponent<AppHw>());
    EXPECT_FALSE(am->GetComponent<App>());
    ASSERT_TRUE(Manager()->CurrentView());
    EXPECT_EQ(Manager()->CurrentView()->Name(), "HomePage");
    EXPECT_EQ(engine::GameObject::Find("PolicyPage"), nullptr);
    EXPECT_EQ(am->GetUICamera(),
              engine::GameObject::Find("UICamera")->GetComponent<engine::Camera>());
    // The home page hides the splash itself, half a second after it starts, once.
    world.RunFrames(2);
    // Measured as a difference, so hides made earlier in start-up do not matter. The first second
    // covers the half-second delay; the next one shows that the call does not repeat.
    size_t hides = host.CountOf("hideSplashMask");
    world.Advance(1.0);
    EXPECT_EQ(host.CountOf("hideSplashMask"), hides + 1);
    world.Advance(1.0);
    EXPECT_EQ(host.CountOf("hideSplashMask"), hides + 1);
}

TEST_F(Startup, EntryEventCountsStartsWithTheDeviceId) {
    Consent(true);
    // Each pass is one start of the app. The counter lives in Settings, which the clean-up at the
    // end of the pass leaves alone, so the second pass must send count-2. The consent is set once
    // and also carries over, as the local record is not reset in between.
    for (int start = 1; start <= 2; ++start) {
        SimulatedHost& host = Host("complete,delay=0.05,platform=hwandroid");
        game::app::InstantiateStartScene();
        world.Advance(0.6);
        // The Ruveda edition copies every usage event to the host.
        bool found = false;
        // The parameters carry more than the event, so both the event name and the expected text
        // are looked for as substrings.
        for (auto& call : host.Calls())
            if (call.callMethod == "sendHwLog" &&
                call.callParams.find("app_entry") != std::string::npos) {
                std::string expected =
                    "count-" + std::to_string(start) + " deviceid-" + host.config().m_sDeviceId;
                EXPECT_NE(call.callParams.find(expected), std::string::npos) << call.callParams;
                found = true;
            }
        EXPECT_TRUE(found);
        EXPECT_EQ(engine::Settings::GetInt(game::net::LogDataManager::kAppEntryKey, 0), start);
        // A new run of the scene.
        m_pHost.reset();
        world.runtime().LoadScene("Start");
        ApplicationContext::SetInstance(nullptr);
        LoadingHelper::Reset();
    }
}

TEST_F(Startup, UnknownPlatformFallsBackToTheGeneralEdition) {
    Host("complete,delay=0.05,platform=weird");
    Consent(true);
    // Has to exist before the scene starts, or the message about the platform code would be
    // missed.
    engine::log::Capture log;
    game::app::InstantiateStartScene();
    world.Advance(0.1);
    ASSERT_TRUE(AppManager::Instance());
    EXPECT_TRUE(AppManager::Instance()->GetComponent<App>());
    EXPECT_TRUE(log.Contains("unknown platform code 'weird'"));
    ASSERT_TRUE(Manager()->CurrentView());
}

TEST_F(Startup, BannerHeightTable) {
    // The height is scaled from device pixels to a 720-wide layout: banner * 720 / screen, so 168
    // on 1440 gives 84 and 150 on 1080 gives 100. Zero or negative heights leave the preset 100
    // unchanged, which is why it is restored before every case.
    struct Case {
        int banner, screen;
        float expected;
    } cases[] = {{0, 1080, 100.0f},
                 {-5, 1080, 100.0f},
                 {150, 1080, 100.0f},
                 {150, 720, 150.0f},
                 {168, 1440, 84.0f}};
    for (const auto& c : cases) {
        AppManager::m_fBannerHeight = 100.0f;
        engine::Screen::SetSize(c.screen, c.screen * 16 / 9);
        game::native::DeviceModel model;
        model.userAgent.bannerHeight = c.banner;
        AppBase::ApplyDeviceModel(model);
        EXPECT_FLOAT_EQ(AppManager::m_fBannerHeight, c.expected) << c.banner << " on " << c.screen;
    }
    engine::Screen::SetSize(720, 1280);
    ASSERT_TRUE(AppManager::Instance() == nullptr ||
                AppManager::Instance()->GetBannerHeight() == 100.0f);
}

TEST_F(Startup, BackKeyCallsBackOncePerPressAndTheSubCameraFollows) {
    Consent(true);
    game::app::InstantiateStartScene();  // no host: the answers come at once
    world.RunFrames(2);
    UIManager* m = Manager();
    ASSERT_TRUE(m && m->MainView());
    UIView* main = m->MainView();

    // Stands in for the current page and counts Back() calls. The counter pointer must be set
    // before a key is pushed, since Back() dereferences it.
    struct CountingPage : HomePageUI {
        void Back() override { ++(*backs); }
        int* backs = nullptr;
    };
    int backs = 0;
    engine::GameObject* go = engine::GameObject::CreateUI("Counting", main->Parent());
    auto* page = go->AddComponent<CountingPage>();
    page->backs = &backs;
    // Back goes to the manager's current view, so the counting page has to take that place first.
    m->SetCurrentView(page);
    engine::Input::PushKey(engine::KeyCode::Escape, true);
    world.RunFrames(3);  // held down over several frames: one press
    engine::Input::PushKey(engine::KeyCode::Escape, false);
    world.RunFrames(1);
    EXPECT_EQ(backs, 1);
    engine::Input::PushKey(engine::KeyCode::Escape, true);
    world.RunFrames(1);
    engine::Input::PushKey(engine::KeyCode::Escape, false);
    world.RunFrames(1);
    EXPECT_EQ(backs, 2);

    engine::GameObject* mainCam = engine::GameObject::Create("Main Camera");
    mainCam->AddComponent<engine::Camera>()->SetFieldOfView(42);
    // The sub camera picks up the main camera's field of view during a frame update, so one frame
    // must run before the check.
    world.RunFrames(1);
    EXPECT_FLOAT_EQ(App::m_oSubCam()->fieldOfView(), 42.0f);
}

TEST_F(Startup, CompletedVideosAreReportedThroughTheWrapper) {
    int calls = 0;
    // The wrapper passes every result here on to the inner callback, a "fail" as well as a default
    // one, hence two calls.
    auto wrapped = AppManager::PushADSCallBack([&](const game::native::VideoResult&) { ++calls; });
    game::native::VideoResult skipped;
    skipped.msg = "fail";
    engine::log::Capture log;
    wrapped(skipped);
    wrapped(game::native::VideoResult{});
    EXPECT_EQ(calls, 2);
}

}  // namespace

namespace {

TEST_F(Startup, LaunchLoadsConfigurationAndTheStartScene) {
    Consent(true);
    engine::GameObject* root = game::app::LaunchStartScene(world.runtime());
    ASSERT_TRUE(root);
    EXPECT_EQ(root->GetName(), "MainCanvas");
    world.RunFrames(3);
    for (const char* name :
         {"MainCanvas", "SubCamera", "UICamera", "AudioManager", "BgAudio", "ActionAudio"})
        EXPECT_TRUE(engine::GameObject::Find(name)) << name;
    ASSERT_TRUE(Manager() && Manager()->CurrentView());
    EXPECT_EQ(Manager()->CurrentView()->Name(), "HomePage");
    // Language changes reach the pages through the bus.
    int updates = 0;
    // Counts notifications delivered inside SelectLanguage itself: no frame runs between the
    // change and the check.
    auto sub = Messenger::Default().Subscribe<int>(EventChannel::UpdateLanguage,
                                                   [&](const int&) { ++updates; });
    game::SelectLanguage(0);
    EXPECT_EQ(updates, 1);
    // So do the record's publications, by reference.
    const LocalGameData* seen = nullptr;
    auto rec =
        Messenger::Default().Subscribe<LocalGameData>([&](const LocalGameData& r) { seen = &r; });
    // Delivered during the call too. Comparing addresses proves that the subscriber got the live
    // record and not a copy.
    GameDataHooks::Publish(LocalGameData::Instance());
    EXPECT_EQ(seen, &LocalGameData::Instance());
}

}  // namespace
