/*
 * Checks the static layer that moves work between worker threads, the main thread and engine
 * routines. The test thread plays the main thread, so work queued for it by a worker stays pending
 * until the test runs frames on its world. That layer's state is process-wide: it is initialised
 * after a world exists, and a test that changes the stepping mode or disposes it has to leave it
 * usable for the next one. Outcomes are read from the returned async results as a value, an error
 * or a cancellation.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "AsyncTestUtil.h"
#include "engine/core/GameObject.h"
#include "framework/async/AsyncResultAwaiter.h"
#include "framework/async/Exceptions.h"
#include "framework/async/Executors.h"
#include "framework/async/MainLoopExecutor.h"
#include "framework/async/MainThreadExecutor.h"

using namespace async;
using async::testing::kBoundedWait;
using async::testing::PumpUntil;

namespace {

class ExecutorsTest : public ::testing::Test {
protected:
    void SetUp() override { Executors::Initialize(); }
    // The setting is static and outlives the fixture, so without this reset the fixed-step test
    // would change when later tests get their main-thread work.
    void TearDown() override { Executors::SetUseFixedStep(false); }

    // Runs `job` on a worker and waits (bounded) until it has returned.
    void OnWorker(std::function<void()> job) {
        // The wait blocks the main thread without running frames. A job that itself waits for the
        // main thread would therefore hang until the bound expires, so such jobs are started with
        // RunAsync directly.
        auto r = Executors::RunAsync(std::move(job));
        r->Synchronized().WaitForResult(std::chrono::milliseconds(kBoundedWait));
    }

    engine::testing::World world;
};

TEST_F(ExecutorsTest, MainThreadWorkRunsAtOnceOrInTheNextPass) {
    bool inline_ran = false;
    MainLoopExecutor service;
    // The caller is already on the main thread, so the work runs inside the call and needs no
    // frame.
    service.RunOnMainThread([&] { inline_ran = true; });
    EXPECT_TRUE(inline_ran);

    std::vector<std::string> order;
    bool onMain = false;
    OnWorker([&] {
        EXPECT_FALSE(Executors::IsMainThread());
        Executors::RunOnMainThread([&] {
            order.push_back("a");
            onMain = Executors::IsMainThread();
            // Runs inline because the caller is on the main thread by now, which puts its entry
            // ahead of "b" although "b" was queued by the worker.
            Executors::RunOnMainThread([&] { order.push_back("inline from a"); });
            // Queued from inside a pass through the worker path: runs a frame later.
            Executors::Executor()->Execute({[&] { order.push_back("later"); }, {}, nullptr});
        });
        // Sits between two good items on purpose: its exception must neither escape the frame nor
        // keep "b" from running in the same pass.
        Executors::RunOnMainThread([] { throw std::runtime_error("fails"); });
        Executors::RunOnMainThread([&] { order.push_back("b"); });
    });
    EXPECT_TRUE(order.empty());
    world.RunFrames(1);
    EXPECT_TRUE(onMain);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "inline from a", "b"}));
    world.RunFrames(1);
    EXPECT_EQ(order.back(), "later");
}

TEST_F(ExecutorsTest, BlockingRunOnMainThreadWaitsForThePassAndRethrows) {
    std::atomic<bool> ran{false};
    auto ok = Executors::RunAsync([&] {
        // The final true makes the worker wait until the main thread has run the work, so ran is
        // already set when it is returned on the next line.
        Executors::RunOnMainThread([&] { ran = true; }, true);
        return ran.load();
    });
    // The exception travels twice: from the main thread into the blocked worker call, then out of
    // the job into the result.
    auto bad = Executors::RunAsync(
        [] { Executors::RunOnMainThread([] { throw std::invalid_argument("nope"); }, true); });
    ASSERT_TRUE(PumpUntil(world, [&] { return ok->IsDone() && bad->IsDone(); }));
    EXPECT_TRUE(ok->Result());
    EXPECT_THROW(std::rethrow_exception(bad->Exception()), std::invalid_argument);
    // On the main thread a blocking call runs at once rather than deadlocking.
    bool here = false;
    Executors::RunOnMainThread([&] { here = true; }, true);
    EXPECT_TRUE(here);
}

TEST_F(ExecutorsTest, RoutineOutcomes) {
    // Untyped: ends with no value.
    int steps = 0;
    auto plain = Executors::RunOnRoutine([&]() -> engine::Routine {
        ++steps;
        co_await engine::NextFrame();
        ++steps;
    });
    // The routine runs in place up to its first co_await, so steps is 1 before any frame and 2
    // after the next one.
    EXPECT_EQ(steps, 1);
    EXPECT_NE(plain->RoutineInstance(), 0u);
    world.RunFrames(1);
    EXPECT_TRUE(plain->IsDone());
    EXPECT_FALSE(plain->Exception());

    // Typed: a value, a missing value, an error.
    auto valued = Executors::RunOnRoutine([](std::shared_ptr<IPromise<int>> p) -> engine::Routine {
        co_await engine::NextFrame();
        p->SetResult(7);
    });
    // Finishing without SetResult counts as an error for a typed routine, whereas the untyped one
    // above ends normally.
    auto missing = Executors::RunOnRoutine(
        [](std::shared_ptr<IPromise<int>>) -> engine::Routine { co_await engine::NextFrame(); });
    auto failing = Executors::RunOnRoutine([](std::shared_ptr<IPromise<int>>) -> engine::Routine {
        co_await engine::NextFrame();
        throw std::runtime_error("broke");
    });
    world.RunFrames(2);
    EXPECT_EQ(valued->Result(), 7);
    EXPECT_EQ(ErrorMessage(missing->Exception()), "No value given the Result");
    EXPECT_EQ(ErrorMessage(failing->Exception()), "broke");
}

TEST_F(ExecutorsTest, NestedRoutinesRunInPlaceAndCaptureSurvives) {
    // The counter is passed as a parameter because a coroutine copies its parameters into its own
    // frame, while captures stay in the closure object.
    auto child = [](int* counter) -> engine::Routine {
        co_await engine::WaitSeconds(0.1);
        ++*counter;
    };
    std::string name = "HomePage";
    int children = 0;
    std::vector<float> progress;
    // Captures live in the closure, not in the coroutine frame, so the executor has to keep the
    // closure alive until the routine ends. Here name is last read after two waits, when this call
    // has long returned.
    auto r = Executors::RunOnRoutine(
        [name, child,
         &children](std::shared_ptr<IProgressPromise<float, std::string>> p) -> engine::Routine {
            co_await child(&children);
            p->UpdateProgress(0.5f);
            co_await child(&children);
            p->UpdateProgress(1.0f);
            p->SetResult("loaded " + name);  // reads a capture long after the call returned
        });
    // Registering after the start loses nothing: the routine is suspended in its first wait and
    // reports 0.5 only after that.
    r->Callbackable().OnProgressCallback([&](const float& f) { progress.push_back(f); });
    // The two waits of 0.1 s need about 0.2 s plus frame rounding, so 0.5 s leaves room to finish.
    world.Advance(0.5);
    ASSERT_TRUE(r->IsDone());
    EXPECT_EQ(children, 2);
    EXPECT_EQ(r->Result(), "loaded HomePage");
    EXPECT_EQ(progress, (std::vector<float>{0.5f, 1.0f}));
}

TEST_F(ExecutorsTest, CancelAndStopEndTheRoutine) {
    int steps = 0;
    auto loop = [&steps]() -> engine::Routine {
        for (;;) {
            ++steps;
            co_await engine::NextFrame();
        }
    };
    // The loop has no exit of its own, so it ends only through Cancel here and StopRoutine below.
    auto cancelled = Executors::RunOnRoutine(loop);
    world.RunFrames(2);
    int before = steps;
    EXPECT_TRUE(cancelled->Cancel());
    world.RunFrames(3);
    // Compares with a snapshot, so the test shows that no further step is taken without relying on
    // how many ran before.
    EXPECT_EQ(steps, before);
    EXPECT_TRUE(cancelled->IsCancelled());

    steps = 0;
    auto stopped = Executors::RunOnRoutine(loop);
    world.RunFrames(1);
    // Stopping by routine id also completes the result, without an exception. The first run and
    // one frame give 2 steps, and the check allows one more.
    Executors::StopRoutine(stopped->RoutineInstance());
    world.RunFrames(2);
    EXPECT_TRUE(stopped->IsDone());
    EXPECT_FALSE(stopped->Exception());
    EXPECT_LE(steps, 3);
}

TEST_F(ExecutorsTest, RoutinesFromWorkersStartInTheNextPass) {
    std::shared_ptr<IAsyncResult<>> r;
    std::atomic<bool> started{false};
    OnWorker([&] {
        // A worker can't start the routine in place, so the body is queued; the result object is
        // still returned to the worker at once.
        r = Executors::RunOnRoutine([&]() -> engine::Routine {
            started = true;
            co_return;
        });
        Executors::RunOnRoutineNoReturn([&]() -> engine::Routine { co_return; });
    });
    EXPECT_FALSE(started);
    world.RunFrames(1);
    EXPECT_TRUE(started);
    EXPECT_TRUE(r->IsDone());
}

TEST_F(ExecutorsTest, RunAsyncForms) {
    // The callable's shape decides the outcome: a return value becomes the result, an exception
    // becomes the error, and a promise parameter leaves completion to the job.
    auto value = Executors::RunAsync([] { return std::string("w"); });
    auto fails = Executors::RunAsync([]() -> int { throw std::runtime_error("x"); });
    auto promised = Executors::RunAsync([](std::shared_ptr<IProgressPromise<int, int>> p) {
        p->UpdateProgress(50);
        p->SetResult(5);
    });
    // Blocking the main thread is fine here because none of these jobs needs it.
    EXPECT_EQ(value->Synchronized().WaitForResult(10000), "w");
    EXPECT_THROW(fails->Synchronized().WaitForResult(10000), std::runtime_error);
    EXPECT_EQ(promised->Synchronized().WaitForResult(10000), 5);
    EXPECT_EQ(promised->Progress(), 50);
    std::atomic<bool> ran{false};
    auto marker = std::make_shared<AsyncResult<>>();
    // This form returns nothing to wait on, so the job signals through marker. It is captured by
    // value to share ownership, and ran is set first so that it is visible once the wait ends.
    Executors::RunAsyncNoReturn([&, marker] {
        ran = true;
        marker->SetResult();
    });
    marker->Synchronized().WaitForResult(10000);
    EXPECT_TRUE(ran);
}

TEST_F(ExecutorsTest, WaitWhileOnlyOnTheMainThread) {
    bool flag = true, done = false;
    Executors::RunOnRoutineNoReturn([&]() -> engine::Routine {
        // The condition is tested again as frames run, so the routine resumes in the first frame
        // after flag turns false.
        co_await Executors::WaitWhile([&] { return flag; });
        done = true;
    });
    world.RunFrames(2);
    EXPECT_FALSE(done);
    flag = false;
    world.RunFrames(1);
    EXPECT_TRUE(done);
    // Off the main thread the call itself throws, and the exception reaches the test through the
    // async result.
    auto off = Executors::RunAsync([] { Executors::WaitWhile([] { return true; }); });
    EXPECT_THROW(off->Synchronized().WaitForResult(10000), AsyncException);
}

TEST_F(ExecutorsTest, FixedStepPasses) {
    Executors::SetUseFixedStep(true);
    std::atomic<int> ran{0};
    OnWorker([&] { Executors::RunOnMainThread([&] { ++ran; }); });
    world.RunFrames(1);  // 1/60 s: no fixed step of 0.02 s yet
    EXPECT_EQ(ran, 0);
    // Two frames make about 33 ms, which passes the first 20 ms step, so the queue is drained
    // once.
    world.RunFrames(1);
    EXPECT_EQ(ran, 1);
}

TEST_F(ExecutorsTest, DisposeStopsTheRunners) {
    Executors::Dispose();
    bool ran = false;
    // After Dispose even a call from the main thread, which would otherwise run inline, drops its
    // work. A routine isn't started either, but its result comes back completed with an error, so
    // a waiter isn't left hanging.
    Executors::RunOnMainThread([&] { ran = true; });
    auto r = Executors::RunOnRoutine([&]() -> engine::Routine {
        ran = true;
        co_return;
    });
    EXPECT_FALSE(ran);
    EXPECT_TRUE(r->IsDone());
    EXPECT_TRUE(r->Exception());
    // Shows that the layer can be started again after disposal, and restores it within the same
    // world.
    Executors::Initialize();
    Executors::RunOnMainThread([&] { ran = true; });
    EXPECT_TRUE(ran);
}

// A worker blocked on the main thread is released with an error when the executor's runtime
// goes away, instead of waiting forever.
TEST(ExecutorsLifetimeTest, BlockedWorkerIsReleasedWhenTheRuntimeEnds) {
    // Held by pointer, outside the fixture, so that the test can destroy the world while a worker
    // is still blocked.
    auto world = std::make_unique<engine::testing::World>();
    Executors::Initialize();
    MainThreadExecutor* executor = Executors::Executor();
    ASSERT_NE(executor, nullptr);
    auto blocked = Executors::RunAsync([] { Executors::RunOnMainThread([] {}, true); });
    auto deadline = std::chrono::steady_clock::now() + kBoundedWait;
    // Waits until the worker has really queued its work. Destroying the world earlier would test a
    // call made after disposal instead of the release of a blocked one. No frames are run, so the
    // work stays pending.
    while (!executor->HasPendingWork() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_TRUE(executor->HasPendingWork());
    world.reset();
    try {
        blocked->Synchronized().WaitForResult(std::chrono::milliseconds(kBoundedWait));
        FAIL() << "no error";
    } catch (const AsyncException& e) {
        EXPECT_STREQ(e.what(), "The main-thread executor has been disposed.");
    }
}

}  // namespace
