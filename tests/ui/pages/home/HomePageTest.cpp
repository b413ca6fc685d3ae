// The home page on its real template: counters, the chest and energy ticks, the level map,
// the markers, the start of a level and the dialogs it opens.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <variant>

#include "app/shell/UIManager.h"
#include "config/TextFormat.h"
#include "config/ui/SpriteLoad.h"
#include "data/GameTime.h"
#include "engine/core/RectTransform.h"
#include "engine/host/HostInterop.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UISystem.h"
#include "tests/ui/pages/home/HomePageFixture.h"
#include "ui/pages/home/HomePageUI.h"
#include "ui/pages/home/LevelMap.h"
#include "ui/pages/player/PlayerPages.h"

namespace {

using namespace game;

// The home page is opened on a prepared player record, and what it shows is compared with that
// record. A test sets the starting state before Home(), because the page reads it on opening;
// later changes reach the page through the record's publications or through its one-second ticks,
// which run as the world's time is advanced. Home() makes the page both the main and the current
// view, so starting a level hides it and Back is handled by it. VisibleCells and SpriteOf turn the
// level map into level numbers and sprite paths that can be compared.
class HomePage : public page_test::PageFixture {
protected:
    // Null when the page cannot be made, so the tests assert on the result before they use it. Two
    // frames have already run when it returns.
    HomePageUI* Home() { return Open<HomePageUI>("Prefabs/HomePage", true); }

    // Hidden cells and cells with a negative index are left out, so each one returned stands for
    // an entry of the map. Call it again after a jump, since the map may then show other cells.
    std::vector<GameLevelCell*> VisibleCells(HomePageUI* home) {
        std::vector<GameLevelCell*> cells;
        for (auto* c : home->scrollView->gameObject()->GetComponentsInChildren<GameLevelCell>())
            if (c->IsVisible() && c->Index() >= 0)
                cells.push_back(c);
        return cells;
    }
    // Compares sprite pointers, which relies on GetSprite giving the same object for the same
    // path. A missing image, an image without a sprite and a sprite outside this list all give an
    // empty text, so a mismatch shows up in the comparison and not as a crash.
    static std::string SpriteOf(const engine::Ref<engine::Image>& image) {
        for (const char* path : {"Sprites/关卡图标1", "Sprites/关卡图标2", "Sprites/关卡图标3",
                                 "Sprites/时间道具", "Sprites/扰乱道具", "Sprites/放大镜道具"})
            if (image.Get() && image.Get()->sprite() &&
                image.Get()->sprite() == SpriteLoad::GetSprite(path))
                return path;
        return {};
    }
};

TEST_F(HomePage, ShowsTheRecordsCountersTitleAndStars) {
    Record().m_iGoldValue = 1234;
    Record().m_iStarCount = 5;
    Record().m_iNeedStarCount = 20;
    HomePageUI* home = Home();
    ASSERT_TRUE(home);
    EXPECT_EQ(home->energyText->text(), "100");
    EXPECT_EQ(home->goldText->text(), "1234");
    // The name is cut after eight columns and the dots are added on top of those.
    EXPECT_EQ(home->nickNameText->text(), "TidyCrow...");
    EXPECT_EQ(home->userLevelText->text(), "1");
    EXPECT_EQ(home->userStarText->text(), "5/20");
    // 5 of 20 stars fill a quarter of the bar.
    EXPECT_FLOAT_EQ(home->userLevel->value(), 0.25f);
    EXPECT_EQ(home->gameLevelText->text(), Key("Level") + "1");
    EXPECT_EQ(home->m_oUserRankNameText->text(), Key(ScriptableLoad::GetTitleData(1)->key));
    EXPECT_EQ(home->m_ostartSortButtonText->text(), Key("Start"));
    EXPECT_FALSE(home->m_oEnergyTimeText->gameObject()->activeSelf())
        << "full energy has no countdown";
    // A new player's level-1 reward can be claimed; no task is done yet.
    EXPECT_TRUE(home->m_oAwardTipImage->gameObject()->activeSelf());
    EXPECT_FALSE(home->m_oTaskTipsObj->activeSelf());
    // The record's publications refresh the page.
    Record().UpdateItemData(GOLD_TYPE, 6);
    // The update adds to the counter and does not replace it: 1234 + 6 = 1240.
    EXPECT_EQ(home->goldText->text(), "1240");
    Record().UpdateTask(LEVEL_TYPE, 1, false);
    EXPECT_TRUE(home->m_oTaskTipsObj->activeSelf());
    Record().AddLevelAwardData({1, RECEIVED_STAT}, false, true);
    // An amount of 0 leaves the gold alone; the call makes the record publish, after which the
    // marker must be gone because the reward is now claimed.
    Record().UpdateItemData(GOLD_TYPE, 0);
    EXPECT_FALSE(home->m_oAwardTipImage->gameObject()->activeSelf());
}

TEST_F(HomePage, NicknamesAreShortenedToEightColumns) {
    HomePageUI* home = Home();
    ASSERT_TRUE(home);
    const std::pair<const char*, const char*> cases[] = {
        {"ABCDEFGH", "ABCDEFGH"},
        {"ABCDEFGHI", "ABCDEFGH..."},
        {"一二三四五", "一二三四..."},
        {"一二三四", "一二三四"},
        {"ab??cd", "ab??cd"},
        {"ab???cd", "ab???..."},
        {"", ""},
    };
    for (const auto& [name, shown] : cases) {
        // The page stays open throughout, so each new name also proves that the label follows the
        // record.
        Record().UpdateNickName(name);
        EXPECT_EQ(home->nickNameText->text(), shown) << name;
    }
}

TEST_F(HomePage, ANewPlayersMapShowsLevelOneNextAndTheRestLocked) {
    HomePageUI* home = Home();
    ASSERT_TRUE(home);
    LevelScrollView* map = home->scrollView.Get();
    ASSERT_EQ(map->DataCount(), 100);
    // Entries count from 0 and levels from 1. Only levels 3, 8 and 12 may carry a prop sprite.
    for (int i = 0; i < 100; ++i) {
        const LevelItemData& entry = map->ItemsSource()[static_cast<size_t>(i)];
        EXPECT_EQ(entry.Level(), i + 1);
        EXPECT_EQ(entry.m_bPropSprite != nullptr, i + 1 == 3 || i + 1 == 8 || i + 1 == 12) << i + 1;
    }
    EXPECT_EQ(map->Context().SelectedIndex, 1);
    auto cells = VisibleCells(home);
    // With fewer cells the loop below would prove little: level 3 has the only badge this near the
    // start.
    ASSERT_GE(cells.size(), 3u);
    for (GameLevelCell* cell : cells) {
        int level = cell->ShownLevel();
        // The second icon marks the level to play next and the third a locked one. The first
        // stands for a won level, which a new player does not have.
        EXPECT_EQ(SpriteOf(cell->m_oLevelImage),
                  level == 1 ? "Sprites/关卡图标2" : "Sprites/关卡图标3")
            << level;
        EXPECT_EQ(cell->m_oLevelTex->text(), std::to_string(level));
        EXPECT_EQ(cell->m_oCurrentMark->activeSelf(), level == 1);
        // The badge is switched on and off at the parent of the prop image, so that is the object
        // to ask.
        EXPECT_EQ(cell->m_oPropImage->transform()->parent()->gameObject()->activeSelf(), level == 3)
            << level;
    }
    // Further down the map the time freeze and the shake have their badges too.
    // Every badge sits clear of the path dots that run into and out of its node.
    std::map<int, std::string> badges;
    // These are indices, so they bring levels 3, 8 and 12 to the middle of the view.
    for (int index : {2, 7, 11}) {
        map->JumpTo(index, framework::Alignment::Middle);
        // Gives the map a frame to place its cells before their rectangles are read.
        world.RunFrames(1);
        // The dots of all visible cells are collected before a badge is checked, because a badge
        // can also collide with the dots of a neighbouring node.
        std::vector<engine::Rect> dots;
        for (GameLevelCell* cell : VisibleCells(home))
            for (auto* dot :
                 {cell->m_oPathDot0.Get(), cell->m_oPathDot1.Get(), cell->m_oPathDot2.Get()})
                if (dot && dot->gameObject()->activeInHierarchy())
                    dots.push_back(engine::UISystem::ScreenRect(dot));
        // Without dots the overlap check below would pass with nothing compared.
        ASSERT_FALSE(dots.empty());
        for (GameLevelCell* cell : VisibleCells(home)) {
            engine::Transform* badge = cell->m_oPropImage->transform()->parent();
            if (!badge->gameObject()->activeSelf())
                continue;
            // Keyed by level, so a badge that is in view after more than one jump is still entered
            // once.
            badges[cell->ShownLevel()] = SpriteOf(cell->m_oPropImage);
            engine::Rect r = engine::UISystem::ScreenRect(badge->gameObject()->rectTransform());
            for (const engine::Rect& dot : dots)
                EXPECT_FALSE(r.Overlaps(dot)) << "badge of level " << cell->ShownLevel();
        }
    }
    // Comparing the whole map also catches a badge on a level that should have none.
    EXPECT_EQ(badges,
              (std::map<int, std::string>{
                  {3, "Sprites/放大镜道具"}, {8, "Sprites/时间道具"}, {12, "Sprites/扰乱道具"}}));
}

TEST_F(HomePage, PastTheLastLevelStartOnlyToasts) {
    // One past the last of the 100 levels, which is how the record says that all are won.
    Record().m_iGameLevel = 101;
    HomePageUI* home = Home();
    ASSERT_TRUE(home);
    // The label stops at the last real level and does not show 101.
    EXPECT_EQ(home->gameLevelText->text(), Key("Level") + "100");
    bool lastShown = false;
    for (GameLevelCell* cell : VisibleCells(home)) {
        EXPECT_EQ(SpriteOf(cell->m_oLevelImage), "Sprites/关卡图标1") << "every level is won";
        lastShown |= cell->ShownLevel() == 100;
    }
    // Fails as well when no cell was visible, in which case the loop above checked nothing. It
    // also proves that the map opened at its end.
    EXPECT_TRUE(lastShown);
    Press(home->startSortButton);
    world.RunFrames(3);
    EXPECT_EQ(Manager().CurrentView(), home);
    EXPECT_FALSE(engine::GameObject::Find("GamePage"));
    // No native host draws the toast here: the game's own toast shows it.
    EXPECT_EQ(ToastText(), Key("All_Level_Clear"));
}

TEST_F(HomePage, NineEnergyOpensTheNoEnergyDialogAndARefillOffersToContinue) {
    // Too little to start a level, so the start button must lead to the dialog and create no game
    // page.
    Record().m_iEnergyValue = 9;
    HomePageUI* home = Home();
    ASSERT_TRUE(home);
    Press(home->startSortButton);
    EXPECT_FALSE(engine::GameObject::Find("GamePage"));
    engine::GameObject* dialog = Shown("NoEnergyTipPage");
    ASSERT_TRUE(dialog);
    auto* noEnergy = dialog->GetComponent<NoEnergyTipPageUI>();
    EXPECT_EQ(noEnergy->m_oCountText->text(), Key("Remaining") + ":9");
    EXPECT_EQ(noEnergy->m_oTitleText->text(), Key("Insufficient_energy"));
    // The same dialog comes back while it lives.
    EXPECT_EQ(home->ShowDialog("Prefabs/NoEnergyTipPage", false), noEnergy);

    // Energy arrives (the store) while the dialog is open: nothing yet; once the player is back
    // on the home page the refilled dialog offers the level.
    Record().UpdateItemData(ENERGY_TYPE, 41);
    // Long enough for one tick of the home page, so an offer that ignored the open dialog would
    // appear here.
    world.Advance(1.2);
    EXPECT_FALSE(Shown("RestoreEnergyTipPage"));
    Press(noEnergy->exitButton);
    EXPECT_FALSE(engine::GameObject::Find("NoEnergyTipPage"));
    // With the dialog gone, the next tick is free to make the offer.
    world.Advance(1.2);
    engine::GameObject* refilled = Shown("RestoreEnergyTipPage");
    ASSERT_TRUE(refilled);
    auto* restore = refilled->GetComponent<RestoreEnergyTipPageUI>();
    // The 9 left over plus the 41 that arrived.
    EXPECT_EQ(restore->m_oEnergyText->text(), "50");
    EXPECT_EQ(restore->m_oContentText->text(), Key("Refill_Energy_Successfully"));
    Press(restore->continueButton);
    world.RunFrames(5);
    ASSERT_TRUE(Manager().CurrentView());
    EXPECT_EQ(Manager().CurrentView()->Name(), "GamePage");
    EXPECT_FALSE(engine::GameObject::Find("RestoreEnergyTipPage"));
    // The home page is hidden and not destroyed, so this pointer is still good.
    EXPECT_FALSE(home->Visibility());
}

TEST_F(HomePage, EnoughEnergyStartsTheGamePage) {
    HomePageUI* home = Home();
    ASSERT_TRUE(home);
    // The fresh record holds 100 energy, so the press goes straight to the level with no dialog
    // between.
    Press(home->startSortButton);
    world.RunFrames(5);
    ASSERT_TRUE(Manager().CurrentView());
    EXPECT_EQ(Manager().CurrentView()->Name(), "GamePage");
    EXPECT_FALSE(home->Visibility());
    EXPECT_FALSE(home->UpdateTimer().IsPlaying()) << "the tick pauses while hidden";
}

TEST_F(HomePage, ChestCountdownFollowsItsStampAndTheDailyLimit) {
    Record().m_iTreasureDeltaTime = 3725;
    // The countdown is measured from this stamp, so the two are set as a pair. With the stamp at
    // the present moment no time has passed yet, and the page starts from the full 3725 seconds.
    Record().m_sTreasureOpenTime = GameTime::NowText();
    world.Advance(0.5);  // ticks fall between whole seconds of the wall clock
    HomePageUI* home = Home();
    ASSERT_TRUE(home);
    EXPECT_EQ(home->treasureBoxTimeText->text(), "01:02:05");
    EXPECT_TRUE(home->m_oTimeIcon->activeSelf());
    // Five ticks fall within this time: 3725 - 5 = 3720 seconds, which reads 01:02:00.
    world.Advance(5.2);
    EXPECT_EQ(home->treasureBoxTimeText->text(), "01:02:00");
    // The countdown and its stamp agree: a save now and a load at once lose no more time.
    Record().UpdateItemData(GOLD_TYPE, 1);
    auto reloaded = LocalGameData::LoadData();
    // One second of tolerance allows for a second of the clock turning over between the save and
    // the load.
    EXPECT_NEAR(reloaded->m_iTreasureDeltaTime, 3720, 1);

    // Ready: "Open".
    Record().m_iTreasureDeltaTime = 0;
    world.Advance(1.05);
    EXPECT_EQ(home->treasureBoxTimeText->text(), Key("Open"));
    EXPECT_FALSE(home->m_oTimeIcon->activeSelf());
    // The test changed only the remaining time, so the flag has to be right after the page's own
    // tick.
    EXPECT_TRUE(Record().m_bTreasureCanOpen);
    {
        // The press counts as handled when the page is shown or its path appears in the log. The
        // inner scope ends this capture before the second one below begins.
        engine::log::Capture log;
        Press(home->treasureBoxButton);
        EXPECT_TRUE(Shown("TreasureBoxPage") || log.Contains("Prefabs/TreasureBoxPage"));
    }
    // Three chests today: come back tomorrow, and the button opens nothing.
    if (engine::GameObject* chest = engine::GameObject::Find("TreasureBoxPage"))
        engine::DestroyImmediate(chest);
    // The remaining time is still 0, so this shows that the daily limit wins over a chest that is
    // ready.
    Record().m_iTreasureOpenCount = 3;
    world.Advance(1.05);
    EXPECT_EQ(home->treasureBoxTimeText->text(), Key("Come_back_tomorrow"));
    EXPECT_FALSE(home->m_oTimeIcon->activeSelf());
    engine::log::Capture log;
    Press(home->treasureBoxButton);
    EXPECT_FALSE(engine::GameObject::Find("TreasureBoxPage"));
    // Looking at the log too catches an attempt to open the page that left no object behind.
    EXPECT_FALSE(log.Contains("Prefabs/TreasureBoxPage"));
}

TEST_F(HomePage, EnergyCountdownShowsTheNextPointAndCatchesUp) {
    // Two points short of full, so the countdown has to start over after the first point and not
    // vanish.
    Record().m_iEnergyValue = 98;
    // A point takes 300 seconds. With 40 of them gone 260 are left, which reads 04:20.
    Record().m_sLastEnergyUpdateTime = GameTime::Format(GameTime::Now() - std::chrono::seconds(40));
    world.Advance(0.5);  // ticks fall between whole seconds of the wall clock
    HomePageUI* home = Home();
    ASSERT_TRUE(home);
    ASSERT_TRUE(home->m_oEnergyTimeText->gameObject()->activeSelf());
    EXPECT_EQ(home->m_oEnergyTimeText->text(), game::FormatText(Key("after"), {"04:20"}));
    // Together with the 40 seconds and the half second above this stops just short of 300, so the
    // last second is on show and no point has been given.
    world.Advance(259.2);
    EXPECT_EQ(home->m_oEnergyTimeText->text(), game::FormatText(Key("after"), {"00:01"}));
    EXPECT_EQ(Record().m_iEnergyValue, 98);
    // Crosses the 300 seconds: one point is added and the countdown for the next begins at the
    // full five minutes.
    world.Advance(1.0);
    EXPECT_EQ(Record().m_iEnergyValue, 99);
    EXPECT_EQ(home->energyText->text(), "99");
    EXPECT_EQ(home->m_oEnergyTimeText->text(), game::FormatText(Key("after"), {"05:00"}));
    // At full energy the countdown goes away.
    Record().UpdateItemData(ENERGY_TYPE, 1);
    // The update brought the energy from 99 to 100, and the next tick takes the countdown away.
    world.Advance(1.0);
    EXPECT_FALSE(home->m_oEnergyTimeText->gameObject()->activeSelf());
}

TEST_F(HomePage, ButtonsOpenTheirDialogsOnceAndBackTogglesTheExitDialog) {
    HomePageUI* home = Home();
    ASSERT_TRUE(home);
    Press(home->playerInfoButton);
    engine::GameObject* info = Shown("PlayerInfoPage");
    ASSERT_TRUE(info);
    // Asking again while the dialog lives returns the same object, so repeated presses cannot
    // stack copies.
    EXPECT_EQ(home->ShowDialog("Prefabs/PlayerInfoPage", true),
              info->GetComponent<PlayerInfoPageUI>());
    info->GetComponent<PlayerInfoPageUI>()->Destroy();
    // A destroyed dialog must not be handed out again, or the button would open nothing the second
    // time.
    UIView* again = home->ShowDialog("Prefabs/PlayerInfoPage", true);
    ASSERT_TRUE(again);
    EXPECT_NE(again->gameObject(), info);

    // Back never leaves a blank window: it closes the open dialog, then the exit dialog comes
    // and goes, and the home page stays.
    home->Back();
    world.RunFrames(2);
    EXPECT_FALSE(engine::GameObject::Find("PlayerInfoPage"));
    EXPECT_FALSE(engine::GameObject::Find("ExitGameTipPage"));
    home->Back();
    world.RunFrames(2);
    EXPECT_TRUE(home->Visibility());
    EXPECT_TRUE(Shown("ExitGameTipPage"));
    home->Back();
    world.RunFrames(2);
    EXPECT_FALSE(engine::GameObject::Find("ExitGameTipPage"));
    EXPECT_EQ(Manager().CurrentView(), home);
}

TEST_F(HomePage, BackClosesTheTopmostDialogAsItsCloseButtonDoes) {
    // Low energy makes the start button open a dialog, which serves as the lower of the two
    // layers.
    Record().m_iEnergyValue = 9;
    HomePageUI* home = Home();
    ASSERT_TRUE(home);
    // The device's Back key reaches the current page, the home page, as its Back.
    auto back = [&] {
        // The dialogs must not become the current view, or Back would no longer go to the home
        // page. A failed assertion leaves only this lambda, not the test.
        ASSERT_EQ(Manager().CurrentView(), home);
        home->Back();
        world.RunFrames(2);
    };
    // The no-energy dialog over the home page, then the store over both.
    Press(home->startSortButton);
    ASSERT_TRUE(Shown("NoEnergyTipPage"));
    // Opened through the home page, so the store becomes one of the dialogs its Back knows about.
    ASSERT_TRUE(home->ShowDialog("Prefabs/StorePage", true));
    ASSERT_TRUE(Shown("StorePage"));
    back();
    EXPECT_FALSE(engine::GameObject::Find("StorePage"));
    EXPECT_TRUE(Shown("NoEnergyTipPage"));
    back();
    EXPECT_FALSE(engine::GameObject::Find("NoEnergyTipPage"));
    // Each Back takes off one layer. The exit dialog may come only once no other dialog is left.
    EXPECT_FALSE(engine::GameObject::Find("ExitGameTipPage"));
    back();
    EXPECT_TRUE(Shown("ExitGameTipPage"));
    EXPECT_TRUE(home->Visibility());
}

TEST_F(HomePage, TheYKeyOpensTheTestPageOnlyInDeveloperMode) {
    // Frames run after the press and after the release, so the page sees both changes and the
    // second call counts as a new press.
    auto pressY = [&] {
        engine::Input::PushKey(engine::KeyCode::Y, true);
        world.RunFrames(2);
        engine::Input::PushKey(engine::KeyCode::Y, false);
        world.RunFrames(2);
    };
    HomePageUI* home = Home();
    ASSERT_TRUE(home);
    EXPECT_FALSE(home->testButton->gameObject()->activeSelf());
    pressY();
    // Hiding the button is not enough; the key has to be refused as well.
    EXPECT_FALSE(engine::GameObject::Find("TestPage"));
    // The page is closed before the setting changes and opened anew afterwards, so the test also
    // holds for a page that reads the setting only when it opens.
    home->Destroy();

    engine::Settings::SetInt(HomePageUI::kDeveloperSettingKey, 1);
    home = Home();
    ASSERT_TRUE(home);
    EXPECT_TRUE(home->testButton->gameObject()->activeSelf());
    pressY();
    EXPECT_TRUE(Shown("TestPage"));
}

TEST_F(HomePage, TheBannerFollowsThePageAndDialogsLiveUnderItsParent) {
    // Set before the page is opened, as is the hook below, so the banner request made on opening
    // is recorded.
    engine::host::SetPlatform(engine::host::Platform::Android);
    std::vector<std::string> calls;
    // Collects the string arguments of each host call in the order of the calls, which the checks
    // of the last entry and of the later ones depend on.
    engine::host::SetCallHook([&](const engine::host::Call& call) -> std::string {
        for (const auto& arg : call.args)
            if (const auto* text = std::get_if<std::string>(&arg))
                calls.push_back(*text);
        return {};
    });
    // Searches for a piece of the call's JSON text, so it depends on that text being written
    // without spaces.
    auto banners = [&] {
        return std::count_if(calls.begin(), calls.end(), [](const std::string& c) {
            return c.find("\"callMethod\":\"showBanner\"") != std::string::npos;
        });
    };
    HomePageUI* home = Home();
    ASSERT_TRUE(home);
    ASSERT_EQ(banners(), 1);
    // A parameter of "1" asks for the banner, and the "0" looked for further down takes it away.
    EXPECT_NE(calls.back().find("\"callParams\":\"1\""), std::string::npos) << calls.back();
    UIView* game = home->ShowDialog("Prefabs/GamePage", true);
    ASSERT_TRUE(game);
    // The dialog is a sibling of the home page and not its child, so hiding the home page does not
    // hide the dialog with it.
    EXPECT_EQ(game->Parent(), home->Parent());
    // Entries up to here are skipped later, so only a call caused by the change of view can
    // satisfy the check.
    const size_t before = calls.size();
    Manager().SetCurrentView(game);  // the home page hides: its banner goes
    EXPECT_TRUE(std::any_of(
        calls.begin() + static_cast<std::ptrdiff_t>(before), calls.end(), [](const std::string& c) {
            return c.find("\"callMethod\":\"showBanner\",\"callParams\":\"0\"") !=
                   std::string::npos;
        }));
    // The hook refers to the local list of calls and must be removed before that list goes. Hook
    // and platform are global, so both are put back for the tests that follow.
    engine::host::SetCallHook({});
    engine::host::SetPlatform(engine::host::Platform::Desktop);
}

}  // namespace
