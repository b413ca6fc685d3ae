#pragma once

// Where work runs: on the main thread (the only thread that may touch scenes), in a routine the
// main thread advances once per frame, or on a worker of the thread pool. Every form hands
// back a result (IAsyncResult) that can be waited for, awaited in a routine or called back.
//
// The main thread is the thread that first touches the executors while a runtime exists (call
// Initialize() at start to make that explicit). The main-thread executor is created on the
// current runtime on first use and goes away with it; work queued from other threads while no
// executor exists is refused (its promise fails).
//
//   Executors::RunOnRoutineNoReturn([this]() -> engine::Routine { co_await ...; });
//   auto r = Executors::RunOnRoutine(
//       [path](std::shared_ptr<IProgressPromise<float, View*>> p) -> engine::Routine {
//           p->UpdateProgress(0.5f); co_await engine::NextFrame(); p->SetResult(view); });
//   auto sum = Executors::RunAsync([] { return 1 + 2; });   // IAsyncResult<int> from a worker

#include <concepts>
#include <functional>
#include <memory>
#include <type_traits>

#include "engine/core/Routine.h"
#include "framework/async/AsyncResult.h"
#include "framework/async/ProgressResult.h"
#include "framework/async/PromiseTraits.h"
#include "framework/async/ThreadPool.h"
#include "framework/async/WaitInstruction.h"

namespace async {

class MainThreadExecutor;

template <class F>
concept RoutineFactory = !std::same_as<std::decay_t<F>, engine::Routine>;

class Executors {
public:
    // Captures the calling thread as the main thread and creates the executor on the current
    // runtime. Clears a previous Dispose().
    static void Initialize();
    // Application exit: destroys the executor; until Initialize() the runners do nothing.
    static void Dispose();
    static bool IsDisposed();
    static bool IsMainThread();
    // When true the main-thread executor works once per fixed step instead of once per frame.
    static bool UseFixedStep();
    static void SetUseFixedStep(bool fixed);

    // Without waiting: on the main thread the action runs before this returns (its error
    // passes to the caller); elsewhere it is queued for the next pass. With waiting, the calling
    // worker blocks until the action has run and its error is rethrown here.
    static void RunOnMainThread(std::function<void()> action, bool waitForExecution = false);
    // Runs the action on the main thread, then completes the promise (with the action's error
    // when it throws).
    static void RunOnMainThread(std::function<void()> action, std::shared_ptr<IPromise<>> promise);

    // Starts the routine on the main-thread executor (queued when called from another thread).
    // The result completes when the routine ends (with no value), fails with its error, or is
    // cancelled (the routine then stops before its next step).
    static std::shared_ptr<IAsyncResult<>> RunOnRoutine(engine::Routine routine);
    // The same, completing a promise of the caller's. A typed promise that the routine leaves
    // without a value fails with "No value given the Result".
    static void RunOnRoutine(engine::Routine routine, std::shared_ptr<IPromise<>> promise);
    // From a callable that makes the routine: `F()` or `F(std::shared_ptr<Promise>)` where
    // Promise is IPromise<>, IPromise<T>, IProgressPromise<P> or IProgressPromise<P, T>; the
    // result is the matching cancelable result. The callable (and what it captures) lives as
    // long as the routine, so lambda coroutines may use their captures.
    template <RoutineFactory F>
    static auto RunOnRoutine(F factory);
    // Without a result; nothing when disposed or when there is no executor.
    static void RunOnRoutineNoReturn(engine::Routine routine);
    template <RoutineFactory F>
    static void RunOnRoutineNoReturn(F factory);
    // Stops a routine started on the executor, in its next pass. Its result completes as if
    // the routine had ended.
    static void StopRoutine(engine::RoutineId routine);

    // Runs on a worker. `F()` returning void or a value gives IAsyncResult<> or IAsyncResult<R>;
    // `F(std::shared_ptr<Promise>)` (as for RunOnRoutine) completes the promise itself and gives
    // the matching cancelable result. An error of the job fails the result.
    template <class F>
    static auto RunAsync(F job);
    static void RunAsyncNoReturn(std::function<void()> action);

    // `co_await Executors::WaitWhile(pred);` in a main-thread routine. Throws "The function must
    // execute on main thread." elsewhere or when there is no executor.
    static WaitWhileInstruction WaitWhile(std::function<bool()> predicate);

    // The main thread's executor, created on the current runtime when needed; null elsewhere.
    static MainThreadExecutor* Executor();
    // Called by the executor when it goes away.
    static void Detach(MainThreadExecutor* executor);

private:
    static void StartOrQueue(engine::Routine wrapped, std::shared_ptr<IPromise<>> promise);
    static engine::Routine Wrap(engine::Routine routine, std::shared_ptr<IPromise<>> promise,
                                std::shared_ptr<void> holder);
};

// ---- templates ----------------------------------------------------------------------------

template <RoutineFactory F>
auto Executors::RunOnRoutine(F factory) {
    auto holder = std::make_shared<F>(std::move(factory));
    if constexpr (std::is_invocable_v<F&>) {
        auto result = std::make_shared<AsyncResult<>>(true);
        try {
            engine::Routine inner = (*holder)();
            StartOrQueue(Wrap(std::move(inner), result, holder), result);
        } catch (...) {
            result->SetException(std::current_exception());
        }
        return std::shared_ptr<IAsyncResult<>>(result);
    } else {
        using Promise = detail::PromiseOf<F>;
        using Traits = detail::PromiseTraits<Promise>;
        auto result = std::make_shared<typename Traits::Result>(true);
        try {
            engine::Routine inner = (*holder)(std::shared_ptr<Promise>(result));
            StartOrQueue(Wrap(std::move(inner), result, holder), result);
        } catch (...) {
            result->SetException(std::current_exception());
        }
        return std::shared_ptr<typename Traits::Consumer>(result);
    }
}

template <RoutineFactory F>
void Executors::RunOnRoutineNoReturn(F factory) {
    auto holder = std::make_shared<F>(std::move(factory));
    engine::Routine inner = (*holder)();
    StartOrQueue(Wrap(std::move(inner), nullptr, holder), nullptr);
}

template <class F>
auto Executors::RunAsync(F job) {
    if constexpr (std::is_invocable_v<F&>) {
        using R = std::invoke_result_t<F&>;
        auto result = std::make_shared<AsyncResult<R>>();
        ThreadPool::Default().Post([job = std::move(job), result]() mutable {
            try {
                if constexpr (std::is_void_v<R>) {
                    job();
                    result->SetResult();
                } else {
                    result->SetResult(job());
                }
            } catch (...) {
                result->SetException(std::current_exception());
            }
        });
        return std::shared_ptr<IAsyncResult<R>>(result);
    } else {
        using Promise = detail::PromiseOf<F>;
        using Traits = detail::PromiseTraits<Promise>;
        auto result = std::make_shared<typename Traits::Result>(true);
        ThreadPool::Default().Post([job = std::move(job), result]() mutable {
            try {
                job(std::shared_ptr<Promise>(result));
            } catch (...) {
                result->SetException(std::current_exception());
            }
        });
        return std::shared_ptr<typename Traits::Consumer>(result);
    }
}

}  // namespace async
