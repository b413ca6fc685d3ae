/*
 * Runs tweens and sequences on a simulated world whose frames advance by a fixed step, so that
 * each expected value and callback time can be worked out by hand. A test makes a tween, advances
 * the world and reads the target, the handle or flags set by callbacks. Callbacks, getters and
 * setters capture locals by reference, so those locals must outlive the frames in which the tween
 * plays. Several tests run more than one scenario in the same world, where tweens left over from
 * an earlier part keep playing and count towards ActiveCount until they end or are killed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/testing/World.h"
#include "engine/tweening/Tweens.h"

using namespace engine;
namespace tw = engine::tweening;

namespace {

void ExpectVec(Vec3 a, Vec3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

double Now() {
    return Runtime::Get().clock().time();
}

// Made between frames at 60 frames a second, something due `due` seconds later happens in the
// first frame at or after that time (and never before the first frame).
double FrameOf(double due) {
    // The small subtraction absorbs rounding: a product a hair above 12 must still give frame 12,
    // not 13. For 0.05 seconds the result is 3/60.
    return std::max(1.0, std::ceil(due * 60 - 1e-6)) / 60;
}

}  // namespace

TEST(Tween, CompletesOnTheFirstFrameAtOrAfterItsDuration) {
    struct Case {
        double frame;
        float duration;
        // The duration divided by the frame length, rounded up: with 0.3 second frames a one
        // second tween is at 0.9 after three frames, so it completes on the fourth.
        int frames;  // frames after the one the tween was made in
    } cases[] = {{1.0 / 60, 1.0f, 60},
                 {1.0 / 30, 0.5f, 15},
                 {0.1, 1.0f, 10},
                 {0.3, 1.0f, 4},
                 {1.0 / 60, 0.2f, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "frame " << c.frame << " duration " << c.duration);
        engine::testing::World world({.frameSeconds = c.frame});
        GameObject* go = GameObject::Create("Mover");
        go->transform()->SetPosition({0, 0, 0});
        // `frame` lives outside the loop because the callback reads it by reference when it fires;
        // -1 means not completed yet.
        int completedAt = -1, frame = 0;
        tw::Move(go->transform(), {8, 0, 0}, c.duration).OnComplete([&] { completedAt = frame; });
        // Two spare frames let a late completion show up as a wrong number, while a tween that
        // never completes still ends the loop.
        for (frame = 1; frame <= c.frames + 2 && completedAt < 0; ++frame) {
            world.RunFrames(1);
            if (frame < c.frames) {
                EXPECT_LT(go->transform()->position().x, 8.0f);
            }
        }
        EXPECT_EQ(completedAt, c.frames);
        // Zero tolerance: the final step must write the end value itself, not an interpolation
        // close to it.
        ExpectVec(go->transform()->position(), {8, 0, 0}, 0);
        EXPECT_EQ(tw::ActiveCount(), 0);
    }
}

// The start value is read when the delay runs out, not when the tween is made. The object is moved
// to 4 halfway through the delay, so the tween covers 4 to 10; a start captured early would give 5
// instead of 7 at the midpoint.
TEST(Tween, StartsFromWhereTheTargetIsWhenTheDelayEnds) {
    engine::testing::World world;
    GameObject* go = GameObject::Create("Mover");
    bool started = false;
    auto t = tw::MoveLocal(go->transform(), {0, 10, 0}, 1.0f)
                 .SetDelay(0.5f)
                 .SetEase(tw::Ease::Linear)
                 .OnStart([&] { started = true; });
    world.Advance(0.25);
    EXPECT_FALSE(started);
    go->transform()->SetLocalPosition({0, 4, 0});  // moved during the delay
    world.Advance(0.25);
    EXPECT_TRUE(started);
    world.Advance(0.5);
    EXPECT_NEAR(go->transform()->localPosition().y, 7.0f, 1e-3f);  // halfway from 4 to 10
    EXPECT_TRUE(t.IsPlaying());
    world.Advance(0.5);
    EXPECT_FALSE(t.IsActive());
    EXPECT_FLOAT_EQ(go->transform()->localPosition().y, 10.0f);
}

TEST(Tween, EasingCurves) {
    using tw::Ease;
    // Relies on the enum values being contiguous from 0; an ease placed after InOutBounce would
    // not be covered.
    for (int e = 0; e <= static_cast<int>(Ease::InOutBounce); ++e) {
        EXPECT_NEAR(tw::Evaluate(static_cast<Ease>(e), 0), 0, 1e-5) << e;
        EXPECT_NEAR(tw::Evaluate(static_cast<Ease>(e), 1), 1, 1e-5) << e;
    }
    // By hand at one half: OutCubic is 1 - 0.5^3, InQuint is 0.5^5 and OutQuad is 1 - 0.5^2.
    // OutBack overshoots its target before settling, hence a value above 1.
    EXPECT_FLOAT_EQ(tw::Evaluate(Ease::OutCubic, 0.5f), 0.875f);
    EXPECT_FLOAT_EQ(tw::Evaluate(Ease::InQuint, 0.5f), 1.0f / 32);
    EXPECT_FLOAT_EQ(tw::Evaluate(Ease::OutQuad, 0.5f), 0.75f);
    EXPECT_GT(tw::Evaluate(Ease::OutBack, 0.7f), 1.0f);

    // The default ease is OutQuad.
    engine::testing::World world({.frameSeconds = 0.1});
    float v = 0;
    tw::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f);
    // Five frames of 0.1 are half the duration, where OutQuad gives 0.75 and a linear ease would
    // give 0.5.
    world.RunFrames(5);
    EXPECT_NEAR(v, 0.75f, 1e-5f);
}

TEST(Sequence, IntervalInsertAndCallbackFireAtTheirTimes) {
    engine::testing::World world;
    GameObject* go = GameObject::Create("Star");
    std::vector<std::pair<std::string, double>> log;
    double t0 = Now();
    // Builds a callback that logs its label and the time since t0. The label and t0 are copied
    // because the returned lambda outlives this call; the log is shared by reference.
    auto at = [&](const char* what) {
        return [&log, what, t0] { log.emplace_back(what, Now() - t0); };
    };
    tw::Sequence s = tw::NewSequence();
    s.AppendInterval(0.5f);
    s.AppendCallback(at("callback"));
    // Starts at 0.2 and lasts 0.4, so it ends at 0.6, past the appended 0.5 interval, and thereby
    // stretches the whole sequence to 0.6.
    s.Insert(0.2f, tw::Move(go->transform(), {1, 0, 0}, 0.4f)
                       .OnStart(at("move start"))
                       .OnComplete(at("move end")));
    // Added last but due first: the position on the timeline decides the firing order, not the
    // order of the calls.
    s.InsertCallback(0.05f, at("early"));
    s.OnStart(at("start")).OnComplete(at("complete"));
    EXPECT_EQ(tw::ActiveCount(), 1);  // the move plays inside the sequence only
    world.Advance(1.0);

    // Listed in firing order, which the loop checks entry by entry. The last two share frame 36,
    // and there the inner move must report its end before the sequence reports its own.
    struct Want {
        const char* what;
        double due;
    } want[] = {{"start", 0},      {"early", 0.05},   {"move start", 0.2},
                {"callback", 0.5}, {"move end", 0.6}, {"complete", 0.6}};
    ASSERT_EQ(log.size(), std::size(want));
    for (size_t i = 0; i < log.size(); ++i) {
        SCOPED_TRACE(want[i].what);
        EXPECT_EQ(log[i].first, want[i].what);
        EXPECT_NEAR(log[i].second, FrameOf(want[i].due), 1e-6);
    }
    ExpectVec(go->transform()->position(), {1, 0, 0});
}

TEST(Sequence, RestartLoopsRunCallbacksAgainAndRewindTweens) {
    engine::testing::World world;
    std::vector<double> ticks;
    double t0 = Now();
    auto loop = tw::NewSequence();
    // A loop count of -1 repeats until Kill, so this sequence goes on ticking through the next two
    // parts.
    loop.AppendCallback([&] { ticks.push_back(Now() - t0); }).AppendInterval(1.0f).SetLoops(-1);
    world.Advance(3.5);
    ASSERT_EQ(ticks.size(), 4u);  // 0, 1, 2, 3: the first tick in the first frame
    for (size_t i = 0; i < ticks.size(); ++i)
        EXPECT_NEAR(ticks[i], FrameOf(static_cast<double>(i)), 1e-6);

    // Made during a frame (before the tweening pass), the first tick lands in that frame.
    std::vector<int64_t> tickFrames;
    tw::Sequence inFrame;
    auto hook = world.runtime().AddHook(FramePhase::Input, [&] {
        // The hook runs every frame, but the sequence must be made once; a handle that already has
        // a core means that has happened.
        if (inFrame.core())
            return;
        inFrame = tw::NewSequence();
        inFrame.AppendCallback([&] { tickFrames.push_back(world.clock().frameCount()); })
            .AppendInterval(0.5f)
            .SetLoops(-1);
    });
    // The hook first runs in the coming frame, whose count is one higher than now. Of the 31
    // frames, the first holds the opening tick and the thirtieth after it, 0.5 seconds on, the
    // second.
    int64_t made = world.clock().frameCount() + 1;
    world.RunFrames(31);
    // The hook and the sequence's callback refer to locals of this test, and the world keeps
    // running below, so both are ended here.
    world.runtime().RemoveHook(hook);
    inFrame.Kill();
    EXPECT_EQ(tickFrames, (std::vector<int64_t>{made, made + 30}));

    // A looping local path: the hand slides from L + (10, 10, 0) back to L, once a second.
    GameObject* hand = GameObject::Create("Hand");
    Vec3 L{5, 5, 0};
    hand->transform()->SetLocalPosition(L);
    // The path begins at the hand's current position L, giving two equal legs of half a second:
    // out to the first point, then back. At 0.25 seconds the hand is therefore halfway out, and at
    // 0.5 at the far point.
    auto path = tw::PathLocal(hand->transform(), {L + Vec3(10, 10, 0), L}, 1.0f,
                              tw::PathType::Linear, tw::PathMode::Full3D, 10)
                    .SetEase(tw::Ease::Linear)
                    .SetLoops(-1, tw::LoopType::Restart);
    engine::testing::World* w = &world;
    w->Advance(0.25);
    ExpectVec(hand->transform()->localPosition(), L + Vec3(5, 5, 0), 1e-3f);
    w->Advance(0.25);
    ExpectVec(hand->transform()->localPosition(), L + Vec3(10, 10, 0), 1e-3f);
    w->Advance(0.5 + 0.25);  // a loop later, a quarter in again
    ExpectVec(hand->transform()->localPosition(), L + Vec3(5, 5, 0), 1e-3f);
    EXPECT_EQ(path.CompletedLoops(), 1);
    // Both loops are endless, so the count below reaches zero only after they are killed.
    path.Kill();
    loop.Kill();
    EXPECT_EQ(tw::ActiveCount(), 0);

    // A restarted sequence puts its tween back to the start value each loop.
    GameObject* box = GameObject::Create("Box");
    int steps = 0;
    auto seq = tw::NewSequence();
    seq.Append(tw::MoveLocal(box->transform(), {2, 0, 0}, 0.5f).SetEase(tw::Ease::Linear))
        .SetLoops(3)
        .OnStepComplete([&] { ++steps; });
    // Loops last 0.5 seconds, so 0.75 is the middle of the second one: x is 1 only if the box went
    // back to 0 first. The next advance passes the end at 1.5, and the last loop counts as a step
    // too.
    world.Advance(0.75);
    EXPECT_NEAR(box->transform()->localPosition().x, 1.0f, 1e-3f);
    world.Advance(1.0);
    EXPECT_EQ(steps, 3);
    EXPECT_FALSE(seq.IsActive());
    EXPECT_FLOAT_EQ(box->transform()->localPosition().x, 2.0f);
}

TEST(Tween, PauseAndPlayKeepTheElapsedTime) {
    engine::testing::World world;
    float v = 0;
    bool done = false;
    auto t = tw::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f)
                 .SetEase(tw::Ease::Linear)
                 .OnComplete([&] { done = true; });
    world.Advance(0.5);
    t.Pause();
    EXPECT_FALSE(t.IsPlaying());
    float held = v;
    world.Advance(2.0);
    EXPECT_FLOAT_EQ(v, held);
    EXPECT_NEAR(t.Elapsed(), 0.5f, 1e-5f);
    t.Play();
    // Stops one frame short of the remaining half second. Had the two paused seconds counted, the
    // tween would already be done here.
    world.Advance(0.5 - 1.0 / 60);
    EXPECT_FALSE(done);
    world.RunFrames(1);
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(v, 1.0f);

    // A paused sequence holds its callbacks back.
    int calls = 0;
    auto s = tw::NewSequence();
    s.AppendInterval(0.5f).AppendCallback([&] { ++calls; });
    world.Advance(0.25);
    s.Pause();
    world.Advance(1.0);
    EXPECT_EQ(calls, 0);
    s.Play();
    // A quarter second before the pause and one after it add up to the 0.5 interval, so the
    // callback is due exactly now.
    world.Advance(0.25);
    EXPECT_EQ(calls, 1);
}

TEST(Tween, TweensDieWithTheirTargetAndCanBeKilledByTarget) {
    engine::testing::World world;
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    bool aDone = false, bDone = false, killed = false;
    tw::Move(a->transform(), {1, 1, 1}, 1.0f).OnComplete([&] { aDone = true; }).OnKill([&] {
        killed = true;
    });
    tw::RotateLocal(a->transform(), Vec3(0, 90, 0), 1.0f);
    auto bt = tw::Move(b->transform(), {1, 1, 1}, 1.0f).OnComplete([&] { bDone = true; });
    world.Advance(0.5);
    // Both the move and the rotation are counted. A plain kill fires OnKill but not OnComplete,
    // which is why `aDone` is still false at the end, and the tween on `b` is left alone.
    EXPECT_EQ(tw::Kill(a), 2);  // the node finds its transform's tweens
    EXPECT_TRUE(killed);
    EXPECT_TRUE(bt.IsActive());

    // A destroyed target's tween dies quietly; a sequence holding one carries on.
    GameObject* c = GameObject::Create("C");
    bool cDone = false, seqDone = false;
    auto s = tw::NewSequence();
    s.Append(tw::Move(c->transform(), {1, 0, 0}, 0.5f).OnComplete([&] { cDone = true; }));
    s.AppendInterval(0.2f).OnComplete([&] { seqDone = true; });
    world.Advance(0.1);
    // Both pointers dangle from here on; only the handle `bt` and the flags may be read. The
    // advance that follows runs past the sequence's 0.7 seconds and past the time when the move of
    // `b` would have completed.
    DestroyImmediate(b);
    DestroyImmediate(c);
    world.Advance(1.0);
    EXPECT_FALSE(bDone);
    EXPECT_FALSE(bt.IsActive());
    EXPECT_FALSE(cDone);
    EXPECT_TRUE(seqDone);
    EXPECT_FALSE(aDone);
    EXPECT_EQ(tw::ActiveCount(), 0);

    // Kill with complete jumps to the end first.
    GameObject* d = GameObject::Create("D");
    bool dDone = false;
    tw::ScaleLocal(d->transform(), 3.0f, 5.0f).OnComplete([&] { dDone = true; });
    world.RunFrames(1);
    // Only one frame of five seconds has played, so a scale of 3 can come only from the jump to
    // the end.
    EXPECT_EQ(tw::Kill(d->transform(), true), 1);
    EXPECT_TRUE(dDone);
    ExpectVec(d->transform()->localScale(), {3, 3, 3});
}

TEST(Tween, ShakesRotationsLoopsAndRealTime) {
    engine::testing::World world;
    // Shakes stay within their strength, end where they began, and repeat with the seed.
    auto shake = [&](uint32_t seed) {
        // Reseeding before each shake is what makes the two runs comparable; without it the second
        // would continue the random series of the first.
        tw::SetRandomSeed(seed);
        GameObject* go = GameObject::Create("Shaken");
        go->transform()->SetLocalPosition({1, 2, 3});
        tw::ShakePosition(go->transform(), 0.2f, 3.0f, 10, 90);
        std::vector<Vec3> seen;
        // The shake lasts 12 frames at 60 a second; the two extra ones show that the object stays
        // at its starting position afterwards.
        for (int i = 0; i < 14; ++i) {
            world.RunFrames(1);
            Vec3 off = go->transform()->localPosition() - Vec3(1, 2, 3);
            EXPECT_LE(std::abs(off.x), 3.0f + 1e-4f);
            EXPECT_LE(std::abs(off.y), 3.0f + 1e-4f);
            seen.push_back(off);
        }
        ExpectVec(go->transform()->localPosition(), {1, 2, 3});
        return seen;
    };
    auto first = shake(5), again = shake(5);
    ASSERT_EQ(first.size(), again.size());
    float moved = 0;
    for (size_t i = 0; i < first.size(); ++i) {
        ExpectVec(first[i], again[i]);
        moved = std::max(moved, glm::length(first[i]));
    }
    // Guards against a shake that does nothing, which would pass the other checks.
    EXPECT_GT(moved, 0.5f);

    // Fast takes the short way from 350 to 10 degrees; FastBeyond360 runs the angle through 180.
    GameObject* r = GameObject::Create("Rotor");
    r->transform()->SetLocalEulerAngles({0, 350, 0});
    tw::RotateLocal(r->transform(), Vec3(0, 10, 0), 1.0f).SetEase(tw::Ease::Linear);
    world.Advance(0.5);
    // The midpoint of 350 to 370 is 360, which may read back as slightly under 360 or slightly
    // over 0; DeltaAngle treats both as close to 0.
    EXPECT_NEAR(std::abs(math::DeltaAngle(0, r->transform()->localEulerAngles().y)), 0.0f, 0.1f);
    world.Advance(0.5);
    r->transform()->SetLocalEulerAngles({0, 350, 0});
    tw::RotateLocal(r->transform(), Vec3(0, 10, 0), 1.0f, tw::RotateMode::FastBeyond360)
        .SetEase(tw::Ease::Linear);
    world.Advance(0.5);
    EXPECT_NEAR(r->transform()->localEulerAngles().y, 180.0f, 0.1f);
    // Lets the rotation finish before the next part.
    world.Advance(0.5);

    // Yoyo runs back, Incremental adds up.
    float yo = 0, inc = 0;
    tw::To([&] { return yo; }, [&](float v) { yo = v; }, 1.0f, 1.0f)
        .SetEase(tw::Ease::Linear)
        .SetLoops(2, tw::LoopType::Yoyo);
    tw::To([&] { return inc; }, [&](float v) { inc = v; }, 1.0f, 1.0f)
        .SetEase(tw::Ease::Linear)
        .SetLoops(3, tw::LoopType::Incremental);
    // At 1.5 seconds Yoyo is halfway back, at 0.5, while Incremental has added half a step to its
    // first full one. The next advance takes the total to 3.1, past the end of both, leaving Yoyo
    // at its start and Incremental at three steps.
    world.Advance(1.5);
    EXPECT_NEAR(yo, 0.5f, 1e-4f);
    EXPECT_NEAR(inc, 1.5f, 1e-4f);
    world.Advance(1.6);
    EXPECT_FLOAT_EQ(yo, 0.0f);
    EXPECT_FLOAT_EQ(inc, 3.0f);

    // With the game clock stopped only real-time tweens move.
    world.clock().SetTimeScale(0);
    float game = 0, real = 0;
    tw::FromTo(0, 1, 0.5f, [&](float v) { game = v; });
    tw::FromTo(0, 1, 0.5f, [&](float v) { real = v; }).SetUnscaledTime();
    world.Advance(1.0);
    EXPECT_FLOAT_EQ(game, 0.0f);
    EXPECT_FLOAT_EQ(real, 1.0f);
    // The fade below runs on game time, so it would not move with the scale still at 0.
    world.clock().SetTimeScale(1);

    // Colours: a fade changes only the alpha.
    Color col{0.2f, 0.4f, 0.6f, 1};
    tw::FadeTo([&] { return col; }, [&](Color c) { col = c; }, 0.0f, 0.5f);
    world.Advance(0.6);
    EXPECT_EQ(col, Color(0.2f, 0.4f, 0.6f, 0));
}
