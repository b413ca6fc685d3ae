// The lucky-draw page on its real template: the rows drawn numbers give, where the wheel stops,
// the free first spin and the video spins, the day's end panel, the busy flag, and spins whose
// page goes before they are paid.

#include <cmath>

#include "tests/ui/pages/store/StorePageFixture.h"
#include "ui/pages/roll/RollPageUI.h"

namespace {

using namespace game;
using pages_test::MetaPageFixture;

class Roll : public MetaPageFixture {
protected:
    RollPageUI* OpenRoll() {
        auto* page = Open<RollPageUI>(RollPageUI::kPath);
        m_oPage = engine::Ref<RollPageUI>(page);
        return page;
    }
    // The wheel's angle, in degrees 0 to 360 counter-clockwise.
    float WheelAngle() {
        float z = m_oPage->m_oRoll->localEulerAngles().z;
        return std::fmod(std::fmod(z, 360.0f) + 360.0f, 360.0f);
    }
    // The longest turn there is: 720 + 45 × 7 + 22.5 degrees at 200 degrees a second.
    void AwaitTurn() { world.Advance((720 + 45 * 7 + 22.5) / 200.0 + 0.2); }

    engine::Ref<RollPageUI> m_oPage;
};

TEST_F(Roll, DrawnNumbersGiveTheRowsOfTheirChances) {
    struct Case {
        int from, to, row;
    };
    // Cumulative chances 3, 13, 33, 38, 48, 78, 90, 100.
    for (const Case& c : {Case{0, 2, 0}, Case{3, 12, 1}, Case{13, 32, 2}, Case{33, 37, 3},
                          Case{38, 47, 4}, Case{48, 77, 5}, Case{78, 89, 6}, Case{90, 99, 7}})
        for (int n = c.from; n <= c.to; ++n) EXPECT_EQ(RollPageUI::PrizeRow(n), c.row) << n;
    EXPECT_EQ(RollPageUI::PrizeRow(100), 5);  // past the table: the fallback row
    EXPECT_EQ(Record().PrizeData()[0], (PropData{GOLD_TYPE, 1000, 50}));
    EXPECT_EQ(Record().PrizeData()[5], (PropData{GOLD_TYPE, 50, 50}));
}

TEST_F(Roll, TheWheelStopsInsideTheDrawnSegment) {
    for (int n : {0, 20, 60, 95}) {
        Record().m_iLotteryCount = 0;
        FixDraw(n);
        ASSERT_TRUE(OpenRoll());
        EXPECT_FLOAT_EQ(WheelAngle(), 0.0f);
        m_oPage->ClickRoll();
        AwaitTurn();
        int row = RollPageUI::PrizeRow(n);
        // Row i sits under the pointer at −45 × i, so the wheel's angle is 360 − 45 × i ± 22.5.
        float target = std::fmod(360.0f - 45.0f * row, 360.0f);
        float off = std::fabs(std::remainder(WheelAngle() - target, 360.0f));
        EXPECT_LE(off, 22.5f + 0.01f) << "row " << row << " angle " << WheelAngle();
        for (AwardTipPageUI* a : Awards()) a->Destroy();
        m_oPage->Destroy();
    }
}

TEST_F(Roll, TheFirstSpinOfTheDayIsFreeAndCountedAtTheEnd) {
    FixDraw(50);  // row 5: 50 gold
    Record().m_iGoldValue = 100;
    ASSERT_TRUE(OpenRoll());
    EXPECT_EQ(TextOf(m_oPage->m_oRollTitleText), TextOf("Lucky_Draw"));
    EXPECT_EQ(TextOf(m_oPage->m_oRollDescribeText), TextOf("Spin"));
    EXPECT_EQ(TextOf(m_oPage->m_oRollCountText), " 0/10");
    EXPECT_FALSE(Shown(m_oPage->m_oADSIcon));
    EXPECT_FALSE(Shown(m_oPage->m_oRollOver));
    Tap(m_oPage->rollButton);
    EXPECT_FALSE(LoadingHelper::Visible());  // no video
    EXPECT_TRUE(m_oPage->m_bIsClick);
    EXPECT_EQ(Record().m_iLotteryCount, 1);
    EXPECT_EQ(TextOf(m_oPage->m_oRollCountText), " 0/10");
    world.Advance(1);
    // While the wheel turns: spin again is too fast, and the page cannot be closed.
    Tap(m_oPage->rollButton);
    EXPECT_EQ(LastToast(), TextOf("Operate_too_fast"));
    Tap(m_oPage->exitButton);
    EXPECT_EQ(LastToast(), TextOf("Lucky_draw_underway"));
    ASSERT_TRUE(m_oPage.Get());
    EXPECT_EQ(Record().m_iGoldValue, 100);
    AwaitTurn();
    EXPECT_EQ(Record().m_iGoldValue, 150);
    EXPECT_EQ(LocalGameData::LoadData()->m_iGoldValue, 150);
    ASSERT_EQ(Awards().size(), 1u);
    EXPECT_EQ(Awards()[0]->Data(), (PropData{GOLD_TYPE, 50, 50}));
    EXPECT_FALSE(m_oPage->m_bIsClick);
    EXPECT_EQ(TextOf(m_oPage->m_oRollCountText), " 1/10");
    EXPECT_TRUE(Shown(m_oPage->m_oADSIcon));
}

TEST_F(Roll, TheTenthSpinAfterAVideoEndsTheDay) {
    FixDraw(0);  // row 0: 1000 gold
    Record().m_iLotteryCount = 9;
    Record().m_iGoldValue = 0;
    ASSERT_TRUE(OpenRoll());
    EXPECT_TRUE(Shown(m_oPage->m_oADSIcon));
    Tap(m_oPage->rollButton);
    EXPECT_TRUE(LoadingHelper::Visible());  // the video is asked for
    world.Advance(1.2);
    EXPECT_EQ(Record().m_iLotteryCount, 10);
    AwaitTurn();
    EXPECT_EQ(Record().m_iGoldValue, 1000);
    EXPECT_TRUE(Shown(m_oPage->m_oRollOver));
    EXPECT_FALSE(Shown(m_oPage->rollButton));
    EXPECT_EQ(TextOf(m_oPage->m_oRollOverText), TextOf("Come_back_tomorrow"));
    m_oPage->ClickRoll();
    EXPECT_EQ(LastToast(), TextOf("lucky_draws_used_up"));
    EXPECT_FALSE(m_oPage->m_bIsClick);
}

TEST_F(Roll, TheDayEndPanelTakesTheFontSizesOfTheLanguage) {
    struct Case {
        Localization language;
        float describe, over;
    };
    Record().m_iLotteryCount = 10;
    for (const Case& c : {Case{Localization::ZH_CN, 38, 38}, Case{Localization::EN_US, 38, 22},
                          Case{Localization::JA_JP, 22, 28}, Case{Localization::ZH_TW, 22, 28}}) {
        game::SetCurrentLanguage(static_cast<int>(c.language));
        ASSERT_TRUE(OpenRoll());
        EXPECT_EQ(m_oPage->m_oRollDescribeText->fontSize(), c.describe);
        EXPECT_EQ(m_oPage->m_oRollOverText->fontSize(), c.over);
        m_oPage->Destroy();
    }
}

TEST_F(Roll, AVideoNotWatchedCostsNothing) {
    Host("skip,delay=0.1");
    Record().m_iLotteryCount = 2;
    int gold = Record().m_iGoldValue;
    ASSERT_TRUE(OpenRoll());
    m_oPage->ClickRoll();
    world.Advance(1.5);
    EXPECT_EQ(m_pHost->CountOf("showRewardVideo"), 1u);
    EXPECT_EQ(Record().m_iLotteryCount, 2);
    EXPECT_EQ(Record().m_iGoldValue, gold);
    EXPECT_FALSE(m_oPage->m_bIsClick);
    EXPECT_EQ(m_oPage->m_oRoll->localEulerAngles().z, 0.0f);
}

TEST_F(Roll, ASpinWhosePageGoesIsStillPaid) {
    FixDraw(5);  // row 1: one shake
    Record().m_iShakePropCount = 0;
    // Gone while the wheel turns.
    ASSERT_TRUE(OpenRoll());
    m_oPage->ClickRoll();
    world.Advance(1);
    m_oPage->Destroy();
    EXPECT_EQ(Record().m_iShakePropCount, 1);
    ASSERT_EQ(Awards().size(), 1u);
    Awards()[0]->Destroy();
    AwaitTurn();
    EXPECT_EQ(Record().m_iShakePropCount, 1);  // paid once
    EXPECT_EQ(Record().m_iLotteryCount, 1);

    // Gone while the video plays: the answer pays and counts the spin.
    ASSERT_TRUE(OpenRoll());
    m_oPage->ClickRoll();
    m_oPage->Destroy();
    world.Advance(1.5);
    EXPECT_EQ(Record().m_iShakePropCount, 2);
    EXPECT_EQ(Record().m_iLotteryCount, 2);
    EXPECT_EQ(Awards().size(), 1u);
}

TEST_F(Roll, ASpinUnderWayWhenTheWholeInterfaceGoesIsPaidWithoutADialog) {
    FixDraw(50);
    Record().m_iGoldValue = 0;
    ASSERT_TRUE(OpenRoll());
    m_oPage->ClickRoll();
    world.Advance(1);
    engine::DestroyImmediate(Canvas()->gameObject());
    EXPECT_FALSE(m_oPage.Get());
    EXPECT_EQ(Record().m_iGoldValue, 50);
    EXPECT_EQ(LocalGameData::LoadData()->m_iGoldValue, 50);
    world.RunFrames(2);
    EXPECT_EQ(engine::GameObject::Find("AwardTipPage"), nullptr);
}

}  // namespace
