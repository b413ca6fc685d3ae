/*
 * Checks delayed and periodic commands on two executors, one driven by the engine's fixed time and
 * one by a thread of its own. The first is tested by stepping simulated time, so run counts can be
 * stated for given frames; the second has only real time, so the test waits on results with a
 * bound. Commands are accepted only between Start and Stop, and Stop cancels those still pending.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "AsyncTestUtil.h"
#include "framework/async/Exceptions.h"
#include "framework/async/Executors.h"
#include "framework/async/RoutineScheduledExecutor.h"
#include "framework/async/ThreadScheduledExecutor.h"

using namespace async;

namespace {

// Frames of exactly one fixed step (0.02 s), so fixed time after n frames is n × 20 ms.
class RoutineScheduledExecutorTest : public ::testing::Test {
protected:
    RoutineScheduledExecutorTest() : world(engine::testing::World::Options{.frameSeconds = 0.02}) {}
    void SetUp() override {
        Executors::Initialize();
        // Start has to follow Initialize, which is why it is called here and not left to the
        // member's construction.
        executor.Start();
    }

    engine::testing::World world;
    // Declared after world, so it is destroyed before the world it runs in.
    RoutineScheduledExecutor executor;
};

TEST_F(RoutineScheduledExecutorTest, OneTimeCommandRunsWhenDue) {
    int runs = 0;
    auto r = executor.Schedule([&] { ++runs; }, 50);
    world.RunFrames(2);  // 40 ms
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(r->IsDone());
    world.RunFrames(1);  // 60 ms
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(r->IsDone());
    world.RunFrames(10);
    EXPECT_EQ(runs, 1);

    // With a delay of 0 the command is due in the next frame. Its exception ends up in the result
    // and doesn't escape RunFrames.
    auto failing = executor.Schedule([] { throw std::runtime_error("cmd"); }, 0);
    world.RunFrames(1);
    EXPECT_EQ(ErrorMessage(failing->Exception()), "cmd");
}

// Runs due every 100 ms; one frame comes 240 ms late. Fixed rate catches up on its due times,
// fixed delay restarts its delay after the late run.
TEST_F(RoutineScheduledExecutorTest, FixedRateKeepsDueTimesFixedDelayRestarts) {
    int rate = 0, delay = 0;
    executor.ScheduleAtFixedRate([&] { ++rate; }, 100, 100);
    executor.ScheduleWithFixedDelay([&] { ++delay; }, 100, 100);
    world.RunFrames(5);  // 100 ms
    EXPECT_EQ(rate, 1);
    EXPECT_EQ(delay, 1);
    world.runtime().Frame(0.25);  // 12 fixed steps: 340 ms
    EXPECT_EQ(rate, 3);           // 200 and 300 ms
    EXPECT_EQ(delay, 2);          // 200 ms, then due at 440 ms
    // The late frame left 10 ms over, less than a step, so 33 frames add exactly 33 steps: 340 +
    // 660 = 1000 ms.
    world.RunFrames(33);          // 1000 ms
    EXPECT_EQ(rate, 10);          // 400 ... 1000 ms
    EXPECT_EQ(delay, 8);          // 440 ... 940 ms
}

TEST_F(RoutineScheduledExecutorTest, CancelStopAndRejection) {
    int runs = 0;
    auto r = executor.ScheduleAtFixedRate([&] { ++runs; }, 0, 20);
    world.RunFrames(2);
    int seen = runs;
    EXPECT_GE(seen, 2);
    EXPECT_TRUE(r->Cancel());
    world.RunFrames(5);
    EXPECT_EQ(runs, seen);
    EXPECT_TRUE(r->IsCancelled());

    // Due far beyond the frames run so far, so it is certain to be pending when Stop is called.
    auto pending = executor.Schedule([&] { ++runs; }, 1000);
    executor.Stop();
    EXPECT_TRUE(pending->IsCancelled());
    EXPECT_THROW(executor.Schedule([] {}, 1), RejectedExecutionException);
}

TEST(ThreadScheduledExecutorTest, RunsOnItsThreadUntilCancelledOrStopped) {
    ThreadScheduledExecutor executor;
    EXPECT_THROW(executor.Schedule([] {}, 1), RejectedExecutionException);
    executor.Start();
    std::thread::id loop;
    // The id is written on the executor's thread and read only after the wait on once has
    // returned.
    auto once = executor.Schedule([&] { loop = std::this_thread::get_id(); }, 5);
    EXPECT_NO_THROW(once->Synchronized().WaitForResult(
        std::chrono::milliseconds(async::testing::kBoundedWait)));
    EXPECT_NE(loop, std::this_thread::get_id());

    std::atomic<int> runs{0};
    auto third = std::make_shared<AsyncResult<>>();
    // The command refers to locals that are destroyed before executor, so it has to be cancelled
    // before the test returns.
    auto periodic = executor.ScheduleWithFixedDelay(
        [&] {
            // Tests for exactly 3, so a fourth run before the cancellation doesn't set the result
            // again.
            if (++runs == 3)
                third->SetResult();
        },
        0, 1);
    third->Synchronized().WaitForResult(std::chrono::milliseconds(async::testing::kBoundedWait));
    EXPECT_TRUE(periodic->Cancel());
    auto late = executor.Schedule([] {}, 60000);
    executor.Stop();
    EXPECT_TRUE(late->IsCancelled());
    EXPECT_FALSE(executor.IsRunning());
}

}  // namespace
