/*
 * Checks that a sequence plays its queued tweens one after another: Play() takes the first from
 * the queue and starts it, and the end of each run starts the next. A Trace attached to a tween
 * records the frame numbers of its before and after actions, from which the tests read the order
 * and the gaps. The remaining tests cover who keeps a sequence alive while it plays, how looping
 * and zero-length tweens affect the chain, what Reset leaves running, and that a stalled chain is
 * released with its last holder.
 */
#include <gtest/gtest.h>

#include "framework/tween/AnimalSequence.h"
#include "framework/tween/AnimalSettingsExtensions.h"
#include "tests/framework/tween/TweenTestUtil.h"

using namespace tween;
using tween::testing::DriveCount;
using tween::testing::EighthFrames;
using tween::testing::Trace;

namespace {

class AnimalSequenceTest : public ::testing::Test {
protected:
    engine::testing::World world{EighthFrames()};

    // The trace is attached before the tween is queued, so its first run is recorded too. The
    // trace belongs to the test and has to outlive the frames in which the tween runs.
    std::shared_ptr<AnimalBase> Make(float total, Trace& trace) {
        auto t = AnimalBase::Create();
        t->SetTotalTime(total);
        trace.Attach(t);
        return t;
    }
};

// A 0.25 s tween with 1/8 s frames runs six frames, the sixth running its after-actions.
TEST_F(AnimalSequenceTest, TweensPlayOneAfterAnother) {
    Trace a, b, c;
    auto s = AnimalSequence::Create();
    AnimalSettingsExtensions::Append(s, Make(0.25f, a));
    AnimalSettingsExtensions::Append(s, Make(0.25f, b));
    // DoInsert puts the tween at the end of the queue just as Append does, so c plays last.
    AnimalSequence::DoInsert(s, Make(0.25f, c));
    s->Play();
    EXPECT_EQ(s->Sequence.size(), 2u) << "a started tween leaves the queue";
    world.RunFrames(20);
    // A tween started by the after-actions of its predecessor first runs in the following frame,
    // so the runs cover frames 1-6, 7-12 and 13-18 with no gap and no overlap.
    EXPECT_EQ(a.before, std::vector<int64_t>{1});
    EXPECT_EQ(a.after, std::vector<int64_t>{6});
    EXPECT_EQ(b.before, std::vector<int64_t>{7});
    EXPECT_EQ(b.after, std::vector<int64_t>{12});
    EXPECT_EQ(c.before, std::vector<int64_t>{13});
    EXPECT_EQ(c.after, std::vector<int64_t>{18});
    EXPECT_TRUE(s->Sequence.empty());
    EXPECT_EQ(DriveCount(), 0u);
}

TEST_F(AnimalSequenceTest, PlayingTheSequenceLeftByItsOwnerStillRunsToTheEnd) {
    Trace a, b;
    {
        auto s = AnimalSequence::Create();
        AnimalSettingsExtensions::Append(s, Make(0.25f, a));
        AnimalSettingsExtensions::Append(s, Make(0.25f, b));
        // The local pointer is released right after this call, so from here on the running chain
        // itself has to keep the sequence alive until b has finished.
        s->Play();
    }
    world.RunFrames(14);
    EXPECT_EQ(b.after, std::vector<int64_t>{12});
}

TEST_F(AnimalSequenceTest, ALoopingTweenStartsTheNextAtTheEndOfEachRun) {
    Trace loop, b, c;
    auto s = AnimalSequence::Create();
    auto looping = Make(0.25f, loop);
    looping->m_bIsLoop = true;
    AnimalSettingsExtensions::Append(s, looping);
    // One second takes 12 frames, so b runs from frame 7 to 18. When c starts at frame 13, b is
    // still playing, which leaves the second end of the looping tween, at frame 12, as the
    // trigger.
    AnimalSettingsExtensions::Append(s, Make(1.0f, b));
    AnimalSettingsExtensions::Append(s, Make(1.0f, c));
    s->Play();
    world.RunFrames(19);
    EXPECT_EQ(loop.after, (std::vector<int64_t>{6, 12, 18}));
    EXPECT_EQ(b.before, std::vector<int64_t>{7});
    EXPECT_EQ(c.before, std::vector<int64_t>{13});
}

TEST_F(AnimalSequenceTest, ResetForgetsTheQueueButNotThePlayingTween) {
    Trace a, b;
    auto s = AnimalSequence::Create();
    AnimalSettingsExtensions::Append(s, Make(0.25f, a));
    auto second = Make(0.25f, b);
    AnimalSettingsExtensions::Append(s, second);
    s->Play();
    // Frame 2 lies in the middle of the first tween, which runs to frame 6. Reset drops what is
    // still queued, and the tween already taken out plays to its end without starting another.
    world.RunFrames(2);
    AnimalSettingsExtensions::Reset(s);
    EXPECT_TRUE(s->Sequence.empty());
    EXPECT_EQ(second->m_oStatus, WorkStatus::STOP);
    world.RunFrames(20);
    EXPECT_EQ(a.after, std::vector<int64_t>{6});
    EXPECT_TRUE(b.before.empty());
}

TEST_F(AnimalSequenceTest, AppendActionFeedsLinearValuesForItsDuration) {
    std::vector<std::pair<int64_t, float>> seen;
    auto s = AnimalSequence::Create();
    AnimalSettingsExtensions::AppendAction(
        s, [&](float v) { seen.emplace_back(engine::Time::frameCount(), v); }, 2.0f);
    s->Play();
    world.RunFrames(40);
    // Frame 3 is the first of the value phase that began at frame 2 (t = 0.25); 2 s later, at
    // frame 18, p = 1, and frame 19 ends the phase.
    ASSERT_EQ(seen.size(), 17u);
    for (size_t i = 0; i < 16; ++i) {
        EXPECT_EQ(seen[i].first, static_cast<int64_t>(3 + i));
        EXPECT_FLOAT_EQ(seen[i].second, (i + 1) / 16.0f);
    }
    // Frame 18 has already delivered 1, and the end of the phase in frame 19 delivers it again,
    // hence 17 values for 16 steps. A callback has to cope with the final value arriving twice.
    EXPECT_FLOAT_EQ(seen[16].second, 1.0f);
}

TEST_F(AnimalSequenceTest, AZeroLengthTweenStopsTheChain) {
    Trace a, zero, c;
    auto s = AnimalSequence::Create();
    AnimalSettingsExtensions::Append(s, Make(0.25f, a));
    AnimalSettingsExtensions::Append(s, Make(0.0f, zero));
    AnimalSettingsExtensions::Append(s, Make(0.25f, c));
    s->Play();
    world.RunFrames(20);
    EXPECT_EQ(a.after.size(), 1u);
    EXPECT_TRUE(zero.before.empty());
    EXPECT_TRUE(c.before.empty());
    // The zero-length tween was taken from the queue but never began, so it has no end that could
    // start the next one. Only c is left waiting.
    EXPECT_EQ(s->Sequence.size(), 1u);
}

// A chain that stalls without Reset, by a stopped tween or one that never starts, is freed
// once its holders let it go.
TEST_F(AnimalSequenceTest, AStalledChainIsFreedWithItsLastHolder) {
    for (bool stopFirst : {true, false}) {
        SCOPED_TRACE(stopFirst ? "first tween stopped" : "zero-length tween");
        Trace a, stall, c;
        // Weak pointers watch the objects without keeping them alive. The check would fail if the
        // sequence and its tweens held each other in a cycle of shared pointers.
        std::weak_ptr<AnimalSequence> sequence;
        std::weak_ptr<AnimalBase> queued;
        {
            auto s = AnimalSequence::Create();
            auto first = Make(1.0f, a);
            AnimalSettingsExtensions::Append(s, first);
            if (!stopFirst)
                AnimalSettingsExtensions::Append(s, Make(0.0f, stall));
            auto last = Make(0.25f, c);
            AnimalSettingsExtensions::Append(s, last);
            s->Play();
            // Three frames stop the first tween in mid-run. In the other case its one second ends
            // at frame 12, so 14 frames are enough to reach the zero-length tween and stall there.
            world.RunFrames(stopFirst ? 3 : 14);
            if (stopFirst)
                first->Stop();
            sequence = s;
            queued = last;
        }
        // The test has let go of its own pointers; these frames give the driver time to drop what
        // it still holds.
        world.RunFrames(2);
        EXPECT_TRUE(sequence.expired());
        EXPECT_TRUE(queued.expired());
        EXPECT_TRUE(c.before.empty());
    }
}

TEST_F(AnimalSequenceTest, PlayOnAnEmptySequenceDoesNothing) {
    auto s = AnimalSequence::Create();
    s->Play();
    AnimalSequence::Reset(s);
    world.RunFrames(2);
    EXPECT_EQ(DriveCount(), 0u);
}

}  // namespace
