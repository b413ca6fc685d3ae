/*
 * Steps tweens through simulated frames of 1/8 second and checks on which frame each phase begins
 * and ends. A played tween is registered with a shared driver and goes through start, delay,
 * values, the end of the value phase and completion, one step per frame. With no delay, the start
 * takes frame 1, the delay step frame 2, and the first value comes on frame 3. Trace logs frame
 * numbers, values and direction, and DriveCount() shows whether a tween is still registered. Later
 * tests cover callback lists, attachment to the driver and lifetime.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "framework/async/Executors.h"
#include "framework/tween/AnimalBase.h"
#include "tests/framework/tween/TweenTestUtil.h"

using namespace tween;
using tween::testing::DriveCount;
using tween::testing::EighthFrames;
using tween::testing::Trace;

namespace {

// The frame length of 1/8 is exact in binary floating point, so sums such as 0.5 are exact too.
// The tests depend on this where they check a time that equals a limit.
class AnimalBaseTest : public ::testing::Test {
protected:
    engine::testing::World world{EighthFrames()};

    // Returns the tween before it is played, so a test can still set its flags.
    std::shared_ptr<AnimalBase> Make(float delay, float total, Trace& trace) {
        auto t = AnimalBase::Create();
        t->SetDelay(delay).SetTotalTime(total);
        trace.Attach(t);
        return t;
    }
};

TEST_F(AnimalBaseTest, DelayThenValuesFrameByFrame) {
    Trace trace;
    auto t = Make(0.5f, 1.0f, trace);
    t->Play();  // at time 0
    EXPECT_EQ(t->m_oStatus, WorkStatus::START);
    EXPECT_EQ(DriveCount(), 1u);

    world.RunFrames(1);  // t = 0.125: the start step
    EXPECT_EQ(trace.before, std::vector<int64_t>{1});
    EXPECT_EQ(t->m_oActionSta, ActionStatus::DELAY);

    // 0.5 s is not "more than" the delay; the frame at 0.625 is, and starts the value phase.
    world.RunFrames(3);
    EXPECT_EQ(t->m_oActionSta, ActionStatus::DELAY);
    world.RunFrames(1);
    EXPECT_EQ(t->m_oActionSta, ActionStatus::CURRENT);
    // The frame that enters the value phase feeds no value. Progress is measured from this frame,
    // which makes the next one 1/8.
    EXPECT_TRUE(trace.values.empty());

    world.RunFrames(10);  // frames 6..15
    // Values from frame 6 (p = 1/8) to frame 13 (p = 1 exactly), then frame 14 repeats p = 1
    // as it ends the phase; frame 15 runs the completion.
    ASSERT_EQ(trace.values.size(), 9u);
    for (size_t i = 0; i < trace.values.size(); ++i) {
        EXPECT_EQ(trace.values[i].frame, static_cast<int64_t>(6 + i));
        // The ninth entry would be 9/8 and is capped at 1, which is the repeated value on the
        // closing frame.
        EXPECT_FLOAT_EQ(trace.values[i].value, std::min(1.0f, (i + 1) / 8.0f));
    }
    EXPECT_EQ(trace.after, std::vector<int64_t>{15});
    EXPECT_EQ(t->m_oActionSta, ActionStatus::DONE);
    EXPECT_FLOAT_EQ(t->m_fProgress, 1.0f);
    EXPECT_EQ(DriveCount(), 0u);

    // After completion the tween has left the driver, so further frames must add nothing.
    world.RunFrames(5);
    EXPECT_EQ(trace.values.size(), 9u);
    EXPECT_EQ(trace.after.size(), 1u);
}

TEST_F(AnimalBaseTest, PauseFreezesAndRestoreContinues) {
    Trace trace;
    auto t = Make(0.0f, 1.0f, trace);
    t->Play();
    world.RunFrames(4);  // start, delay, then p = 1/8 and 2/8 at frames 3 and 4
    // An assertion rather than an expectation, because back() on an empty vector is undefined.
    ASSERT_EQ(trace.values.size(), 2u);
    EXPECT_FLOAT_EQ(trace.values.back().value, 0.25f);

    t->Pause();
    // Ten seconds is far longer than the tween, so if paused time counted, the tween would jump to
    // its end on resuming.
    world.Advance(10.0);
    EXPECT_EQ(trace.values.size(), 2u) << "no values while paused";
    EXPECT_EQ(t->m_oActionSta, ActionStatus::CURRENT);

    t->Restore();
    world.RunFrames(1);
    ASSERT_EQ(trace.values.size(), 3u);
    EXPECT_FLOAT_EQ(trace.values.back().value, 0.375f) << "continues where the pause froze it";
    world.RunFrames(5);  // p reaches 1 at 8/8; the next frame ends the phase, one more completes
    EXPECT_FLOAT_EQ(trace.values.back().value, 1.0f);
    world.RunFrames(1);
    EXPECT_TRUE(trace.after.empty());
    // The value phase is over but completion waits for its own frame, so the after callback has
    // not run yet.
    EXPECT_EQ(t->m_oActionSta, ActionStatus::AFTER);
    world.RunFrames(1);
    EXPECT_EQ(trace.after.size(), 1u);
}

TEST_F(AnimalBaseTest, PauseDuringTheDelayFreezesTheDelay) {
    Trace trace;
    auto t = Make(0.5f, 0.25f, trace);
    t->Play();
    world.RunFrames(2);  // 0.25 s of the delay gone
    t->Pause();
    world.Advance(3.0);
    t->Restore();
    // Adds 0.25 to the 0.25 counted before the pause. The delay must be exceeded, not just
    // reached, so it takes a third frame, at 0.625, to move on.
    world.RunFrames(2);  // 0.5 s gone: not more than the delay yet
    EXPECT_EQ(t->m_oActionSta, ActionStatus::DELAY);
    world.RunFrames(1);
    EXPECT_EQ(t->m_oActionSta, ActionStatus::CURRENT);
}

// A run of 0.25 s with 1/8 s frames takes six frames: start, delay, two values, the frame
// that ends the value phase, completion.
TEST_F(AnimalBaseTest, LoopWithBackPlayAlternatesDirection) {
    Trace trace;
    auto t = Make(0.0f, 0.25f, trace);
    // The flags are, in order: start reversed, loop, play back.
    t->SetAllFlag(false, true, true);
    t->Play();
    world.RunFrames(24);
    // Each run takes six frames, so 24 frames hold four runs, and a new one starts on the frame
    // after the last one completed.
    EXPECT_EQ(trace.before, (std::vector<int64_t>{1, 7, 13, 19}));
    EXPECT_EQ(trace.after, (std::vector<int64_t>{6, 12, 18, 24}));
    EXPECT_EQ(trace.reversalAtBefore, (std::vector<bool>{false, true, false, true}));
    for (auto& v : trace.values) {
        // The division gives the run's number from 0, and odd runs go backwards. Frame 9 gives 8 /
        // 6 = 1, so it is reversed; frame 15 gives 14 / 6 = 2, so it is not.
        bool secondHalfOfPair = ((v.frame - 1) / 6) % 2 == 1;
        EXPECT_EQ(v.reversal, secondHalfOfPair) << "frame " << v.frame;
    }
    EXPECT_EQ(DriveCount(), 1u) << "a looping tween stays registered once";
}

TEST_F(AnimalBaseTest, LoopWithoutBackPlayKeepsDirection) {
    Trace trace;
    auto t = Make(0.0f, 0.25f, trace);
    t->SetAllFlag(false, true, false);
    t->Play();
    world.RunFrames(18);
    EXPECT_EQ(trace.before, (std::vector<int64_t>{1, 7, 13}));
    EXPECT_EQ(trace.reversalAtBefore, (std::vector<bool>{false, false, false}));
    // Three runs with three values each: 1/2, 1, and 1 again on the closing frame.
    EXPECT_EQ(trace.values.size(), 9u);
    for (auto& v : trace.values) EXPECT_FALSE(v.reversal);
}

TEST_F(AnimalBaseTest, BackPlayWithoutLoopRunsForwardThenBackThenStops) {
    for (bool startReversed : {false, true}) {
        SCOPED_TRACE(startReversed);
        Trace trace;
        auto t = Make(0.0f, 0.25f, trace);
        t->SetAllFlag(startReversed, false, true);
        t->Play();
        // Forward and back take 12 frames, and the rest would reveal an unwanted third run. The
        // world is shared by both passes of the loop, so frame numbers carry on and the checks
        // below compare counts.
        world.RunFrames(20);
        EXPECT_EQ(trace.before.size(), 2u);
        EXPECT_EQ(trace.after.size(), 2u);
        EXPECT_EQ(trace.reversalAtBefore, (std::vector<bool>{startReversed, !startReversed}));
        // The direction flips for the way back and is restored at the end, so playing the tween
        // again would start the same way.
        EXPECT_EQ(t->m_bIsReversal, startReversed) << "ends as it began";
        EXPECT_FALSE(t->m_bHasBack);
        EXPECT_EQ(DriveCount(), 0u);
    }
}

TEST_F(AnimalBaseTest, CurrentActionsAccumulateUnlessReset) {
    auto t = AnimalBase::Create();
    t->SetTotalTime(1.0f);
    int a = 0, b = 0;
    t->SetCurrentAction([&](float) { ++a; }, false);
    t->SetCurrentAction([&](float) { ++b; }, false);
    t->SetCurrentAction(nullptr, false);  // nothing given: nothing appended
    EXPECT_EQ(t->m_aOnCurrent.size(), 2u);
    t->Play();
    world.RunFrames(4);
    // Of the four frames, the third and fourth feed values, so each callback has run twice.
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 2);

    // Passing true empties the list before adding, even in mid-play: the first counter stops at 2
    // while the second goes on to 3.
    t->SetCurrentAction([&](float) { ++b; }, true);
    world.RunFrames(1);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 3);
}

// A callback that empties the list it runs in, itself included, still finishes its call with
// its captures alive (the sanitizer builds check the memory), and the new list runs next frame.
TEST_F(AnimalBaseTest, ACallbackMayReplaceTheListItRunsIn) {
    auto t = AnimalBase::Create();
    t->SetTotalTime(1.0f);
    std::vector<std::string> seen;
    // A raw pointer, because a shared one captured here would be stored inside the tween and make
    // it own itself for as long as the callback stayed listed.
    AnimalBase* raw = t.get();
    t->SetCurrentAction(
        [&seen, raw, tag = std::string(40, 'a')](float) {
            raw->SetCurrentAction([&seen](float) { seen.push_back("b"); }, true);
            // Reads captures after the list that held this callback was replaced. Forty characters
            // exceed the in-place buffer of the common standard libraries, so the text lives on
            // the heap, where a premature release can be detected.
            seen.push_back(tag);
        },
        false);
    t->Play();
    world.RunFrames(4);
    EXPECT_EQ(seen, (std::vector<std::string>{std::string(40, 'a'), "b"}));
}

TEST_F(AnimalBaseTest, WithoutValueCallbacksItStillWaitsItsDuration) {
    Trace withValues;
    auto timed = Make(0.0f, 1.0f, withValues);
    auto silent = AnimalBase::Create();
    silent->SetTotalTime(1.0f);
    std::vector<int64_t> silentAfter;
    silent->SetAfterAction([&] { silentAfter.push_back(engine::Time::frameCount()); }, false);
    timed->Play();
    silent->Play();
    world.RunFrames(20);
    ASSERT_EQ(withValues.after.size(), 1u);
    EXPECT_EQ(silentAfter, withValues.after);
    // Start on 1, delay step on 2, eight frames of running time on 3 to 10, end of the phase on
    // 11, completion on 12.
    EXPECT_EQ(silentAfter.front(), 12);
    EXPECT_FLOAT_EQ(silent->m_fProgress, 0.0f) << "progress is kept only when values are fed";
}

TEST_F(AnimalBaseTest, NonPositiveDurationIgnoresPlay) {
    for (float total : {0.0f, -1.0f}) {
        Trace trace;
        auto t = Make(0.0f, total, trace);
        t->Play();
        // Play() leaves the status at STOP and registers nothing, so not even the before callback
        // runs.
        EXPECT_EQ(t->m_oStatus, WorkStatus::STOP);
        world.RunFrames(5);
        EXPECT_TRUE(trace.before.empty());
    }
    EXPECT_EQ(DriveCount(), 0u);
}

TEST_F(AnimalBaseTest, PlayTwiceRegistersTwiceRePlayOnce) {
    auto t = AnimalBase::Create();
    t->SetTotalTime(5.0f);
    t->Play();
    t->Play();
    // Play() does not check for an existing registration, so calls to it must be matched by as
    // many calls to Stop(). RePlay() can be repeated without the count growing.
    EXPECT_EQ(DriveCount(), 2u);
    t->Stop();
    EXPECT_EQ(DriveCount(), 1u) << "Stop removes one registration";
    t->RePlay();
    t->RePlay();
    EXPECT_EQ(DriveCount(), 1u);
    t->Stop();
    EXPECT_EQ(DriveCount(), 0u);
}

TEST_F(AnimalBaseTest, StopAndOwnerHooks) {
    Trace trace;
    auto t = Make(0.0f, 1.0f, trace);
    t->Play();
    world.RunFrames(3);
    t->Stop();
    world.RunFrames(3);
    // Three frames reach the first value, and the three after Stop() add none.
    EXPECT_EQ(trace.values.size(), 1u);

    t->m_bIsAutoPlay = false;
    // The owner's hooks are called directly. Enabling plays the tween if m_bIsAutoPlay is set;
    // disabling stops it and removes its registration.
    t->OnEnable();
    EXPECT_EQ(t->m_oStatus, WorkStatus::STOP);
    t->m_bIsAutoPlay = true;
    t->OnEnable();
    EXPECT_EQ(t->m_oStatus, WorkStatus::START);
    EXPECT_EQ(DriveCount(), 1u);
    t->OnDisable();
    EXPECT_EQ(t->m_oStatus, WorkStatus::STOP);
    EXPECT_EQ(DriveCount(), 0u);
}

TEST_F(AnimalBaseTest, ConstructionAttachesToTheDriverThroughTheMainThread) {
    auto t = AnimalBase::Create();
    ASSERT_TRUE(tween::testing::RunUntilAttached(world));
    EXPECT_EQ(t->AnimalDrive.Get(), AnimalDriveComponent::GetInstance());
    EXPECT_EQ(DriveCount(), 0u) << "attaching does not register";

    // A tween gone before its attachment arrives is skipped.
    { auto gone = AnimalBase::Create(); }
    // The wait must still succeed, so the attachment of the destroyed tween has to be counted as
    // settled too.
    EXPECT_TRUE(tween::testing::RunUntilAttached(world));
}

// Many tweens made at once on the main thread hold no pool worker: a main thread that then
// waits on the pool is served at once, and the attachments arrive in the next frame.
TEST_F(AnimalBaseTest, ConstructionAttachesInTheNextFrameWithoutAWorker) {
    std::vector<std::shared_ptr<AnimalBase>> tweens;
    // Makes several times more tweens than the pool has workers. If each attachment held a worker,
    // the job below would have to wait behind them.
    for (size_t i = 0; i < 4 * async::ThreadPool::Default().Size() + 4; ++i)
        tweens.push_back(AnimalBase::Create());
    EXPECT_EQ(tweens.front()->AnimalDrive.Get(), nullptr) << "attached after construction";
    auto job = async::Executors::RunAsync([] { return 7; });
    // The main thread blocks here without running a frame, so the job cannot depend on the pending
    // attachments. The timeout turns a deadlock into a failure.
    EXPECT_EQ(job->Synchronized().WaitForResult(std::chrono::milliseconds(10000)), 7);
    world.RunFrames(1);
    EXPECT_EQ(AnimalBase::PendingAttachCount(), 0);
    for (const auto& t : tweens)
        EXPECT_EQ(t->AnimalDrive.Get(), AnimalDriveComponent::GetInstance());
}

// The inner block drops the test's own pointer, so the driver's registration is what keeps the
// tween alive. The trace is declared outside because the callbacks still write to it. Completion
// comes on frame 6, and the count of zero shows the registration is then released.
TEST_F(AnimalBaseTest, TweenLeftByItsHoldersKeepsRunningUntilDone) {
    Trace trace;
    {
        auto t = Make(0.0f, 0.25f, trace);
        t->Play();
    }
    world.RunFrames(8);
    EXPECT_EQ(trace.after.size(), 1u);
    EXPECT_EQ(DriveCount(), 0u);
}

}  // namespace
