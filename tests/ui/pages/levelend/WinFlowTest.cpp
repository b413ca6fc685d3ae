// The win flow on the real templates: the special award's multiplier, video and coin flight,
// the new items every tenth level, and the win page's credit, level advance and Next.

#include <gtest/gtest.h>

#include <set>
#include "config/ScriptableLoad.h"
#include "config/TextKeys.h"
#include "engine/core/Layers.h"
#include "engine/core/RectTransform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "gameplay/GamePageUI.h"
#include "gameplay/GameSceneManager.h"
#include "gameplay/GameplayHooks.h"
#include "gameplay/ModelItem.h"
#include "tests/ui/pages/levelend/LevelEndFixture.h"
#include "ui/pages/levelend/WinFlowPages.h"

using namespace game;

namespace {

constexpr const char* kAward = "Prefabs/SpecialAwardTipPage";

// Drives the chain from a cleared level to the next one: game page, special award, new items on
// some levels, win page. Gold and level are read from the shared LocalGameData record, so a test
// that checks them sets them first.
class WinFlow : public levelend_test::LevelEndFixture {
protected:
    // The game page of a level just cleared with `stars`, handing over to the win flow.
    SpecialAwardTipPageUI* CompleteLevel(int level, int stars) {
        // The level goes into the record before the game page is created, so the page starts on
        // that level. The result is null when the template has no GamePageUI or when no award page
        // opened, so callers must check it.
        LocalGameData::Instance().m_iGameLevel = level;
        UIView* view = ApplicationContext::Instance().GetUIView("Prefabs/GamePage", Canvas());
        auto* page = dynamic_cast<GamePageUI*>(view);
        if (!page)
            return nullptr;
        Manager().SetCurrentView(page);
        world.RunFrames(2);
        // The star total is written straight into the page in place of playing the level;
        // ShowCompletePage then hands it to the award page.
        page->m_iTotalNumber = stars;
        page->ShowCompletePage();
        world.RunFrames(1);
        return Find<SpecialAwardTipPageUI>("SpecialAwardTipPage");
    }
    // Stops the swing with the cursor at `x`.
    static void HoldCursor(SpecialAwardTipPageUI* page, float x) {
        // The animation has to be killed first, or the next frame would move the cursor away from
        // x and change the multiplier.
        page->m_oAnimal.Kill();
        page->m_oCursor->SetLocalPosition({x, -32, 0});
    }
    // Counts the flying coins by their clone name among the direct children of the page; coins
    // nested deeper would not be found.
    static int Coins(SpecialAwardTipPageUI* page) {
        int n = 0;
        for (int i = 0; i < page->transform()->childCount(); ++i)
            n += page->transform()->GetChild(i)->gameObject()->GetName() == "Icon(Clone)";
        return n;
    }
};

// Follows one win from the star total to the credited gold. With 400 stars the base is 100: at
// cursor 0 the x5 zone makes 500, a bonus of 400 in 40 coins, and at 150 the x3 zone makes 300, a
// bonus of 200 in 20 coins.
TEST_F(WinFlow, StarTotalsBecomeGoldMultipliedByTheVideoAndCreditedOnTheWinPage) {
    struct Case {
        int stars;
        float cursorX;
        int base, coins, credited;
    };
    // 7 stars: 1 gold, x5 adds 4 as one coin; 400 stars: 100 gold, x5 adds 40 coins of 10, x3 20.
    for (Case c : {Case{7, 0, 1, 1, 5}, Case{400, 0, 100, 40, 500}, Case{400, 150, 100, 20, 300}}) {
        SCOPED_TRACE(c.stars);
        Host("complete,delay=0.1");
        LocalGameData& record = LocalGameData::Instance();
        // Starting from zero lets the gold be compared directly with the credited amount, which
        // would otherwise add up over the three cases.
        record.m_iGoldValue = 0;
        std::vector<std::string> gameReports;
        GameplayHooks::Get().report = [&](const std::string& e, const std::string& ev) {
            gameReports.push_back(e + " " + ev);
        };
        SpecialAwardTipPageUI* award = CompleteLevel(2, c.stars);
        ASSERT_TRUE(award);
        EXPECT_EQ(award->StarNumber(), c.base);
        EXPECT_EQ(award->m_oStarText->text(), std::to_string(c.base));
        EXPECT_EQ(award->m_oLevelStarText->text(), std::to_string(c.stars));
        // Comparing the whole list also proves that the success is reported once, not repeated by
        // the later pages.
        EXPECT_EQ(gameReports, std::vector<std::string>{"level success level-2"});
        HoldCursor(award, c.cursorX);
        Press(award->m_oAdsButton);
        EXPECT_TRUE(award->m_bIsClick);
        world.Advance(1.3);  // the host's answer
        EXPECT_TRUE(Reported("ad_double", "success"));
        EXPECT_EQ(Coins(award), c.coins);
        EXPECT_EQ(record.m_iGoldValue, 0);  // nothing is credited before the win page
        // Covers the coin flight and the pause after it, at the end of which the award page closes
        // and the win page opens.
        world.Advance(3.1);
        EXPECT_EQ(CountOf("SpecialAwardTipPage"), 0);
        auto* win = Find<WinTipPageUI>("WinTipPage");
        ASSERT_TRUE(win);
        EXPECT_EQ(win->StarNumber(), c.credited);
        EXPECT_EQ(win->m_oStarText->text(), "+" + std::to_string(c.credited));
        // Opening the win page is what credits the gold and moves the record from level 2 to 3; no
        // button has been pressed on it yet.
        EXPECT_EQ(record.m_iGoldValue, c.credited);
        EXPECT_EQ(record.m_iGameLevel, 3);
        win->Destroy();
        // The home page becomes current before the old game page is destroyed, so the manager
        // never holds a page that is going away. The comma keeps both calls under the if.
        if (auto* old = Manager().CurrentView(); old && old != homePage)
            Manager().SetCurrentView(homePage), old->Destroy();
        world.RunFrames(2);
    }
}

// A bonus is cut into as many tens as fit plus one coin for the rest: 25 gives 10, 10 and 5, 20
// gives no empty third coin, and 0 gives none at all.
TEST_F(WinFlow, BonusCoinsAreTensAndTheRemainder) {
    EXPECT_EQ(SpecialAwardTipPageUI::CoinWorths(25), (std::vector<int>{10, 10, 5}));
    EXPECT_EQ(SpecialAwardTipPageUI::CoinWorths(4), (std::vector<int>{4}));
    EXPECT_EQ(SpecialAwardTipPageUI::CoinWorths(20), (std::vector<int>{10, 10}));
    EXPECT_TRUE(SpecialAwardTipPageUI::CoinWorths(0).empty());
    // Every coin adds its worth as it lands.
    auto* award = Open<SpecialAwardTipPageUI>(kAward);
    ASSERT_TRUE(award);
    // Zero as the start makes the final number the plain sum of the landed coins.
    award->SetStarNumber(0);
    award->AddGold(25);
    // By 2.5 seconds the three coins have landed but the award page is still there to be read. The
    // hand-over to the win page comes within the next 0.6 seconds, so the two waits bracket it.
    world.Advance(2.5);
    EXPECT_EQ(award->StarNumber(), 25);
    world.Advance(0.6);
    EXPECT_EQ(Find<WinTipPageUI>("WinTipPage")->StarNumber(), 25);
}

// The multiplier depends on the distance from the centre, whichever the side, and a limit belongs
// to the lower zone: 52.9 still pays x5 while 53 and -53 pay x4. The same holds at 131 for x3 and
// at 199 for x2.
TEST_F(WinFlow, CursorThresholdsAreStrict) {
    for (auto [x, m] : std::vector<std::pair<float, int>>{{0, 5},
                                                          {52.9f, 5},
                                                          {53, 4},
                                                          {-53, 4},
                                                          {130.9f, 4},
                                                          {131, 3},
                                                          {198.9f, 3},
                                                          {199, 2},
                                                          {-199, 2},
                                                          {230, 2}})
        EXPECT_EQ(SpecialAwardTipPageUI::MultiplierAt(x), m) << x;
    auto* award = Open<SpecialAwardTipPageUI>(kAward);
    ASSERT_TRUE(award);
    // The cursor swings over the scale and the text follows it.
    std::set<int> seen;
    // Eighty frames are enough for the swing to cross all four zones. The label is compared on
    // each frame, so it may not lag behind the cursor.
    for (int i = 0; i < 80; ++i) {
        world.RunFrames(1);
        seen.insert(award->GetMultiplyging());
        EXPECT_EQ(award->m_oMultipleText->text(),
                  "X" + std::to_string(award->GetMultiplyging()) + " " +
                      ScriptableLoad::GetLangueData(TextKey::Watch_Ad));
    }
    EXPECT_EQ(seen, (std::set<int>{2, 3, 4, 5}));
    // With the swing stopped, the page must derive the multiplier from the cursor's position by
    // the same limits as MultiplierAt.
    HoldCursor(award, -53);
    EXPECT_EQ(award->GetMultiplyging(), 4);
    HoldCursor(award, 199);
    EXPECT_EQ(award->GetMultiplyging(), 2);
}

// A failed video must neither resume the swing, which would give the player a new chance at a
// better zone, nor close the page. The button becomes usable again and the second try pays what
// the first one would have.
TEST_F(WinFlow, ASkippedVideoLeavesTheCursorStoppedAndTheSameMultiplierApplies) {
    Host("skip,delay=0.1");
    auto* award = Open<SpecialAwardTipPageUI>(kAward);
    ASSERT_TRUE(award);
    award->SetStarNumber(10);
    // Lets the cursor travel a little, so that the position compared later is not simply the one
    // it started from.
    world.RunFrames(20);
    Press(award->m_oAdsButton);
    // Read after the press, which has stopped the swing; both values are the reference for the
    // rest of the test.
    float x = award->m_oCursor->localPosition().x;
    int multiple = award->GetMultiplyging();
    // Busy: the other buttons do nothing.
    Press(award->m_oGiveUpButton);
    Press(award->exitButton);
    EXPECT_EQ(CountOf("SpecialAwardTipPage"), 1);
    EXPECT_EQ(CountOf("WinTipPage"), 0);
    world.Advance(1.3);
    EXPECT_TRUE(Reported("ad_double", "start"));
    EXPECT_TRUE(Reported("ad_double", "fail"));
    EXPECT_FALSE(award->m_bIsClick);
    // A swing that resumed after the skip would have moved the cursor within this second, and the
    // exact comparison would fail.
    world.Advance(1.0);
    EXPECT_EQ(award->m_oCursor->localPosition().x, x);
    // The second try is watched: the same multiplier pays.
    m_pHost->config().m_eVideo = game::native::VideoOutcome::Completed;
    Press(award->m_oAdsButton);
    // The first part waits for the host's answer, the second for the coins and the hand-over. By
    // then more than five seconds have passed since the first press, so a fallback timer left
    // running by the skipped try would have shown itself.
    world.Advance(1.3 + 3.1);
    auto* win = Find<WinTipPageUI>("WinTipPage");
    ASSERT_TRUE(win);
    EXPECT_EQ(win->StarNumber(), 10 * multiple);
    // No fallback fired in between: one win page only.
    EXPECT_EQ(CountOf("WinTipPage"), 1);
}

// The fallback pays the base of 8 without a multiplier. Once it has fired, the award page is gone
// and the answer to its request must have no effect.
TEST_F(WinFlow, NoAnswerIn5SecondsGoesOnWithTheBaseAndALateAnswerIsIgnored) {
    Host("silent");
    LocalGameData::Instance().m_iGoldValue = 0;
    auto* award = Open<SpecialAwardTipPageUI>(kAward);
    ASSERT_TRUE(award);
    award->SetStarNumber(8);
    Press(award->m_oAdsButton);
    // 4.9 seconds and then 5.1 in total bracket the limit: the page must neither give up early nor
    // keep the player waiting.
    world.Advance(4.9);
    EXPECT_EQ(CountOf("WinTipPage"), 0);
    world.Advance(0.2);
    EXPECT_EQ(CountOf("WinTipPage"), 1);
    EXPECT_EQ(CountOf("SpecialAwardTipPage"), 0);
    EXPECT_EQ(LocalGameData::Instance().m_iGoldValue, 8);
    // The host answers at last: no bonus, no second page.
    m_pHost->Answer("showRewardVideoCallback", R"({"status":"1","msg":"success"})");
    // Longer than a coin flight with its hand-over, so a late answer that was wrongly accepted
    // would have had time to add gold or open a second win page.
    world.Advance(4.0);
    EXPECT_EQ(CountOf("WinTipPage"), 1);
    EXPECT_EQ(LocalGameData::Instance().m_iGoldValue, 8);
    EXPECT_FALSE(Reported("ad_double", "success"));
}

// Both buttons close the award page, but only giving up goes on to the win page, where the base of
// 3 is credited without a video. The page is opened afresh for the second half because the first
// press closed it.
TEST_F(WinFlow, GiveUpAndCloseButtons) {
    LocalGameData::Instance().m_iGoldValue = 0;
    auto* award = Open<SpecialAwardTipPageUI>(kAward);
    award->SetStarNumber(3);
    Press(award->exitButton);  // closes without paying or opening anything
    EXPECT_EQ(CountOf("SpecialAwardTipPage"), 0);
    EXPECT_EQ(CountOf("WinTipPage"), 0);
    award = Open<SpecialAwardTipPageUI>(kAward);
    award->SetStarNumber(3);
    Press(award->m_oGiveUpButton);
    EXPECT_EQ(CountOf("SpecialAwardTipPage"), 0);
    EXPECT_EQ(Find<WinTipPageUI>("WinTipPage")->StarNumber(), 3);
    EXPECT_EQ(LocalGameData::Instance().m_iGoldValue, 3);
}

// Six rows belong to each of these steps: level 10 starts at row 20 and level 20 at row 26. Level
// 9 is no tenth level, and level 100 is one but brings no new items, so both go straight to the
// win page.
TEST_F(WinFlow, EveryTenthLevelShowsItsSixNewKindsBeforeTheWinPage) {
    EXPECT_EQ(UnlockNewAssetsPageUI::NewItemRows(10), (std::vector<int>{20, 21, 22, 23, 24, 25}));
    EXPECT_EQ(UnlockNewAssetsPageUI::NewItemRows(20), (std::vector<int>{26, 27, 28, 29, 30, 31}));
    for (int level : {9, 100}) {
        LocalGameData::Instance().m_iGameLevel = level;
        SpecialAwardTipPageUI::JumpToNextPage(4);
        EXPECT_EQ(CountOf("UnlockNewAssetsPage"), 0) << level;
        ASSERT_EQ(CountOf("WinTipPage"), 1) << level;
        // CountOf skips objects that are being destroyed, so the next turn starts from zero
        // without running a frame.
        Find<WinTipPageUI>("WinTipPage")->Destroy();
    }
    EXPECT_EQ(LocalGameData::Instance().m_iGameLevel, 101);  // the win page advanced level 100

    LocalGameData::Instance().m_iGameLevel = 10;
    SpecialAwardTipPageUI::JumpToNextPage(4);
    world.RunFrames(2);
    auto* items = Find<UnlockNewAssetsPageUI>("UnlockNewAssetsPage");
    ASSERT_TRUE(items);
    EXPECT_EQ(CountOf("WinTipPage"), 0);
    ASSERT_EQ(items->m_aSlotLists.size(), 6u);
    const auto& models = ScriptableLoad::ModelItems().DataArray;
    for (int i = 0; i < 6; ++i) {
        // Slot i must hold a single model, the one of row 20 + i in the item table; a count of two
        // would mean the slot had been filled twice.
        engine::RectTransform* slot = items->m_aSlotLists[static_cast<size_t>(i)].Get();
        auto found = slot->gameObject()->GetComponentsInChildren<ModelItem>();
        ASSERT_EQ(found.size(), 1u) << i;
        ModelItem* m = found.front();
        EXPECT_EQ(m->gameObject()->GetName(), models[static_cast<size_t>(20 + i)].Name);
        // Without a body, physics cannot pull the displayed model out of its slot.
        EXPECT_FALSE(m->GetComponent<engine::Rigidbody>());
        EXPECT_EQ(m->gameObject()->layer(), UnlockNewAssetsPageUI::kModelLayer);
        EXPECT_TRUE(m->IsSelected);
    }
    Press(items->returnButton);
    EXPECT_EQ(CountOf("UnlockNewAssetsPage"), 0);
    auto* win = Find<WinTipPageUI>("WinTipPage");
    ASSERT_TRUE(win);
    // The 4 given to JumpToNextPage has to survive the detour through the items page. The level
    // goes from 10 to 11 here, when the win page opens, and not already on the items page.
    EXPECT_EQ(win->StarNumber(), 4);
    EXPECT_EQ(LocalGameData::Instance().m_iGameLevel, 11);
}

// Starting costs 10 energy, so 10 is just enough and 9 is refused. After level 100 there is no
// level left, whatever the energy. The interstitial follows the level won: shown after 10 and 100,
// not after 4, even when Next does not start a game.
TEST_F(WinFlow, NextStartsTheNextLevelOnlyWithEnergyAndLevelsLeft) {
    auto& host = Host("complete,delay=0.1");
    struct Case {
        int levelWon, energy;
        bool starts;
        std::string_view toast;
        size_t interstitials;
    };
    for (Case c :
         {Case{4, 10, true, "", 0}, Case{4, 9, false, TextKey::Insufficient_energy_back_to_home, 0},
          Case{10, 10, true, "", 1}, Case{100, 50, false, TextKey::All_Level_Clear, 1}}) {
        // Packs both numbers into one trace value: level 4 with 9 energy reads 409, level 100 with
        // 50 energy reads 10050.
        SCOPED_TRACE(c.levelWon * 100 + c.energy);
        LocalGameData& record = LocalGameData::Instance();
        record.m_iGameLevel = c.levelWon;
        record.m_iEnergyValue = c.energy;
        // Removes the toast of the previous turn, so that LastToast cannot pass on an old text.
        Toast::Dismiss();
        if (!Manager().CurrentView() || Manager().CurrentView() == homePage) {
            gamePage = MakePage("GamePage");
            Manager().SetCurrentView(gamePage);
        }
        // The host counts over the whole test, so the check uses the difference from this value.
        size_t before = host.CountOf("showInsertVideo");
        auto* win = Open<WinTipPageUI>("Prefabs/WinTipPage");
        ASSERT_TRUE(win);
        // The level has already advanced when Next is pressed. Winning level 100 therefore leaves
        // 101 in the record, which is past the end.
        EXPECT_EQ(record.m_iGameLevel, c.levelWon + 1);
        Press(win->ContinueButton);
        world.RunFrames(3);
        EXPECT_EQ(CountOf("WinTipPage"), 0);
        EXPECT_EQ(host.CountOf("showInsertVideo") - before, c.interstitials);
        UIView* current = Manager().CurrentView();
        ASSERT_TRUE(current);
        if (c.starts) {
            EXPECT_TRUE(dynamic_cast<GamePageUI*>(current));
            EXPECT_EQ(record.m_iEnergyValue, c.energy - 10);  // the new game page took its energy
            EXPECT_EQ(Manager().Count(), 0);
            Manager().SetCurrentView(homePage);
            current->Destroy();
        } else {
            EXPECT_EQ(current, homePage);
            EXPECT_TRUE(homePage->gameObject()->activeSelf());
            EXPECT_EQ(LastToast(), ScriptableLoad::GetLangueData(c.toast));
            EXPECT_EQ(record.m_iEnergyValue, c.energy);
        }
        world.RunFrames(2);
    }
}

// Returning home also removes the game page under the dialog, so no finished level is left behind
// the home page.
TEST_F(WinFlow, HomeReturnsToThePageBelowTheGamePage) {
    auto* win = Open<WinTipPageUI>("Prefabs/WinTipPage");
    Press(win->ReturnButton);
    EXPECT_EQ(CountOf("WinTipPage"), 0);
    EXPECT_EQ(Manager().CurrentView(), homePage);
    EXPECT_FALSE(engine::GameObject::Find("GamePage"));
}

TEST_F(WinFlow, TheNativeBannerMakesRoomInTheDialog) {
    Host("complete,delay=0.2,banner=1080x300");
    engine::Screen::SetSize(1080, 1920);
    engine::GameObject::Create("UICamera")->AddComponent<engine::Camera>()->SetOrthographic(true);
    auto* win = Open<WinTipPageUI>("Prefabs/WinTipPage");
    ASSERT_TRUE(win);
    ASSERT_TRUE(m_pHost->LastCall("showNativeBanner"));
    auto* dialog = win->transform()->FindDeep("Dialog")->gameObject()->rectTransform();
    // Taken while the answer is still pending: the host replies after 0.2 seconds, so this is the
    // size without a banner. The width then grows only if the banner is wider, while the height
    // always gains the banner's.
    engine::Vec2 before = dialog->sizeDelta();
    world.Advance(0.3);
    // 1080 px of a 1080-px screen are 720 layout units; 300 px are 200.
    EXPECT_EQ(dialog->sizeDelta(), engine::Vec2(std::max(before.x, 720.0f), before.y + 200));
    EXPECT_EQ(m_pHost->CountOf("resetNativeBannerPos"), 1u);
    // An answer for a page that has gone touches nothing.
    auto* lose = Open<LevelEndPage>("Prefabs/LoseTipPage");
    ASSERT_TRUE(lose);
    // Destroyed before its banner answer is due. The reset count must stay at the 1 left by the
    // win page, which shows that the late answer did not lay out a page that has gone.
    lose->Destroy();
    world.Advance(0.3);
    EXPECT_EQ(m_pHost->CountOf("resetNativeBannerPos"), 1u);
    EXPECT_GE(m_pHost->CountOf("hideNativeBanner"), 1u);
}

// The banner is 1080 pixels wide on a 720-pixel screen. Taking its width as it is would push the
// dialog past both edges, so the width has to stop at 720.
TEST_F(WinFlow, ABannerWiderThanTheScreenKeepsTheDialogOnIt) {
    Host("complete,delay=0.2,banner=1080x300");
    engine::Screen::SetSize(720, 1280);
    engine::GameObject::Create("UICamera")->AddComponent<engine::Camera>()->SetOrthographic(true);
    auto* win = Open<WinTipPageUI>("Prefabs/WinTipPage");
    ASSERT_TRUE(win);
    auto* dialog = win->transform()->FindDeep("Dialog")->gameObject()->rectTransform();
    world.Advance(0.3);
    EXPECT_LE(dialog->sizeDelta().x, 720.0f);
}

}  // namespace
