// The second chances, the lost level, leaving the level and quitting, on the real templates:
// level states, gold and energy, videos with their fallback, interstitials and reports.

#include <gtest/gtest.h>

#include "app/bus/EventChannel.h"
#include "config/Localization.h"
#include "config/ScriptableLoad.h"
#include "config/TextKeys.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Settings.h"
#include "engine/render/Sprite.h"
#include "engine/ui/UISystem.h"
#include "gameplay/GamePageUI.h"
#include "gameplay/GameSceneManager.h"
#include "gameplay/LevelBus.h"
#include "tests/ui/pages/levelend/LevelEndFixture.h"
#include "ui/pages/levelend/FailureDialogs.h"

using namespace game;

namespace {

// Opens the dialogs that end or interrupt a level and records what they hand back. FullTray and
// TimeOut attach callbacks that fill `removed` and `added`, while countdown messages land in
// `timerStats`. Tests then compare these lists with the game state, the player record, the open
// pages and the reports.
class FailureDialogs : public levelend_test::LevelEndFixture {
protected:
    FailureDialogs() {
        // The game state is static and outlives a single test, so each test has to start from a
        // running level.
        GameSceneManager::m_eGameStat = RUNNING_STAT;
        m_oTimerSub = LevelBus::Subscribe<bool>(EventChannel::SetTimerStat,
                                                [this](const bool& b) { timerStats.push_back(b); });
    }
    // The callback notes the number the dialog passes on: 7 when paid with gold, 1 after a watched
    // video. The null check leaves a failed opening for the caller to report.
    LoseOfFullGridTipPageUI* FullTray() {
        auto* d = Open<LoseOfFullGridTipPageUI>("Prefabs/LoseOfFullGridTipPage");
        if (d)
            d->SetCallBack([this](int n) { removed.push_back(n); });
        return d;
    }
    // Works like FullTray, but the callback gets the time to add, 60 after a watched video.
    LoseOfTimeOutTipPageUI* TimeOut() {
        auto* d = Open<LoseOfTimeOutTipPageUI>("Prefabs/LoseOfTimeOutTipPage");
        if (d)
            d->SetCallBack([this](float s) { added.push_back(s); });
        return d;
    }

    std::vector<int> removed;
    std::vector<float> added;
    std::vector<bool> timerStats;
    // Members are destroyed in reverse order, so keeping this last lets the handle go before the
    // vector its callback writes to.
    LevelBus::Handle m_oTimerSub;
};

TEST_F(FailureDialogs, RemoveAllCosts500GoldExactly) {
    // The two amounts sit on either side of the price: 500 buys and leaves 0, 499 is refused. The
    // refused case comes last because its dialog stays open and would spoil the page count of a
    // following round.
    for (int gold : {500, 499}) {
        SCOPED_TRACE(gold);
        removed.clear();
        LocalGameData::Instance().m_iGoldValue = gold;
        auto* d = FullTray();
        ASSERT_TRUE(d);
        // Opening the dialog pauses the level; the state returns to running only once the purchase
        // succeeds.
        EXPECT_EQ(GameSceneManager::m_eGameStat, PAUSE_STAT);
        EXPECT_EQ(d->m_oPriceText->text(), "500");
        Press(d->leftButton);
        if (gold == 500) {
            EXPECT_EQ(removed, std::vector<int>{7});
            EXPECT_EQ(LocalGameData::Instance().m_iGoldValue, 0);
            EXPECT_EQ(GameSceneManager::m_eGameStat, RUNNING_STAT);
            EXPECT_EQ(CountOf("LoseOfFullGridTipPage"), 0);
        } else {
            EXPECT_TRUE(removed.empty());
            EXPECT_EQ(LocalGameData::Instance().m_iGoldValue, 499);
            EXPECT_EQ(GameSceneManager::m_eGameStat, PAUSE_STAT);
            EXPECT_EQ(LastToast(), ScriptableLoad::GetLangueData(TextKey::Not_enough_coins));
            EXPECT_EQ(CountOf("LoseOfFullGridTipPage"), 1);
        }
    }
}

TEST_F(FailureDialogs, VideoOutcomesOfTheSecondChances) {
    struct Case {
        const char* mode;
        bool watched;
    };
    // Skipping the video and having none to show must end alike: no help is given and the level is
    // lost.
    for (Case c : {Case{"complete,delay=0.1", true}, Case{"skip,delay=0.1", false},
                   Case{"noshow,delay=0.1", false}}) {
        SCOPED_TRACE(c.mode);
        Host(c.mode);
        removed.clear();
        added.clear();
        // Cleared in each round, so a report from an earlier mode cannot satisfy the checks below.
        reports.clear();
        auto* full = FullTray();
        Press(full->rightButton);
        EXPECT_TRUE(full->m_bIsClick);
        Press(full->leftButton);  // busy: nothing
        Press(full->exitButton);
        // Closing would normally give up the level; no lose page here shows that the press was
        // ignored while the video ran.
        EXPECT_EQ(CountOf("LoseTipPage"), 0);
        world.Advance(1.3);
        EXPECT_EQ(CountOf("LoseOfFullGridTipPage"), 0);
        EXPECT_EQ(removed, c.watched ? std::vector<int>{1} : std::vector<int>{});
        EXPECT_EQ(GameSceneManager::m_eGameStat, c.watched ? RUNNING_STAT : FAILED_STAT);
        EXPECT_EQ(CountOf("LoseTipPage"), c.watched ? 0 : 1);
        // The lose page is removed so that the time-out half below starts its count from zero.
        if (auto* lose = Find<LoseTipPageUI>("LoseTipPage"))
            lose->Destroy();

        auto* time = TimeOut();
        // After a failed video the state was FAILED_STAT, so opening the dialog sets the pause
        // whatever came before.
        EXPECT_EQ(GameSceneManager::m_eGameStat, PAUSE_STAT);
        Press(time->rightButton);
        world.Advance(1.3);
        EXPECT_EQ(CountOf("LoseOfTimeOutTipPage"), 0);
        EXPECT_EQ(added, c.watched ? std::vector<float>{60.0f} : std::vector<float>{});
        // A video for extra time is reported twice: once as started and once with its outcome.
        EXPECT_TRUE(Reported("ad_addtime", "start"));
        EXPECT_TRUE(Reported("ad_addtime", c.watched ? "success" : "fail"));
        EXPECT_EQ(GameSceneManager::m_eGameStat, c.watched ? RUNNING_STAT : FAILED_STAT);
        EXPECT_EQ(CountOf("LoseTipPage"), c.watched ? 0 : 1);
        if (auto* lose = Find<LoseTipPageUI>("LoseTipPage"))
            lose->Destroy();
    }
}

TEST_F(FailureDialogs, NoVideoAnswerIn3SecondsFreesTheDialogAgain) {
    Host("silent");
    auto* full = FullTray();
    Press(full->rightButton);
    // The limit lies at 3 seconds: 2.9 is still busy, and 2.9 + 0.2 = 3.1 is past it.
    world.Advance(2.9);
    EXPECT_TRUE(full->m_bIsClick);
    world.Advance(0.2);
    EXPECT_FALSE(full->m_bIsClick);
    EXPECT_EQ(GameSceneManager::m_eGameStat, RUNNING_STAT);
    EXPECT_EQ(CountOf("LoseOfFullGridTipPage"), 1);
    // Free again: giving up works.
    Press(full->exitButton);
    EXPECT_EQ(CountOf("LoseOfFullGridTipPage"), 0);
    EXPECT_EQ(CountOf("LoseTipPage"), 1);
    EXPECT_EQ(GameSceneManager::m_eGameStat, FAILED_STAT);
}

TEST_F(FailureDialogs, GivingUpLosesTheLevel) {
    auto* time = TimeOut();
    // The left button gives up here, whereas on the full-tray dialog the left button pays gold and
    // the exit button gives up.
    Press(time->leftButton);
    EXPECT_EQ(GameSceneManager::m_eGameStat, FAILED_STAT);
    EXPECT_EQ(CountOf("LoseOfTimeOutTipPage"), 0);
    EXPECT_EQ(CountOf("LoseTipPage"), 1);
    EXPECT_TRUE(added.empty());
}

TEST_F(FailureDialogs, TheLosePageTakesTheAttemptsEnergyAndReportsTheFailedLevelOnce) {
    LocalGameData& record = LocalGameData::Instance();
    record.m_iGameLevel = 7;
    record.m_iEnergyValue = 10;
    auto* lose = Open<LoseTipPageUI>("Prefabs/LoseTipPage");
    ASSERT_TRUE(lose);
    // Opening the page already takes the energy, before any button is pressed: 10 - 10 = 0.
    EXPECT_EQ(record.m_iEnergyValue, 0);
    EXPECT_EQ(lose->m_oEnergyText->text(), "-10");
    // With no energy left a retry cannot start, so the player gets a toast and lands on the home
    // page, still at level 7.
    Press(lose->m_oContinueButton);  // Retry without energy: back home
    EXPECT_EQ(LastToast(),
              ScriptableLoad::GetLangueData(TextKey::Insufficient_energy_back_to_home));
    EXPECT_EQ(Manager().CurrentView(), homePage);
    EXPECT_EQ(CountOf("LoseTipPage"), 0);
    // Comparing the whole list proves that the failure was reported once, although the page was
    // opened, pressed and closed.
    EXPECT_EQ(reports,
              (std::vector<std::pair<std::string, std::string>>{{"level", "fail level-7"}}));
    EXPECT_EQ(tasks, std::vector<std::string>{"level"});
    EXPECT_EQ(record.m_iGameLevel, 7);
    // Energy never goes below zero.
    lose = Open<LoseTipPageUI>("Prefabs/LoseTipPage");
    EXPECT_EQ(record.m_iEnergyValue, 0);
    lose->Destroy();
    // The second lose page adds one report of its own, which makes two in total.
    EXPECT_EQ(reports.size(), 2u);
}

TEST_F(FailureDialogs, RetryShowsAnInterstitialFromLevel10AndStartsTheLevelAgain) {
    auto& host = Host("complete,delay=0.1");
    // Level 9 is the last without an interstitial and level 10 the first with one.
    for (int level : {9, 10}) {
        SCOPED_TRACE(level);
        LocalGameData& record = LocalGameData::Instance();
        record.m_iGameLevel = level;
        record.m_iEnergyValue = 30;
        // Each round needs a game page as the current view, since the previous one ended with the
        // home page in its place.
        if (Manager().CurrentView() == homePage)
            Manager().SetCurrentView(gamePage = MakePage("GamePage"));
        // The host keeps counting through both rounds, so only the difference belongs to this
        // round.
        size_t before = host.CountOf("showInsertVideo");
        auto* lose = Open<LoseTipPageUI>("Prefabs/LoseTipPage");
        // Energy is taken twice: the lost attempt brings 30 to 20, and the retry brings 20 to 10.
        EXPECT_EQ(record.m_iEnergyValue, 20);
        Press(lose->m_oContinueButton);
        EXPECT_EQ(host.CountOf("showInsertVideo") - before, level >= 10 ? 1u : 0u);
        auto* next = dynamic_cast<GamePageUI*>(Manager().CurrentView());
        ASSERT_TRUE(next);
        EXPECT_EQ(record.m_iEnergyValue, 10);
        EXPECT_EQ(record.m_iGameLevel, level);
        // The home page takes over before the new game page is destroyed, so the manager is not
        // left with a destroyed view, and the next round sees that it must make a game page.
        Manager().SetCurrentView(homePage);
        next->Destroy();
        world.RunFrames(2);
    }
}

TEST_F(FailureDialogs, LeavingTheLevelCostsEnergyAndClosingResumesTheCountdown) {
    auto& host = Host("complete,delay=0.1");
    // Resume, the close button and Back all resume the countdown.
    auto* exit = Open<ExitCurrentLevelTipPageUI>("Prefabs/ExitCurrentLevelTipPage");
    Press(exit->continueButton);
    exit = Open<ExitCurrentLevelTipPageUI>("Prefabs/ExitCurrentLevelTipPage");
    Press(exit->exitButton);
    exit = Open<ExitCurrentLevelTipPageUI>("Prefabs/ExitCurrentLevelTipPage");
    exit->Back();
    // Exactly three entries, all false, show that each way of closing sends one message and that
    // opening the dialog sends none.
    EXPECT_EQ(timerStats, (std::vector<bool>{false, false, false}));
    EXPECT_EQ(CountOf("ExitCurrentLevelTipPage"), 0);

    for (int level : {9, 10}) {
        SCOPED_TRACE(level);
        // Drops the three messages from above so the check at the end of the round sees only what
        // leaving sends.
        timerStats.clear();
        LocalGameData& record = LocalGameData::Instance();
        record.m_iGameLevel = level;
        record.m_iEnergyValue = 15;
        if (Manager().CurrentView() == homePage)
            Manager().SetCurrentView(gamePage = MakePage("GamePage"));
        size_t before = host.CountOf("showInsertVideo");
        exit = Open<ExitCurrentLevelTipPageUI>("Prefabs/ExitCurrentLevelTipPage");
        // Confirming takes 10 energy, 15 to 5, and returns home. From level 10 on it also shows an
        // interstitial.
        Press(exit->confirmButton);
        EXPECT_EQ(CountOf("ExitCurrentLevelTipPage"), 0);
        EXPECT_EQ(Manager().CurrentView(), homePage);
        EXPECT_EQ(record.m_iEnergyValue, 5);
        EXPECT_EQ(host.CountOf("showInsertVideo") - before, level >= 10 ? 1u : 0u);
        // Leaving must not resume the countdown, unlike the three ways of closing the dialog.
        EXPECT_TRUE(timerStats.empty());
    }
}

TEST_F(FailureDialogs, QuitSavesTheRecordAndEndsTheProgram) {
    auto* quit = Open<ExitGameTipPageUI>("Prefabs/ExitGameTipPage");
    // Cancelling only closes the dialog and must not ask the runtime to quit.
    Press(quit->cancelButton);
    EXPECT_EQ(CountOf("ExitGameTipPage"), 0);
    EXPECT_FALSE(world.runtime().QuitRequested());

    LocalGameData::Instance().m_iGoldValue = 4321;  // changed without a save
    quit = Open<ExitGameTipPageUI>("Prefabs/ExitGameTipPage");
    Press(quit->confirmButton);
    EXPECT_TRUE(world.runtime().QuitRequested());
    // Looks in the stored text itself, not in the live record, so the changed gold is found only
    // if confirming saved it.
    EXPECT_NE(engine::Settings::GetString(LocalGameData::m_sSaveKey).find("4321"),
              std::string::npos);
}

}  // namespace

namespace {

// Every caption of every level-end dialog fits its box in all four languages: nothing is cut
// off, and the dimming mask is made once per showing.
TEST_F(FailureDialogs, CaptionsFitInEveryLanguage) {
    const char* pages[] = {"SpecialAwardTipPage",     "UnlockNewAssetsPage",  "WinTipPage",
                           "LoseOfFullGridTipPage",   "LoseOfTimeOutTipPage", "LoseTipPage",
                           "ExitCurrentLevelTipPage", "ExitGameTipPage"};
    for (int language = 0; language < 4; ++language) {
        game::SelectLanguage(language);
        for (const char* name : pages) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(language));
            UIView* page = Open<UIView>(std::string("Prefabs/") + name);
            ASSERT_TRUE(page);
            // Only pages that take star numbers are filled in; for the others the cast gives null
            // and they keep the captions they opened with.
            if (auto* award = dynamic_cast<IStarNumberPage*>(page)) {
                award->SetLevelStars(400);
                award->SetStarNumber(100);
            }
            // The layout has to be brought up to date after the texts are set, otherwise the boxes
            // measured below may be out of date.
            engine::UISystem::UpdateLayout();
            // Adds one for each direct child bearing the mask's name. Zero would mean no dimming,
            // and two a mask made twice.
            int masks = 0;
            for (int i = 0; i < page->transform()->childCount(); ++i)
                masks +=
                    page->transform()->GetChild(i)->gameObject()->GetName() == UIView::kMaskName;
            EXPECT_EQ(masks, 1);
            for (engine::Text* text : page->gameObject()->GetComponentsInChildren<engine::Text>()) {
                if (text->text().empty())
                    continue;
                engine::Rect box = text->rectTransform()->rect();
                // Compares heights because a caption too long for its line wraps and grows taller.
                // One unit of slack absorbs rounding.
                EXPECT_LE(text->preferredHeight(), box.height + 1)
                    << text->gameObject()->GetName() << ": " << text->text();
            }
            // Closed before the next page opens, so no two dialogs are measured together.
            page->Destroy();
        }
    }
    // Puts the first language back, so later tests do not inherit the last one tried.
    game::SelectLanguage(0);
}

// What each dialog gives or takes is shown with its icon, next to the button or number it
// belongs to.
TEST_F(FailureDialogs, EveryDialogShowsWhatIsWonOrPaidWithItsIcon) {
    const char* coin = "Sprites/金币6";
    const char* energy = "Sprites/体力1";
    const char* star = "Sprites/星星";
    const char* video = "Sprites/看广告";
    const char* clock = "Sprites/时钟";
    struct Case {
        const char* page;
        std::vector<std::pair<const char*, const char*>> icons;  // node below "Dialog", sprite
    };
    // Each path starts below the page's "Dialog" node, so renaming or moving a node in a template
    // means changing it here too. On the full-tray dialog, for example, the coin belongs to the
    // left button that costs gold and the video sign to the right one.
    for (const Case& c : std::vector<Case>{
             {"SpecialAwardTipPage",
              {{"Reward/Stars/Icon", star},
               {"Reward/Gold/Icon", coin},
               {"m_oAdsButton/Icon", video}}},
             {"WinTipPage",
              {{"Reward/Stars/Icon", star},
               {"Reward/Gold/Icon", coin},
               {"ContinueButton/Icon", energy}}},
             {"LoseOfFullGridTipPage", {{"leftButton/Icon", coin}, {"rightButton/Icon", video}}},
             {"LoseOfTimeOutTipPage", {{"Extra/Icon", clock}, {"rightButton/Icon", video}}},
             {"LoseTipPage", {{"Energy/Icon", energy}, {"m_oContinueButton/Icon", energy}}},
             {"ExitCurrentLevelTipPage", {{"Energy/Icon", energy}}}}) {
        SCOPED_TRACE(c.page);
        UIView* page = Open<UIView>(std::string("Prefabs/") + c.page);
        ASSERT_TRUE(page);
        engine::Transform* dialog = page->transform()->Find("Dialog");
        ASSERT_TRUE(dialog);
        for (auto [path, sprite] : c.icons) {
            engine::Transform* node = dialog->Find(path);
            ASSERT_TRUE(node) << path;
            auto* image = node->gameObject()->GetComponent<engine::Image>();
            // Both the image and its sprite must exist before the path is read; an empty icon
            // stops the test here with the node's path.
            ASSERT_TRUE(image && image->sprite()) << path;
            EXPECT_EQ(image->sprite()->path(), sprite) << path;
            // The check covers the parents too, so an icon under a hidden group fails even when
            // its own node is active.
            EXPECT_TRUE(node->gameObject()->activeInHierarchy()) << path;
        }
        page->Destroy();
    }
}

}  // namespace
