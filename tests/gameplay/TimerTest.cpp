// The countdown, freezes and pauses, rescues and the end-of-level bonus.

#include <gtest/gtest.h>

#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "gameplay/LevelBus.h"
#include "tests/gameplay/GameplayFixture.h"

namespace game::testing {
namespace {

using namespace engine;

class TimerTest : public LevelTest {};

TEST(TimeFormat, RoundsOnceThenSplits) {
    const std::pair<float, const char*> cases[] = {
        {150, "02:30"},    {95, "01:35"},   {0, "00:00"},       {59.7f, "01:00"}, {59.4f, "00:59"},
        {119.5f, "02:00"}, {0.4f, "00:00"}, {3599.6f, "60:00"}, {-3, "00:00"},
    };
    for (auto [seconds, shown] : cases)
        EXPECT_EQ(GamePageUI::FormatTime(seconds), shown) << seconds;
}

TEST_F(TimerTest, CountsDownOncePerSecondWithFreezesAndPauses) {
    GamePageUI* page = StartLevel(2);  // 00:01:30
    ASSERT_TRUE(page);
    EXPECT_EQ(page->m_fGameTime, 89);  // the first tick ran at once
    Advance(3);
    EXPECT_EQ(page->m_fGameTime, 86);
    // Two freezes add up; ten frozen ticks each, with the marker shown.
    LevelBus::Publish<int>(EventChannel::FreezingTime, 10);
    LevelBus::Publish<int>(EventChannel::FreezingTime, 10);
    EXPECT_EQ(page->m_fFreezingTime, 20);
    Advance(10);
    EXPECT_EQ(page->m_fGameTime, 86);
    EXPECT_TRUE(page->m_OTimeFreeze->activeSelf());
    Advance(10);
    EXPECT_EQ(page->m_fGameTime, 86);
    Advance(1);
    EXPECT_EQ(page->m_fGameTime, 85);
    EXPECT_FALSE(page->m_OTimeFreeze->activeSelf());
    // A dialog pauses it; its closing message resumes it.
    LevelBus::Publish<bool>(EventChannel::SetTimerStat, true);
    Advance(5);
    EXPECT_EQ(page->m_fGameTime, 85);
    EXPECT_EQ(page->m_oTimeCountText->text(), "01:25");
    LevelBus::Publish<bool>(EventChannel::SetTimerStat, false);
    Advance(2);
    EXPECT_EQ(page->m_fGameTime, 83);
}

TEST_F(TimerTest, WindowInTheBackgroundPausesTheCountdown) {
    GamePageUI* page = StartLevel(2);
    ASSERT_TRUE(page);
    Advance(2);
    float t = page->m_fGameTime;
    m_bFocused = false;
    Advance(5);
    EXPECT_TRUE(page->focusPaused());
    EXPECT_EQ(page->m_fGameTime, t);
    EXPECT_FALSE(page->m_bIsPause);  // a dialog's pause is kept apart
    m_bFocused = true;
    Advance(2);
    EXPECT_LT(page->m_fGameTime, t);
    // Off: the countdown runs on in the background.
    page->m_bPauseWhenUnfocused = false;
    m_bFocused = false;
    float u = page->m_fGameTime;
    Advance(3);
    EXPECT_LT(page->m_fGameTime, u);
}

TEST_F(TimerTest, PauseButtonOpensTheLeaveDialogOnlyWhileRunning) {
    GamePageUI* page = StartLevel(2);
    ASSERT_TRUE(page);
    page->pasueButton->onClick.Invoke();
    StubDialog* d = Dialog("Prefabs/ExitCurrentLevelTipPage");
    ASSERT_TRUE(d);
    EXPECT_TRUE(page->m_bIsPause);
    // Back with the dialog visible closes it; again opens it anew.
    page->Back();
    m_oWorld->RunFrames(1);
    EXPECT_FALSE(Dialog("Prefabs/ExitCurrentLevelTipPage"));
    page->Back();
    EXPECT_TRUE(Dialog("Prefabs/ExitCurrentLevelTipPage"));
    EXPECT_EQ(m_mDialogLoads["Prefabs/ExitCurrentLevelTipPage"], 2);
    GameSceneManager::m_eGameStat = PAUSE_STAT;
    DestroyImmediate(Dialog("Prefabs/ExitCurrentLevelTipPage")->gameObject());
    page->ClickPasueButton();
    EXPECT_FALSE(Dialog("Prefabs/ExitCurrentLevelTipPage"));
}

TEST_F(TimerTest, ThreeRescuesThenTheFinalLossDialog) {
    GamePageUI* page = StartLevel(8);
    ASSERT_TRUE(page);
    std::vector<int> kinds = Kinds();
    size_t objects = scene()->m_lModelItems.size();
    // Rescue 1: time out, +60 s.
    page->m_fGameTime = 1;
    Advance(1.5);
    StubDialog* timeOut = Dialog("Prefabs/LoseOfTimeOutTipPage");
    ASSERT_TRUE(timeOut && timeOut->addTime);
    // Behind the dialog the timer shows that no time is left, not the second before.
    EXPECT_EQ(page->m_oTimeCountText->text(), "00:00");
    timeOut->addTime(60);
    EXPECT_EQ(page->m_iResurrectionCount, 1);
    EXPECT_GE(page->m_fGameTime, 59);
    Advance(2);
    EXPECT_LT(page->m_fGameTime, 60);  // the loop runs again
    // A full tray: the gold option returns everything and uses no rescue.
    for (int k = 0; k < 7; ++k) Take(OfKind(kinds[static_cast<size_t>(k)]).front());
    Advance(1);
    StubDialog* full = Dialog("Prefabs/LoseOfFullGridTipPage");
    ASSERT_TRUE(full && full->removeItems);
    ModelItem* first = page->m_lSelectedModels.front().Get();
    Vec3 start = first->m_v3LocalPosition;
    full->removeItems(7);
    full->gameObject()->SetActive(false);  // the dialog closes itself
    EXPECT_TRUE(page->m_lSelectedModels.empty());
    EXPECT_EQ(page->m_iResurrectionCount, 1);
    EXPECT_FALSE(page->m_bIsPause);
    EXPECT_EQ(first->transform()->localPosition(), start);
    EXPECT_EQ(scene()->m_lModelItems.size(), objects);
    // Rescues 2 and 3: the video option returns the last object.
    for (int r = 2; r <= 3; ++r) {
        for (int k = 0; k < 7; ++k)
            if (page->m_lSelectedModels.size() < 7)
                Take(OfKind(kinds[static_cast<size_t>(k)]).front());
        Advance(1);
        full->removeItems(1);
        full->gameObject()->SetActive(false);
        EXPECT_EQ(page->m_iResurrectionCount, r);
        EXPECT_EQ(page->m_lSelectedModels.size(), 6u);
    }
    // The fourth loss: the final dialog instead of a rescue.
    Take(OfKind(kinds[7]).front());
    Advance(1);
    StubDialog* lose = Dialog("Prefabs/LoseTipPage");
    ASSERT_TRUE(lose);
    EXPECT_EQ(lose->shown, 1);
    page->m_fGameTime = 1;
    LevelBus::Publish<bool>(EventChannel::SetTimerStat, false);
    Advance(2);
    EXPECT_EQ(m_mDialogLoads["Prefabs/LoseOfTimeOutTipPage"], 1);
    EXPECT_EQ(page->m_oTimeCountText->text(), "00:00");
}

TEST_F(TimerTest, EndOfLevelBonusAndHandOff) {
    GamePageUI* page = StartLevel(2);  // four kinds
    ASSERT_TRUE(page);
    std::vector<int> kinds = Kinds();
    for (size_t k = 0; k + 1 < kinds.size(); ++k) {
        for (ModelItem* m : OfKind(kinds[k])) Take(m);
        Advance(2);
    }
    int stars = page->m_iTotalNumber;
    page->m_fGameTime = 95;
    for (ModelItem* m : OfKind(kinds.back())) Take(m);
    EXPECT_EQ(GameSceneManager::m_eGameStat, SUCCESSED_STAT);  // while the last triple still flies
    // The last combine starts the bonus: 95 s count down in 0.6 + 3 x 0.1 s.
    ASSERT_TRUE(m_oWorld->RunUntil([&] { return page->m_fGameTime < 95; }, 600));
    Advance(0.9);
    EXPECT_EQ(page->m_fGameTime, 0);
    EXPECT_EQ(page->m_oTimeCountText->text(), "00:00");
    Advance(3);
    EXPECT_EQ(page->m_iTotalNumber, stars + 1 + 3);
    StubDialog* award = Dialog("Prefabs/SpecialAwardTipPage");
    ASSERT_TRUE(award);
    EXPECT_EQ(award->starNumber, page->m_iTotalNumber / 4);
    EXPECT_EQ(award->shown, 1);
    ASSERT_EQ(m_lTasks, (std::vector<std::string>{"level"}));
    EXPECT_EQ(m_lReports.back(), (std::pair<std::string, std::string>{"level", "success level-2"}));
}

}  // namespace
}  // namespace game::testing
