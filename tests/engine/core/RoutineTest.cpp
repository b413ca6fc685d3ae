/*
 * Drives coroutine routines frame by frame through a test world and checks in which frame a wait
 * ends. StartRoutine runs a routine at once up to its first co_await; the later steps happen while
 * the world runs frames, so the tests alternate between running frames and reading counters or
 * logs. Those are locals passed by reference and have to outlive the last resume of the routine
 * that writes to them.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "engine/core/Runtime.h"
#include "engine/log/Log.h"
#include "engine/testing/World.h"

using namespace engine;

namespace {

class Owner : public Component {
    TC_COMPONENT(Owner)
};

// Records the frame number and the game/real time of each step.
Routine Steps(std::vector<std::pair<std::string, int64_t>>& out) {
    out.push_back({"begin", Time::frameCount()});
    co_await NextFrame();
    out.push_back({"frame", Time::frameCount()});
    co_await WaitSeconds(0.5);
    out.push_back({"game", Time::frameCount()});
    co_await WaitRealSeconds(0.5);
    out.push_back({"real", Time::frameCount()});
}

TEST(Routines, StepsResumeOnTheRightFrames) {
    engine::testing::World world;
    world.RunFrames(1);  // frame 1
    std::vector<std::pair<std::string, int64_t>> out;
    auto* owner = GameObject::Create("O")->AddComponent<Owner>();
    owner->StartRoutine(Steps(out));
    ASSERT_EQ(out.size(), 1u);  // ran to its first wait at once
    EXPECT_EQ(out[0].second, 1);
    world.RunFrames(1);  // frame 2
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1].second, 2);
    // 0.5 s at 1/60 s frames: 30 frames later is exactly 0.5 s (with float slack, 30 or 31).
    world.RunFrames(40);
    ASSERT_GE(out.size(), 3u);
    EXPECT_GE(out[2].second, 32);
    EXPECT_LE(out[2].second, 33);
    world.RunFrames(40);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(world.runtime().RoutineCount(), 0u);
}

TEST(Routines, GameTimeWaitsStopWhenPausedButRealTimeWaitsDoNot) {
    engine::testing::World world;
    int game = 0, real = 0;
    // The lambda takes the counter as a parameter because parameters are kept in the coroutine
    // frame, while captures would live in the temporary closure, which is gone after this
    // statement, before the first resume.
    world.runtime().StartRoutine([](int& n) -> Routine {
        co_await WaitSeconds(1.0);
        ++n;
    }(game));
    world.runtime().StartRoutine([](int& n) -> Routine {
        co_await WaitRealSeconds(1.0);
        ++n;
    }(real));
    world.clock().SetTimeScale(0);
    world.Advance(2.0);
    EXPECT_EQ(game, 0);
    EXPECT_EQ(real, 1);
    world.clock().SetTimeScale(1);
    // The two seconds at scale 0 added nothing to the game wait, so it still needs its whole
    // second; the extra 0.05 s covers frame rounding.
    world.Advance(1.05);
    EXPECT_EQ(game, 1);
}

TEST(Routines, WaitWhileAndNestedRoutines) {
    engine::testing::World world;
    bool busy = true;
    std::vector<std::string> log;
    auto child = [](std::vector<std::string>& l) -> Routine {
        l.push_back("child start");
        // Counted from the frame that starts the child: it starts in the 4th frame, still waits in
        // the 5th and ends in the 6th, where the parent goes on within the same frame.
        co_await NextFrame(2);
        l.push_back("child end");
    };
    world.runtime().StartRoutine([](bool& b, std::vector<std::string>& l, auto child) -> Routine {
        co_await WaitWhile([&] { return b; });
        l.push_back("released");
        co_await child(l);
        l.push_back("after child");
    }(busy, log, child));
    world.RunFrames(3);
    EXPECT_TRUE(log.empty());
    busy = false;
    world.RunFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"released", "child start"}));
    world.RunFrames(1);
    EXPECT_EQ(log.size(), 2u);
    world.RunFrames(1);
    EXPECT_EQ(log,
              (std::vector<std::string>{"released", "child start", "child end", "after child"}));
}

TEST(Routines, StopByIdAndStopWithOwner) {
    engine::testing::World world;
    int ticks = 0;
    auto ticker = [](int& n) -> Routine {
        for (;;) {
            ++n;
            co_await NextFrame();
        }
    };
    RoutineId id = world.runtime().StartRoutine(ticker(ticks));
    world.RunFrames(2);
    // One tick ran inside StartRoutine and one in each of the two frames.
    EXPECT_EQ(ticks, 3);
    world.runtime().StopRoutine(id);
    world.RunFrames(2);
    EXPECT_EQ(ticks, 3);

    GameObject* go = GameObject::Create("O");
    auto* owner = go->AddComponent<Owner>();
    int owned = 0;
    owner->StartRoutine(ticker(owned));
    world.RunFrames(1);
    EXPECT_EQ(owned, 2);
    go->SetActive(false);  // deactivation stops the owner's routines
    world.RunFrames(2);
    EXPECT_EQ(owned, 2);
    go->SetActive(true);
    // Counts 3 at once, then 4 in the first frame after Destroy: the object goes only after that
    // frame's routines have run, and the count stops there.
    owner->StartRoutine(ticker(owned));
    Destroy(go);
    world.RunFrames(3);
    EXPECT_EQ(owned, 4);
    EXPECT_EQ(world.runtime().RoutineCount(), 0u);
}

TEST(Routines, AThrowingRoutineIsLoggedAndEnds) {
    engine::testing::World world;
    engine::log::Capture cap;
    world.runtime().StartRoutine([]() -> Routine {
        co_await NextFrame();
        throw std::runtime_error("boom");
    }());
    world.RunFrames(2);
    EXPECT_TRUE(cap.Contains("boom"));
    EXPECT_EQ(world.runtime().RoutineCount(), 0u);
}

}  // namespace
