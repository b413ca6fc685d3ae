/*
 * Pins down how an async result behaves from its creation to its end: who may complete it, when
 * callbacks run, and how errors, cancelling, progress and waiting reach the caller. One result
 * object is seen through several interfaces, typed, untyped and with progress, which share its
 * state but keep their own callbacks. Most tests complete the result on the test's own thread,
 * where callbacks have run by the time the completing call returns. The others bring in threads
 * that race, an executor's worker, or a routine that moves on as the world runs frames.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "AsyncTestUtil.h"
#include "framework/async/AsyncResultAwaiter.h"
#include "framework/async/Exceptions.h"
#include "framework/async/Executors.h"
#include "framework/async/ImmutableAsyncResult.h"
#include "framework/async/ProgressResult.h"

using namespace async;

namespace {
std::string Message(const std::exception_ptr& e) {
    return ErrorMessage(e);
}
}  // namespace

TEST(AsyncResultTest, FirstCompletionWinsAndCallbacksRunOnce) {
    auto r = std::make_shared<AsyncResult<int>>();
    int typed = 0, untyped = 0;
    r->Callbackable().OnCallback([&](IAsyncResult<int>& res) {
        ++typed;
        EXPECT_EQ(res.Result(), 5);
    });
    // The cast selects the untyped view's own Callbackable, which the typed one hides.
    static_cast<IAsyncResult<>&>(*r).Callbackable().OnCallback([&](IAsyncResult<>&) { ++untyped; });
    r->SetResult(5);
    // Later attempts to complete are ignored without an error, whether they bring a value or an
    // exception.
    r->SetResult(6);
    r->SetException("late");
    EXPECT_TRUE(r->IsDone());
    EXPECT_EQ(r->Result(), 5);
    // Through the untyped view the value arrives in a std::any and has to be cast back to its
    // exact type.
    EXPECT_EQ(std::any_cast<int>(static_cast<IAsyncResult<>&>(*r).Result()), 5);
    EXPECT_FALSE(r->Exception());
    EXPECT_EQ(typed, 1);
    EXPECT_EQ(untyped, 1);
}

TEST(AsyncResultTest, UntypedCallbacksRunBeforeTypedOnes) {
    auto r = std::make_shared<AsyncResult<int>>();
    std::vector<std::string> order;
    // The typed callback is registered first on purpose, so the order checked below cannot come
    // from the order of registration.
    r->Callbackable().OnCallback([&](IAsyncResult<int>&) { order.push_back("typed"); });
    static_cast<IAsyncResult<>&>(*r).Callbackable().OnCallback(
        [&](IAsyncResult<>&) { order.push_back("untyped"); });
    r->SetResult(1);
    EXPECT_EQ(order, (std::vector<std::string>{"untyped", "typed"}));
}

TEST(AsyncResultTest, LateCallbackRunsBeforeOnCallbackReturns) {
    auto r = std::make_shared<AsyncResult<>>();
    r->SetResult();
    bool ran = false;
    // On a finished result the callback runs at once, on the calling thread, so capturing a local
    // by reference is fine here.
    r->Callbackable().OnCallback([&](IAsyncResult<>&) { ran = true; });
    EXPECT_TRUE(ran);
    r->Callbackable().OnCallback(nullptr);  // ignored
}

TEST(AsyncResultTest, FailingCallbackDoesNotStopTheOthers) {
    auto r = std::make_shared<AsyncResult<>>();
    int second = 0;
    // What a callback throws is swallowed: it reaches neither SetResult's caller nor the result,
    // which still counts as successful.
    r->Callbackable().OnCallback([](IAsyncResult<>&) { throw std::runtime_error("boom"); });
    r->Callbackable().OnCallback([&](IAsyncResult<>&) { ++second; });
    r->SetResult();
    EXPECT_EQ(second, 1);
    EXPECT_TRUE(r->IsDone());
    EXPECT_FALSE(r->Exception());
}

TEST(AsyncResultTest, CancellationCases) {
    struct Case {
        bool cancelable;
        bool completeFirst;
        bool expectDone, expectCancelled;
    };
    // SetCancelled does nothing to a result made without the cancelable flag, which stays pending,
    // or to one already completed. Only the middle case ends up cancelled.
    for (Case c : {Case{false, false, false, false}, Case{true, false, true, true},
                   Case{true, true, true, false}}) {
        // The leading colons are needed: async has a testing namespace too, and the using
        // directive makes the bare name ambiguous.
        SCOPED_TRACE(::testing::Message()
                     << "cancelable " << c.cancelable << " completed " << c.completeFirst);
        auto r = std::make_shared<AsyncResult<>>(c.cancelable);
        if (c.completeFirst)
            r->SetResult();
        r->SetCancelled();
        EXPECT_EQ(r->IsDone(), c.expectDone);
        EXPECT_EQ(r->IsCancelled(), c.expectCancelled);
        if (c.expectCancelled) {
            // Cancelling is stored as an exception, so code that only looks for errors notices it
            // as well.
            EXPECT_THROW(std::rethrow_exception(r->Exception()), OperationCanceledException);
        }
    }
}

TEST(AsyncResultTest, CancelRules) {
    auto fixed = std::make_shared<AsyncResult<>>();
    // Cancel is stricter than SetCancelled, which quietly ignores a result that is not cancelable.
    EXPECT_THROW(fixed->Cancel(), NotSupportedException);

    auto done = std::make_shared<AsyncResult<>>(true);
    done->SetResult();
    EXPECT_FALSE(done->Cancel());
    EXPECT_FALSE(done->IsCancelled());

    auto pending = std::make_shared<AsyncResult<>>(true);
    int callbacks = 0;
    pending->Callbackable().OnCallback([&](IAsyncResult<>&) { ++callbacks; });
    // The return value tells whether this call did the cancelling, so the second call gives false.
    // Callbacks have already run when it returns.
    EXPECT_TRUE(pending->Cancel());
    EXPECT_TRUE(pending->IsCancellationRequested());
    EXPECT_TRUE(pending->IsCancelled());
    EXPECT_EQ(callbacks, 1);
    EXPECT_FALSE(pending->Cancel());
}

TEST(AsyncResultTest, ExceptionMessages) {
    struct Case {
        std::string given, expected;
    };
    for (const Case& c : {Case{"", "unknown error!"}, Case{"load failed", "load failed"}}) {
        auto r = std::make_shared<AsyncResult<>>();
        r->SetException(c.given);
        EXPECT_TRUE(r->IsDone());
        EXPECT_EQ(Message(r->Exception()), c.expected);
    }
    auto r = std::make_shared<AsyncResult<>>();
    // A null exception pointer is replaced like an empty message is, so the failed result still
    // has something to rethrow.
    r->SetException(std::exception_ptr());
    EXPECT_EQ(Message(r->Exception()), "unknown error!");
}

TEST(AsyncResultTest, WaitForResultTimesOut) {
    auto r = std::make_shared<AsyncResult<int>>();
    auto start = std::chrono::steady_clock::now();
    // A plain number means milliseconds. Timing out leaves the result pending, which is why the
    // second wait can time out too.
    EXPECT_THROW(r->Synchronized().WaitForResult(100), TimeoutException);
    // Only the lower bound is checked, because a busy machine may wake the thread late.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
    EXPECT_THROW(r->Synchronized().WaitForResult(std::chrono::milliseconds(20)), TimeoutException);
}

TEST(AsyncResultTest, WaitForResultReturnsOrRethrows) {
    auto ok = std::make_shared<AsyncResult<int>>();
    // The value may be set before or after the wait begins, and both orders must work. The lambda
    // holds its own shared pointer, and the long timeout is there only to end a hung run.
    std::thread producer([ok] { ok->SetResult(42); });
    EXPECT_EQ(ok->Synchronized().WaitForResult(10000), 42);
    EXPECT_TRUE(ok->Synchronized().WaitForDone());
    producer.join();

    auto failed = std::make_shared<AsyncResult<int>>();
    // The exception keeps its own type on the way through, from the typed and the untyped view
    // alike.
    failed->SetException(std::make_exception_ptr(std::out_of_range("gone")));
    EXPECT_THROW(failed->Synchronized().WaitForResult(), std::out_of_range);
    EXPECT_THROW(static_cast<IAsyncResult<>&>(*failed).Synchronized().WaitForResult(),
                 std::out_of_range);
}

TEST(AsyncResultTest, ImmutableResultsAreCompleteAtOnce) {
    ImmutableAsyncResult<> none;
    EXPECT_TRUE(none.IsDone());
    EXPECT_FALSE(none.Result().has_value());

    auto failed = std::make_shared<ImmutableAsyncResult<int>>(
        std::make_exception_ptr(std::runtime_error("bad")));
    EXPECT_TRUE(failed->IsDone());
    bool ran = false;
    failed->Callbackable().OnCallback(
        [&](IAsyncResult<int>& r) { ran = Message(r.Exception()) == "bad"; });
    EXPECT_TRUE(ran);
    failed->SetResult(3);
    // The value set afterwards is ignored, and reading a failed result gives the type's default,
    // 0, and does not throw.
    EXPECT_EQ(failed->Result(), 0);

    ImmutableAsyncResult<std::string> value("v");
    EXPECT_EQ(value.Result(), "v");

    ImmutableProgressResult<float, int> progress(7, 1.0f);
    EXPECT_EQ(progress.Result(), 7);
    float seen = -1;
    // Registering on a finished result hands over its last progress at once.
    progress.Callbackable().OnProgressCallback([&](const float& p) { seen = p; });
    EXPECT_FLOAT_EQ(seen, 1.0f);
}

TEST(AsyncResultTest, ProgressCallbacksUntilCompletion) {
    auto r = std::make_shared<ProgressResult<float, std::string>>();
    std::vector<float> untypedProgress, typedProgress;
    std::vector<std::string> completions;
    static_cast<IProgressResult<float>&>(*r).Callbackable().OnProgressCallback(
        [&](const float& p) { untypedProgress.push_back(p); });
    r->Callbackable().OnProgressCallback([&](const float& p) { typedProgress.push_back(p); });
    // A progress callback that throws must not stop the updates or the completion that follow.
    r->Callbackable().OnProgressCallback([](const float&) { throw std::runtime_error("x"); });
    static_cast<IAsyncResult<>&>(*r).Callbackable().OnCallback(
        [&](IAsyncResult<>&) { completions.push_back("untyped"); });
    static_cast<IProgressResult<float>&>(*r).Callbackable().OnCallback(
        [&](IProgressResult<float>&) { completions.push_back("progress"); });
    static_cast<IAsyncResult<std::string>&>(*r).Callbackable().OnCallback(
        [&](IAsyncResult<std::string>& res) { completions.push_back("typed " + res.Result()); });
    r->Callbackable().OnCallback([&](IProgressResult<float, std::string>& res) {
        completions.push_back("typed progress " + std::to_string(res.Progress()));
    });

    r->UpdateProgress(0.25f);
    r->UpdateProgress(0.5f);
    EXPECT_FLOAT_EQ(r->Progress(), 0.5f);
    r->SetResult("view");
    // An update after completion reaches no earlier callback, yet the value is stored, as the late
    // callback below sees 0.75.
    r->UpdateProgress(0.75f);  // the lists are gone
    EXPECT_EQ(untypedProgress, (std::vector<float>{0.25f, 0.5f}));
    EXPECT_EQ(typedProgress, (std::vector<float>{0.25f, 0.5f}));
    EXPECT_EQ(completions, (std::vector<std::string>{"untyped", "progress", "typed view",
                                                     "typed progress 0.500000"}));
    float late = -1;
    r->Callbackable().OnProgressCallback([&](const float& p) { late = p; });
    EXPECT_FLOAT_EQ(late, 0.75f);
}

// Several threads race to complete one result while others register callbacks: exactly one
// completion wins and every callback runs exactly once.
TEST(AsyncResultTest, ConcurrentCompletionRunsCallbacksOnce) {
    // The outcome depends on how the threads interleave, so the race is repeated to hit different
    // orders.
    for (int round = 0; round < 50; ++round) {
        auto r = std::make_shared<AsyncResult<int>>();
        constexpr int kCallbacks = 64;
        // Atomics cannot be moved, so the vector gets its final size at once.
        std::vector<std::atomic<int>> counts(kCallbacks);
        std::atomic<int> winners{0};
        std::atomic<bool> go{false};
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            // The loop variable is copied because it changes while the threads run. The rest is
            // held by reference, which is sound because the threads are joined before the round
            // ends.
            threads.emplace_back([&, t] {
                while (!go.load()) std::this_thread::yield();
                r->Callbackable().OnCallback([&winners, t](IAsyncResult<int>& res) {
                    // Each of the four callbacks sees the same final value, so only the one whose
                    // number matches it counts. If thread 2 wins, all four read 102 and just
                    // thread 2's adds one.
                    if (res.Result() == 100 + t)
                        winners.fetch_add(1);
                });
                r->SetResult(100 + t);
            });
        }
        for (int t = 0; t < 2; ++t) {
            threads.emplace_back([&, t] {
                while (!go.load()) std::this_thread::yield();
                // The two threads split the callbacks into even and odd indexes, so no index is
                // registered twice.
                for (int i = t; i < kCallbacks; i += 2)
                    r->Callbackable().OnCallback(
                        [&counts, i](IAsyncResult<int>&) { counts[i].fetch_add(1); });
            });
        }
        // The threads spin until this flag is set, so that they start close together and really
        // compete.
        go.store(true);
        for (auto& th : threads) th.join();
        ASSERT_TRUE(r->IsDone());
        EXPECT_GE(r->Result(), 100);
        EXPECT_LE(r->Result(), 103);
        for (int i = 0; i < kCallbacks; ++i) ASSERT_EQ(counts[i].load(), 1) << "callback " << i;
        // The winner's own callback saw its value; the others saw the winner's value.
        EXPECT_EQ(winners.load(), 1);
    }
}

TEST(AsyncResultTest, AwaiterContract) {
    auto r = std::make_shared<AsyncResult<int>>();
    AsyncResultAwaiter<int> awaiter(r);
    EXPECT_FALSE(awaiter.IsCompleted());
    try {
        // Asking too early is an error and does not block.
        awaiter.GetResult();
        FAIL() << "no error";
    } catch (const AsyncException& e) {
        EXPECT_STREQ(e.what(), "The task is not finished yet");
    }
    try {
        // A null continuation is refused, unlike a null callback, which Callbackable ignores.
        awaiter.OnCompleted(nullptr);
        FAIL() << "no error";
    } catch (const ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), "continuation");
    }
    bool continued = false;
    awaiter.OnCompleted([&] { continued = true; });
    r->SetResult(9);
    EXPECT_TRUE(continued);
    EXPECT_EQ(awaiter.GetResult(), 9);

    auto failed = std::make_shared<AsyncResult<int>>();
    failed->SetException(std::make_exception_ptr(std::length_error("long")));
    EXPECT_THROW(AsyncResultAwaiter<int>(failed).GetResult(), std::length_error);
}

TEST(AsyncResultTest, RoutineAwaitsResults) {
    engine::testing::World world;
    auto fromWorker = Executors::RunAsync([] { return 21 * 2; });
    auto failing = std::make_shared<AsyncResult<>>();
    int got = 0;
    std::string error;
    bool finished = false;
    // The coroutine reads its captures through this lambda object, so it is kept in a named local
    // that lasts as long as the routine runs.
    auto routine = [&]() -> engine::Routine {
        got = co_await fromWorker;
        try {
            co_await failing;
        } catch (const std::exception& e) {
            error = e.what();
        }
        auto ready = std::make_shared<ImmutableAsyncResult<>>();
        // The result is already complete, so this wait must not cost another frame: the test runs
        // just one after the failure and expects the routine to be finished.
        co_await ready->WaitForDone();
        finished = true;
    };
    world.runtime().StartRoutine(routine());
    // The value comes from a worker at an unknown moment, so frames are pumped until the routine
    // has picked it up.
    ASSERT_TRUE(async::testing::PumpUntil(world, [&] { return got == 42; }));
    world.RunFrames(3);
    // The routine is parked at the pending result, and running frames alone must not carry it
    // past.
    EXPECT_FALSE(finished);
    failing->SetException("broken");
    world.RunFrames(1);
    EXPECT_EQ(error, "broken");
    EXPECT_TRUE(finished);
}

TEST(AsyncResultTest, WaitForDoneNeedsTheMainThread) {
    engine::testing::World world;
    Executors::Initialize();
    auto r = std::make_shared<AsyncResult<>>();
    EXPECT_NO_THROW(r->WaitForDone());
    // The error is thrown on the worker, kept in the result of RunAsync, and thrown again here by
    // the wait below.
    auto off = Executors::RunAsync([r] { r->WaitForDone(); });
    try {
        off->Synchronized().WaitForResult(std::chrono::milliseconds(10000));
        FAIL() << "no error";
    } catch (const AsyncException& e) {
        EXPECT_STREQ(e.what(), "The function must execute on main thread.");
    }
}
