/*
 * Drives a standalone Clock by hand, feeding BeginFrame chosen frame lengths to check scaled time,
 * real time and the wall clock against figures worked out in advance.
 */
#include <gtest/gtest.h>

#include "engine/core/Clock.h"

using namespace engine;

namespace {

TEST(Clocks, ScaledAndUnscaledTimeAndTheStallCap) {
    Clock c;
    c.BeginFrame(0.1);
    c.SetTimeScale(0.5f);
    // The new scale applies from this frame on: 0.1 + 0.1 * 0.5 gives 0.15 of game time, against
    // 0.2 unscaled.
    c.BeginFrame(0.1);
    EXPECT_NEAR(c.time(), 0.15, 1e-9);
    EXPECT_NEAR(c.unscaledTime(), 0.2, 1e-9);
    EXPECT_NEAR(c.deltaTime(), 0.05f, 1e-6);
    c.SetTimeScale(1);
    c.BeginFrame(5.0);  // a stall: game time moves by at most the cap, real time fully
    EXPECT_NEAR(c.deltaTime(), 1.0f / 3.0f, 1e-6);
    EXPECT_NEAR(c.unscaledDeltaTime(), 5.0f, 1e-6);
    EXPECT_EQ(c.frameCount(), 3);
}

TEST(Clocks, LocalDateRoundTripsAcrossOffsetsYearsAndLeapDays) {
    struct Case {
        int offset;
        LocalDateTime local;
        int weekday;
        int yearDay;
    } cases[] = {
        {8 * 3600, {2026, 3, 10, 12, 0, 0}, 2, 68},
        {0, {2024, 2, 29, 23, 59, 59}, 4, 59},
        {-5 * 3600, {2025, 12, 31, 0, 0, 0}, 3, 364},
        {9 * 3600, {1999, 1, 1, 8, 0, 1}, 5, 0},
    };
    for (auto& k : cases) {
        Clock c;
        c.SetUtcOffsetSeconds(k.offset);
        c.SetWallClockLocal(k.local);
        LocalDateTime got = c.LocalNow();
        LocalDateTime want = k.local;
        // The clock works out both fields itself. Sunday counts as 0 and 1 January as day 0, so 10
        // March 2026, a Tuesday, gives 2 and 31 + 28 + 9 = 68.
        want.weekday = k.weekday;
        want.yearDay = k.yearDay;
        EXPECT_EQ(got, want) << k.local.year << "-" << k.local.month << "-" << k.local.day;
    }
}

TEST(Clocks, WallClockMovesWithFramesAndCanBeSetBack) {
    Clock c;
    c.SetUtcOffsetSeconds(0);
    c.SetWallClockLocal({2026, 12, 31, 23, 59, 59});
    // 59 s plus 0.6 s twice passes midnight by 0.2 s, which carries into the new year.
    c.BeginFrame(0.6);
    c.BeginFrame(0.6);
    EXPECT_EQ(c.LocalNow().year, 2027);
    EXPECT_EQ(c.LocalNow().second, 0);
    c.AdvanceWall(std::chrono::hours(-48));
    EXPECT_EQ(c.LocalNow().day, 30);
    EXPECT_EQ(c.LocalNow().month, 12);
    EXPECT_EQ(c.LocalNow().second, 0);
    EXPECT_EQ(c.UnixSeconds(), 1798588800);  // 2026-12-30 00:00:00.2 UTC
}

}  // namespace
