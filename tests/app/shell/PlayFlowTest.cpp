// The whole path from a first start to a level: the real start scene, the real templates, the
// shell's bindings of the gameplay hooks and the level-end dialogs.

#include <gtest/gtest.h>

#include <map>

#include "app/shell/AudioManager.h"
#include "app/shell/UIView.h"
#include "config/Localization.h"
#include "config/ScriptableLoad.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "gameplay/GamePageUI.h"
#include "gameplay/GameSceneManager.h"
#include "gameplay/GameplayHooks.h"
#include "gameplay/ModelItem.h"
#include "net/EntryNetwork.h"
#include "tests/app/shell/ShellFixture.h"
#include "ui/pages/home/HomePageUI.h"
#include "ui/pages/levelend/FailureDialogs.h"

namespace {

using namespace game;

class PlayFlow : public shell_test::ShellFixture {
protected:
    PlayFlow() { game::net::EntryNetwork::UseDevServer("http://127.0.0.1:9"); }

    UIManager* Manager() { return ApplicationContext::Instance().Manager().get(); }
    UIView* Current() { return Manager() ? Manager()->CurrentView() : nullptr; }

    engine::GameObject* Node(engine::GameObject* root, const char* name) {
        engine::Transform* t = root->transform()->FindDeep(name);
        return t ? t->gameObject() : nullptr;
    }

    // First start: the privacy page, agreed by a tap; then the home page's Play.
    GamePageUI* StartLevel(const std::function<void()>& beforePlay = {}) {
        game::app::LaunchStartScene(world.runtime());
        EXPECT_TRUE(
            world.RunUntil([&] { return Current() && Current()->Name() == "PolicyPage"; }, 600));
        if (!Current())
            return nullptr;
        Tap(Node(Current()->gameObject(), "m_oConfirmButton"));
        EXPECT_TRUE(
            world.RunUntil([&] { return Current() && Current()->Name() == "HomePage"; }, 600));
        auto* home = Current() ? dynamic_cast<HomePageUI*>(Current()) : nullptr;
        if (!home)
            return nullptr;
        if (beforePlay)
            beforePlay();
        EXPECT_EQ(home->gameLevelText->text(),
                  ScriptableLoad::GetLangueData("Level") +
                      std::to_string(LocalGameData::Instance().m_iGameLevel));
        Tap(home->startSortButton->gameObject());
        world.RunFrames(30);
        auto* page = dynamic_cast<GamePageUI*>(Current());
        EXPECT_TRUE(page) << (Current() ? Current()->Name() : "no page");
        EXPECT_FALSE(home->gameObject()->activeSelf());
        return page;
    }

    // The objects of the level by kind, those in the play area only.
    std::map<int, std::vector<ModelItem*>> ByKind(GamePageUI* page) {
        std::map<int, std::vector<ModelItem*>> kinds;
        for (const auto& m : page->m_oSceneManager->m_lModelItems)
            kinds[m->m_iModelNo].push_back(m.Get());
        return kinds;
    }
};

TEST_F(PlayFlow, AgreeThenPlayRunsTheLevelAndATripleCombines) {
    LocalGameData::Instance().m_iGameLevel = 2;  // no guide: every object can be taken
    GamePageUI* page = StartLevel();
    ASSERT_TRUE(page);
    EXPECT_EQ(LocalGameData::Instance().m_iEnergyValue,
              90);  // the game page took the level's energy
    ASSERT_TRUE(world.RunUntil([&] { return GameSceneManager::m_eGameStat == RUNNING_STAT; }, 600));
    auto kinds = ByKind(page);
    ASSERT_FALSE(kinds.empty());
    size_t before = page->m_oSceneManager->m_lModelItems.size();
    std::vector<engine::Ref<ModelItem>> three;
    for (ModelItem* m : kinds.begin()->second) three.emplace_back(m);
    ASSERT_EQ(three.size(), 3u);
    for (auto& m : three) {
        m->Select();
        world.RunFrames(2);
    }
    EXPECT_EQ(page->m_oSceneManager->m_lModelItems.size(), before - 3);
    // The flight, the combine and the stars flying to the score.
    ASSERT_TRUE(world.RunUntil([&] { return page->m_iTotalNumber > 0; }, 600));
    for (auto& m : three) EXPECT_FALSE(m.Get());
    EXPECT_TRUE(page->m_lSelectedModels.empty());
    // Sounds reach the audio manager's action player through the shell's binding.
    EXPECT_TRUE(AudioManager::Instance() && AudioManager::Instance()->LoadedCount() > 0);
}

TEST_F(PlayFlow, AFullTrayOpensItsDialogAndItsChoicesWork) {
    LocalGameData::Instance().m_iGameLevel = 35;  // more kinds than slots
    GamePageUI* page = StartLevel();
    ASSERT_TRUE(page);
    ASSERT_TRUE(world.RunUntil([&] { return GameSceneManager::m_eGameStat == RUNNING_STAT; }, 600));
    auto kinds = ByKind(page);
    ASSERT_GE(static_cast<int>(kinds.size()), page->SlotCount());
    // One object of each kind until the tray is full: no triple can form.
    int taken = 0;
    for (auto& [no, items] : kinds) {
        if (taken == page->SlotCount())
            break;
        items.front()->Select();
        world.RunFrames(2);
        ++taken;
    }
    ASSERT_TRUE(
        world.RunUntil([&] { return engine::GameObject::Find("LoseOfFullGridTipPage"); }, 600));
    auto* dialog =
        engine::GameObject::Find("LoseOfFullGridTipPage")->GetComponent<LoseOfFullGridTipPageUI>();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->gameObject()->activeInHierarchy());
    EXPECT_EQ(GameSceneManager::m_eGameStat, PAUSE_STAT);
    EXPECT_FALSE(dialog->m_oClearOneText->text().empty());

    // "Remove one" for a video (desktop: watched at once after a second): the last object goes
    // back to the play area and the level runs on.
    Tap(dialog->rightButton->gameObject());
    world.Advance(1.2);
    EXPECT_FALSE(engine::GameObject::Find("LoseOfFullGridTipPage"));
    EXPECT_EQ(static_cast<int>(page->m_lSelectedModels.size()), page->SlotCount() - 1);
    EXPECT_EQ(page->m_iResurrectionCount, 1);
    EXPECT_EQ(GameSceneManager::m_eGameStat, RUNNING_STAT);

    // Fill it again and give up: the lose page, then home.
    for (auto& [no, items] : ByKind(page))
        if (items.size() == 3) {
            items.front()->Select();
            world.RunFrames(2);
            break;
        }
    ASSERT_TRUE(
        world.RunUntil([&] { return engine::GameObject::Find("LoseOfFullGridTipPage"); }, 600));
    dialog =
        engine::GameObject::Find("LoseOfFullGridTipPage")->GetComponent<LoseOfFullGridTipPageUI>();
    Tap(dialog->exitButton->gameObject());
    world.RunFrames(5);
    engine::GameObject* lose = engine::GameObject::Find("LoseTipPage");
    ASSERT_TRUE(lose);
    EXPECT_EQ(GameSceneManager::m_eGameStat, FAILED_STAT);
    EXPECT_EQ(LocalGameData::Instance().m_iEnergyValue, 80);  // the failed attempt's 10
    Tap(lose->GetComponent<LoseTipPageUI>()->exitButton->gameObject());
    world.RunFrames(5);
    EXPECT_FALSE(engine::GameObject::Find("LoseTipPage"));
    ASSERT_TRUE(Current());
    EXPECT_EQ(Current()->Name(), "HomePage");
    EXPECT_TRUE(Current()->gameObject()->activeSelf());
    EXPECT_EQ(LocalGameData::Instance().m_iGameLevel, 35);
}

// Once the rescues are used up, every flight that lands on the full tray asks again: the lose
// page still opens once, with one dimming mask, and the countdown stops behind it.
TEST_F(PlayFlow, TheFinalLossIsShownOnce) {
    LocalGameData::Instance().m_iGameLevel = 35;
    GamePageUI* page = StartLevel();
    ASSERT_TRUE(page);
    ASSERT_TRUE(world.RunUntil([&] { return GameSceneManager::m_eGameStat == RUNNING_STAT; }, 600));
    page->m_iResurrectionCount = GamePageUI::kMaxRescues;
    int taken = 0;
    for (auto& [no, items] : ByKind(page)) {
        if (taken == page->SlotCount())
            break;
        items.front()->Select();  // all in flight together
        ++taken;
    }
    world.Advance(2.0);
    int losePages = 0, masks = 0;
    for (engine::Transform* t = page->Parent(); t;) {
        for (int i = 0; i < t->childCount(); ++i) {
            engine::GameObject* go = t->GetChild(i)->gameObject();
            if (go->GetName() != "LoseTipPage")
                continue;
            ++losePages;
            for (int k = 0; k < go->transform()->childCount(); ++k)
                masks += go->transform()->GetChild(k)->gameObject()->GetName() == UIView::kMaskName;
        }
        break;
    }
    EXPECT_EQ(losePages, 1);
    EXPECT_EQ(masks, 1);
    EXPECT_FALSE(engine::GameObject::Find("LoseOfFullGridTipPage"));
    EXPECT_EQ(GameSceneManager::m_eGameStat, FAILED_STAT);
    page->Back();  // the level is over: no leave-level dialog over the lose page
    world.RunFrames(2);
    EXPECT_FALSE(engine::GameObject::Find("ExitCurrentLevelTipPage"));
    float left = page->m_fGameTime;
    world.Advance(3.0);
    EXPECT_EQ(page->m_fGameTime, left);
}

// The victory sound of the last triple plays to its end while the stars of that triple land.
TEST_F(PlayFlow, TheVictorySoundIsHeardWhole) {
    LocalGameData::Instance().m_iGameLevel = 2;
    GamePageUI* page = StartLevel();
    ASSERT_TRUE(page);
    ASSERT_TRUE(world.RunUntil([&] { return GameSceneManager::m_eGameStat == RUNNING_STAT; }, 600));
    AudioManager* audio = AudioManager::Instance();
    ASSERT_TRUE(audio && audio->OutcomeAudio());
    for (auto& [no, items] : ByKind(page)) {
        std::vector<engine::Ref<ModelItem>> three(items.begin(), items.end());
        for (auto& m : three) {
            if (m)
                m->Select();
            world.RunFrames(2);
        }
        world.Advance(0.5);
    }
    ASSERT_TRUE(world.RunUntil([&] { return audio->OutcomeAudio()->isPlaying(); }, 600));
    EXPECT_EQ(audio->OutcomeAudio()->clip()->path(), AudioManager::SuccessAudio);
    int before = page->m_iTotalNumber;
    // The last triple's stars land and ring on the action player; the victory plays on.
    ASSERT_TRUE(world.RunUntil([&] { return page->m_iTotalNumber > before; }, 600));
    EXPECT_EQ(audio->ActionAudio()->clip()->path(), AudioManager::GetStarAudio);
    world.Advance(1.2);
    EXPECT_TRUE(audio->OutcomeAudio()->isPlaying());
    EXPECT_EQ(audio->OutcomeAudio()->clip()->path(), AudioManager::SuccessAudio);
    ASSERT_TRUE(
        world.RunUntil([&] { return engine::GameObject::Find("SpecialAwardTipPage"); }, 600));
}

// The pause button and Back open the leave-level dialog; Back closes it again and the countdown
// goes on. The host's banner shows with the game page and hides when it goes.
TEST_F(PlayFlow, BackClosesTheLeaveDialogAndTheCountdownResumes) {
    std::vector<bool> banner;
    LocalGameData::Instance().m_iGameLevel = 2;
    GamePageUI* page = StartLevel(
        [&] { GameplayHooks::Get().showBanner = [&](bool show) { banner.push_back(show); }; });
    ASSERT_TRUE(page);
    ASSERT_FALSE(banner.empty());
    EXPECT_TRUE(banner.back());
    ASSERT_TRUE(world.RunUntil([&] { return GameSceneManager::m_eGameStat == RUNNING_STAT; }, 600));
    page->Back();
    world.RunFrames(2);
    ASSERT_TRUE(engine::GameObject::Find("ExitCurrentLevelTipPage"));
    EXPECT_TRUE(page->m_bIsPause);
    float left = page->m_fGameTime;
    world.Advance(2.0);
    EXPECT_EQ(page->m_fGameTime, left);
    page->Back();
    world.RunFrames(2);
    EXPECT_FALSE(engine::GameObject::Find("ExitCurrentLevelTipPage"));
    EXPECT_FALSE(page->m_bIsPause);
    world.Advance(2.0);
    EXPECT_LT(page->m_fGameTime, left);
    // Leaving: the game page goes, and so does the banner.
    Tap(page->pasueButton->gameObject());
    auto* leave = engine::GameObject::Find("ExitCurrentLevelTipPage");
    ASSERT_TRUE(leave);
    Tap(Node(leave, "confirmButton"));
    EXPECT_FALSE(engine::GameObject::Find("GamePage"));
    EXPECT_EQ(banner.back(), false);
    EXPECT_EQ(Current()->Name(), "HomePage");
}

TEST_F(PlayFlow, PlayWithTooLittleEnergyStaysHome) {
    LocalGameData::Instance().m_iEnergyValue = 9;
    game::app::LaunchStartScene(world.runtime());
    ASSERT_TRUE(
        world.RunUntil([&] { return Current() && Current()->Name() == "PolicyPage"; }, 600));
    Tap(Node(Current()->gameObject(), "m_oConfirmButton"));
    ASSERT_TRUE(world.RunUntil([&] { return Current() && Current()->Name() == "HomePage"; }, 600));
    auto* home = dynamic_cast<HomePageUI*>(Current());
    ASSERT_TRUE(home);
    Tap(home->startSortButton->gameObject());
    world.RunFrames(10);
    EXPECT_EQ(Current(), home);
    EXPECT_FALSE(engine::GameObject::Find("GamePage"));
    EXPECT_EQ(LocalGameData::Instance().m_iEnergyValue, 9);
}

TEST_F(PlayFlow, ALevelTheTableLacksIsRefusedBeforeItsEnergyIsSpent) {
    LocalGameData::Instance().m_iGameLevel = -3;
    LocalGameData::Instance().m_iEnergyValue = 77;
    game::app::LaunchStartScene(world.runtime());
    ASSERT_TRUE(
        world.RunUntil([&] { return Current() && Current()->Name() == "PolicyPage"; }, 600));
    Tap(Node(Current()->gameObject(), "m_oConfirmButton"));
    ASSERT_TRUE(world.RunUntil([&] { return Current() && Current()->Name() == "HomePage"; }, 600));
    auto* home = dynamic_cast<HomePageUI*>(Current());
    ASSERT_TRUE(home);
    engine::log::Capture log;
    for (int retry = 0; retry < 2; ++retry) {
        Tap(home->startSortButton->gameObject());
        world.RunFrames(10);
    }
    EXPECT_EQ(Current(), home);
    EXPECT_FALSE(engine::GameObject::Find("GamePage"));
    EXPECT_EQ(LocalGameData::Instance().m_iEnergyValue, 77);
    EXPECT_TRUE(log.Contains("is not in the level table"));
}

TEST_F(PlayFlow, TheGamePageRefusesALevelTheTableLacksWithoutSpendingEnergy) {
    LocalGameData::Instance().m_iGameLevel = 0;
    LocalGameData::Instance().m_iEnergyValue = 77;
    LocalGameData::Instance().m_bPrivacyPolicyIsAgree = true;
    game::app::LaunchStartScene(world.runtime());
    ASSERT_TRUE(world.RunUntil([&] { return Current() && Current()->Name() == "HomePage"; }, 600));
    engine::log::Capture log;
    // As a page that skips the home page's check would open it.
    UIView* page =
        ApplicationContext::Instance().GetUIView("Prefabs/GamePage", Current()->Parent());
    ASSERT_TRUE(page);
    page->Show();
    world.RunFrames(10);
    EXPECT_EQ(LocalGameData::Instance().m_iEnergyValue, 77);
    EXPECT_FALSE(engine::GameObject::Find("GamePage"));
    EXPECT_TRUE(log.Contains("is not in the level table"));
}

}  // namespace

namespace {

// Texts take the font face of the game's language, from start-up and on every change.
TEST_F(PlayFlow, InterfaceFontFollowsTheLanguage) {
    game::app::LaunchStartScene(world.runtime());
    EXPECT_EQ(engine::Text::DefaultLanguage(), "ZH_CN");  // a new record of the general edition
    game::SelectLanguage(static_cast<int>(Localization::JA_JP));
    EXPECT_EQ(engine::Text::DefaultLanguage(), "JA_JP");
    game::SelectLanguage(static_cast<int>(Localization::ZH_TW));
    EXPECT_EQ(engine::Text::DefaultLanguage(), "ZH_TW");
    game::SelectLanguage(static_cast<int>(Localization::EN_US));
    EXPECT_EQ(engine::Text::DefaultLanguage(), "EN_US");
}

}  // namespace
