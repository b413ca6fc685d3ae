// The chest page on its real template: the countdown it shows, the rows drawn numbers give,
// the free and the video openings, the day's three, the busy flag with its fallback, and an
// answer that arrives after the page is gone.

#include "tests/ui/pages/store/StorePageFixture.h"
#include "ui/pages/chest/TreasureBoxPageUI.h"

namespace {

using namespace game;
using pages_test::MetaPageFixture;

// These tests put the player record into a chosen state, open the chest page on it, and check the
// page, the record, the toasts and the usage reports together. OpenChest writes the record before
// it makes the page, and m_oPage then shows whether the page still lives. A test that pays out
// fixes the draw before the opening, because the drawn number decides the prize. Video answers
// come while the world's time is advanced, either from the default answer or from a simulated
// host.
class Chest : public MetaPageFixture {
protected:
    // The record has to be set first, since the page shows its state on opening. delta is the
    // seconds left, ready allows the free opening, and opened is the number already used today.
    // The returned pointer dangles once the page closes, so later checks go through m_oPage.
    TreasureBoxPageUI* OpenChest(int delta, bool ready, int opened = 0) {
        Record().m_iTreasureDeltaTime = delta;
        Record().m_bTreasureCanOpen = ready;
        Record().m_iTreasureOpenCount = opened;
        auto* page = Open<TreasureBoxPageUI>(TreasureBoxPageUI::kPath);
        m_oPage = engine::Ref<TreasureBoxPageUI>(page);
        return page;
    }
    // Turns null when the page is destroyed, which is how the tests tell that it has closed.
    engine::Ref<TreasureBoxPageUI> m_oPage;
};

// A number belongs to the first row whose cumulative chance is greater: 9 is below 10 and gives
// row 0, while 10 is not and falls to row 1, below 30. Walking through all hundred numbers also
// proves the widths of 10, 20, 40, 10, 10 and 10.
TEST_F(Chest, DrawnNumbersGiveTheRowsOfTheirChances) {
    struct Case {
        int from, to, row;
        PropData prize;
    };
    // Cumulative chances 10, 30, 70, 80, 90, 100.
    for (const Case& c :
         {Case{0, 9, 0, {GOLD_TYPE, 200, 50}}, Case{10, 29, 1, {GOLD_TYPE, 100, 50}},
          Case{30, 69, 2, {GOLD_TYPE, 50, 50}}, Case{70, 79, 3, {MAGNIFYING_PROP_TYPE, 1, 50}},
          Case{80, 89, 4, {TIME_FREEZE_PROP_TYPE, 1, 50}},
          Case{90, 99, 5, {SHAKE_PROP_TYPE, 1, 50}}}) {
        for (int n = c.from; n <= c.to; ++n) EXPECT_EQ(TreasureBoxPageUI::PrizeRow(n), c.row) << n;
        EXPECT_EQ(Record().TreasureBoxData()[static_cast<size_t>(c.row)], c.prize);
    }
    // A number outside 0 to 99 matches no row and falls back to row 2, the one with the largest
    // share.
    EXPECT_EQ(TreasureBoxPageUI::PrizeRow(100), 2);
}

TEST_F(Chest, CountdownText) {
    // Two digits for each part, with zeros kept. The next case, 3725, is 1 * 3600 + 2 * 60 + 5,
    // hence 01:02:05.
    EXPECT_EQ(TreasureBoxPageUI::FormatCountdown(7200), "02:00:00");
    EXPECT_EQ(TreasureBoxPageUI::FormatCountdown(3725), "01:02:05");
    EXPECT_EQ(TreasureBoxPageUI::FormatCountdown(28800), "08:00:00");
    EXPECT_EQ(TreasureBoxPageUI::FormatCountdown(59), "00:00:59");
    EXPECT_EQ(TreasureBoxPageUI::FormatCountdown(0), "00:00:00");
}

TEST_F(Chest, CoolingDownAVideoOpensItAtOnce) {
    FixDraw(40);  // row 2: 50 gold
    Record().m_iGoldValue = 10;
    ASSERT_TRUE(OpenChest(7200, false));
    EXPECT_EQ(TextOf(m_oPage->m_oTitleText), TextOf("Treasure_Chest"));
    EXPECT_EQ(TextOf(m_oPage->m_oTreasureBoxTimeText), "02:00:00");
    EXPECT_TRUE(Shown(m_oPage->rightButton));
    EXPECT_TRUE(Shown(m_oPage->m_oTimeObj));
    EXPECT_FALSE(Shown(m_oPage->leftButton));
    EXPECT_EQ(m_oPage->m_oShortenTimeButtonText->fontSize(), 22);  // English
    // The home page keeps the countdown; the page shows it every second.
    Record().m_iTreasureDeltaTime = 7199;
    // Slightly more than a second, so one refresh is sure to fall within it.
    world.Advance(1.05);
    EXPECT_EQ(TextOf(m_oPage->m_oTreasureBoxTimeText), "01:59:59");

    Tap(m_oPage->rightButton);
    EXPECT_TRUE(m_oPage->m_bIsClick);
    // The tap has set the busy flag, so this second request may only toast. The single opening and
    // the single pair of reports below show that no second video ran.
    m_oPage->ClickVideo();
    EXPECT_EQ(LastToast(), TextOf("Operate_too_fast"));
    // Covers the one second after which the video counts as watched with no host present.
    world.Advance(1.2);
    EXPECT_FALSE(m_oPage.Get());
    // The 10 from before plus the 50 of row 2.
    EXPECT_EQ(Record().m_iGoldValue, 60);
    EXPECT_EQ(Record().m_iTreasureOpenCount, 1);
    EXPECT_EQ(Record().m_iTreasureDeltaTime, LocalGameData::kTreasureSeconds);
    EXPECT_FALSE(Record().m_bTreasureCanOpen);
    // Loaded from storage, so the opening must have been saved and not just held in memory.
    EXPECT_EQ(LocalGameData::LoadData()->m_iTreasureOpenCount, 1);
    EXPECT_EQ(m_lReports, (Reports{{"ad_box", "start"}, {"ad_box", "success"}}));
    ASSERT_EQ(Awards().size(), 1u);
    EXPECT_EQ(Awards()[0]->Data(), (PropData{GOLD_TYPE, 50, 50}));
}

TEST_F(Chest, ReadyItOpensForFree) {
    FixDraw(5);  // row 0: 200 gold
    Record().m_iGoldValue = 0;
    game::SetCurrentLanguage(static_cast<int>(Localization::JA_JP));
    ASSERT_TRUE(OpenChest(0, true, 1));
    EXPECT_TRUE(Shown(m_oPage->leftButton));
    EXPECT_FALSE(Shown(m_oPage->rightButton));
    EXPECT_FALSE(Shown(m_oPage->m_oTimeObj));
    EXPECT_EQ(TextOf(m_oPage->m_oOpenButtonText), TextOf("direct_Open"));
    EXPECT_LE(m_oPage->m_oShortenTimeButtonText->fontSize(), 28);
    Tap(m_oPage->leftButton);
    // Only the few frames of the tap have run, so the free opening must finish without waiting for
    // a video or a timer.
    EXPECT_FALSE(m_oPage.Get());
    EXPECT_FALSE(LoadingHelper::Visible());
    EXPECT_EQ(Record().m_iGoldValue, 200);
    EXPECT_EQ(Record().m_iTreasureOpenCount, 2);
    EXPECT_EQ(Record().m_iTreasureDeltaTime, LocalGameData::kTreasureSeconds);
    ASSERT_EQ(Awards().size(), 1u);
}

TEST_F(Chest, ACountdownThatRunsOutShowsTheFreeButton) {
    ASSERT_TRUE(OpenChest(2, false));
    Record().m_iTreasureDeltaTime = 0;  // the home page's tick
    Record().m_bTreasureCanOpen = true;
    // The next refresh finds the chest ready, swaps the buttons and then stops refreshing.
    world.Advance(1.05);
    EXPECT_TRUE(Shown(m_oPage->leftButton));
    EXPECT_FALSE(Shown(m_oPage->rightButton));
    EXPECT_EQ(TextOf(m_oPage->m_oTreasureBoxTimeText), "00:00:00");
    Record().m_iTreasureDeltaTime = 50;  // the refresh is paused now
    // A refresh still running would have had two chances to show 00:00:50.
    world.Advance(2.05);
    EXPECT_EQ(TextOf(m_oPage->m_oTreasureBoxTimeText), "00:00:00");
}

TEST_F(Chest, ThreeOpeningsADayThenBothButtonsRefuse) {
    for (bool ready : {true, false}) {
        ASSERT_TRUE(OpenChest(ready ? 0 : 600, ready, 3));
        int gold = Record().m_iGoldValue;
        if (ready)
            m_oPage->ClickOpen();
        else
            m_oPage->ClickVideo();
        EXPECT_EQ(LastToast(), TextOf("treasure_used_up"));
        EXPECT_TRUE(m_oPage.Get());
        // A refusal must leave the flag clear, because the page ignores its exit button while
        // busy.
        EXPECT_FALSE(m_oPage->m_bIsClick);
        // Longer than a video takes, so one started in spite of the limit would have changed the
        // count or the gold by now.
        world.Advance(1.5);
        EXPECT_EQ(Record().m_iTreasureOpenCount, 3);
        EXPECT_EQ(Record().m_iGoldValue, gold);
        // Removed by hand, so the next pass starts with a page of its own and the other button.
        m_oPage->Destroy();
    }
}

TEST_F(Chest, AVideoNotWatchedOpensNothingAndClosesThePage) {
    Host("skip,delay=0.1");
    ASSERT_TRUE(OpenChest(600, false));
    int gold = Record().m_iGoldValue;
    m_oPage->ClickVideo();
    world.Advance(1.5);
    // The page closes after a skipped video too, but nothing is counted, paid or awarded.
    EXPECT_FALSE(m_oPage.Get());
    EXPECT_EQ(LastToast(), TextOf("Nothing"));
    EXPECT_EQ(m_lReports, (Reports{{"ad_box", "start"}, {"ad_box", "fail"}}));
    EXPECT_EQ(Record().m_iTreasureOpenCount, 0);
    EXPECT_EQ(Record().m_iGoldValue, gold);
    EXPECT_TRUE(Awards().empty());
}

TEST_F(Chest, WithoutAnAnswerTheFallbackFreesThePageAndALateAnswerStillPays) {
    FixDraw(40);
    auto& host = Host("silent");
    ASSERT_TRUE(OpenChest(600, false));
    m_oPage->ClickVideo();
    // The fallback is due three seconds after the click: the flag still stands at 2.9 seconds and
    // is gone at 3.1.
    world.Advance(2.9);
    EXPECT_TRUE(m_oPage->m_bIsClick);
    m_oPage->ClickExit();  // ignored while busy
    ASSERT_TRUE(m_oPage.Get());
    world.Advance(0.2);
    EXPECT_FALSE(m_oPage->m_bIsClick);
    m_oPage->ClickExit();  // (the loading overlay still covers the screen)
    EXPECT_FALSE(m_oPage.Get());
    // The host answers at last: the opening is counted and paid, with no page to close.
    int gold = Record().m_iGoldValue;
    ASSERT_EQ(host.CountOf("showRewardVideo"), 1u);
    // The answer must settle the record without touching the page, which no longer exists. Draw 40
    // is still in force, so 50 gold are paid.
    host.Answer("showRewardVideoCallback", R"({"status":"1","msg":"success"})");
    world.Advance(1);
    EXPECT_EQ(Record().m_iTreasureOpenCount, 1);
    EXPECT_EQ(Record().m_iGoldValue, gold + 50);
    EXPECT_EQ(Awards().size(), 1u);
}

}  // namespace
