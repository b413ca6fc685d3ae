/*
 * Routes actions and routines to the single main-thread executor, and plain jobs to the thread
 * pool. One process-wide State holds the main thread's id, the executor pointer and the disposed
 * flag. Callers on the main thread have their work run or started directly; callers elsewhere
 * queue it under the lock, or see it refused when the executor is missing or disposed. Routines
 * first pass through Wrap, which ties their end, error and cancellation to a promise, and
 * StartOrQueue then picks the direct or the queued path.
 */
#include "framework/async/Executors.h"

#include <atomic>
#include <mutex>
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "framework/async/Exceptions.h"
#include "framework/async/InterceptableEnumerator.h"
#include "framework/async/MainThreadExecutor.h"

namespace async {
namespace {

constexpr const char* kNotMainThread = "The function must execute on main thread.";
constexpr const char* kDisposed = "The main-thread executor has been disposed.";
constexpr const char* kNoExecutor = "The main-thread executor is not running.";

// The atomics are read without the lock. Code off the main thread holds the lock for the whole
// call into the executor, so Detach cannot clear the pointer between the check and the use.
struct State {
    std::mutex lock;  // guards executor and disposed
    MainThreadExecutor* executor = nullptr;
    bool disposed = false;
    std::atomic<bool> hasMainThread{false};
    std::atomic<std::thread::id> mainThread{};
    std::atomic<bool> useFixedStep{false};
};

State& S() {
    static State* s = new State();  // workers may still call in during static teardown
    return *s;
}

// The first touch from a thread that is not a worker, while a runtime exists, names the
// main thread.
void CaptureMainThread() {
    State& s = S();
    if (s.hasMainThread.load(std::memory_order_acquire))
        return;
    if (ThreadPool::IsWorkerThread() || !engine::Runtime::Current())
        return;
    // The id is written before the flag is released, so a thread that sees the flag with acquire
    // also sees the id.
    s.mainThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
    s.hasMainThread.store(true, std::memory_order_release);
}

bool Disposed() {
    std::lock_guard lock(S().lock);
    return S().disposed;
}

}  // namespace

void Executors::Initialize() {
    State& s = S();
    s.mainThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
    s.hasMainThread.store(true, std::memory_order_release);
    {
        // Must come before Executor(), which returns null while disposed is set.
        std::lock_guard lock(s.lock);
        s.disposed = false;
    }
    Executor();
}

// The pointer is copied out so that the lock is free during destruction: the executor calls Detach
// as it goes away, and Detach takes the same non-recursive mutex. Off the main thread only the
// flag is set.
void Executors::Dispose() {
    MainThreadExecutor* executor;
    {
        std::lock_guard lock(S().lock);
        S().disposed = true;
        executor = S().executor;
    }
    if (executor && IsMainThread())
        engine::DestroyImmediate(executor->gameObject());
}

bool Executors::IsDisposed() {
    return Disposed();
}

bool Executors::IsMainThread() {
    CaptureMainThread();
    State& s = S();
    return s.hasMainThread.load(std::memory_order_acquire) &&
           s.mainThread.load(std::memory_order_relaxed) == std::this_thread::get_id();
}

bool Executors::UseFixedStep() {
    return S().useFixedStep.load();
}

void Executors::SetUseFixedStep(bool fixed) {
    // Stored even when no executor exists; Executor() applies the stored value to one it creates
    // later.
    S().useFixedStep.store(fixed);
    std::lock_guard lock(S().lock);
    if (S().executor)
        S().executor->SetUseFixedStep(fixed);
}

MainThreadExecutor* Executors::Executor() {
    if (!IsMainThread())
        return nullptr;
    State& s = S();
    {
        std::lock_guard lock(s.lock);
        if (s.disposed)
            return nullptr;
        if (s.executor)
            return s.executor;
    }
    if (!engine::Runtime::Current())
        return nullptr;
    // Only the main thread creates or destroys the executor, so no other one can appear here.
    auto* go = engine::GameObject::Create("Executors");
    go->SetHidden(true);
    engine::DontDestroyOnLoad(go);
    auto* executor = go->AddComponent<MainThreadExecutor>();
    executor->SetUseFixedStep(s.useFixedStep.load());
    std::lock_guard lock(s.lock);
    s.executor = executor;
    return executor;
}

void Executors::Detach(MainThreadExecutor* executor) {
    std::lock_guard lock(S().lock);
    // The comparison keeps a departing executor from clearing a pointer that already names another
    // one.
    if (S().executor == executor)
        S().executor = nullptr;
}

void Executors::RunOnMainThread(std::function<void()> action, bool waitForExecution) {
    if (!action)
        return;
    CaptureMainThread();
    if (Disposed())
        return;
    // Waiting goes through the promise overload. On the main thread that overload runs the action
    // inline, so the promise is already done when the wait begins and the thread does not block on
    // itself. WaitForResult has no time limit here and rethrows the action's error.
    if (waitForExecution) {
        auto promise = std::make_shared<AsyncResult<>>();
        RunOnMainThread(std::move(action), promise);
        promise->Synchronized().WaitForResult();
        return;
    }
    if (IsMainThread()) {
        action();
        return;
    }
    std::lock_guard lock(S().lock);
    // Checked again under the lock, since Dispose may have run after the first check.
    if (S().disposed)
        return;
    if (!S().executor) {
        engine::log::Warn("RunOnMainThread: {} The action is dropped.", kNoExecutor);
        return;
    }
    S().executor->Execute({std::move(action), {}, nullptr});
}

void Executors::RunOnMainThread(std::function<void()> action, std::shared_ptr<IPromise<>> promise) {
    if (!promise)
        throw ArgumentNullException("promise");
    if (!action)
        throw ArgumentNullException("action");
    CaptureMainThread();
    // Errors end up in the promise instead of escaping, so the inline call and the queued one
    // report failure the same way.
    auto wrapper = [action = std::move(action), promise] {
        try {
            action();
            promise->SetResult();
        } catch (...) {
            promise->SetException(std::current_exception());
        }
    };
    if (IsMainThread()) {
        if (Disposed()) {
            promise->SetException(kDisposed);
            return;
        }
        wrapper();
        return;
    }
    std::lock_guard lock(S().lock);
    if (S().disposed || !S().executor) {
        promise->SetException(S().disposed ? kDisposed : kNoExecutor);
        return;
    }
    S().executor->Execute({std::move(wrapper), {}, promise});
}

// Ties a routine to its promise: a requested cancellation stops it, an error fails the promise,
// and a normal end completes it. The holder keeps the callable that made the routine alive,
// because a lambda coroutine reaches its captures through the lambda object.
engine::Routine Executors::Wrap(engine::Routine routine, std::shared_ptr<IPromise<>> promise,
                                std::shared_ptr<void> holder) {
    InterceptableEnumerator e(std::move(routine));
    if (holder)
        e.KeepAlive(std::move(holder));
    if (promise) {
        e.RegisterConditionBlock([promise] { return !promise->IsCancellationRequested(); });
        e.RegisterCatchBlock([promise](std::exception_ptr error) { promise->SetException(error); });
        e.RegisterFinallyBlock([promise] {
            // Already done means the routine set a result, failed or was cancelled. Otherwise the
            // promise's kind decides: a routine that ends without a value fails an IPromise<int>
            // but completes an IPromise<> with an empty result.
            if (promise->IsDone())
                return;
            if (promise->RequiresValue()) {
                promise->SetException("No value given the Result");
            } else {
                promise->SetResult();
            }
        });
    } else {
        // With no promise to carry the error, the log is the only place it is reported.
        e.RegisterCatchBlock([](std::exception_ptr error) {
            engine::log::Error("Routine failed: {}", ErrorMessage(error));
        });
    }
    return std::move(e).ToRoutine();
}

// A null promise is allowed; failures are then silent. With a promise, each refusal completes it,
// so a waiter is not left hanging.
void Executors::StartOrQueue(engine::Routine wrapped, std::shared_ptr<IPromise<>> promise) {
    CaptureMainThread();
    auto fail = [&](const char* message) {
        if (promise)
            promise->SetException(message);
    };
    if (IsMainThread()) {
        MainThreadExecutor* executor = Executor();
        if (!executor) {
            fail(Disposed() ? kDisposed : kNoExecutor);
            return;
        }
        // A zero id means the routine did not start.
        engine::RoutineId id = executor->Start(std::move(wrapped));
        if (promise && id)
            promise->SetRoutine(id);
        if (!id)
            fail("The routine could not be started.");
        return;
    }
    std::lock_guard lock(S().lock);
    if (S().disposed || !S().executor) {
        fail(S().disposed ? kDisposed : kNoExecutor);
        return;
    }
    S().executor->Execute({{}, std::move(wrapped), std::move(promise)});
}

std::shared_ptr<IAsyncResult<>> Executors::RunOnRoutine(engine::Routine routine) {
    auto result = std::make_shared<AsyncResult<>>(true);
    RunOnRoutine(std::move(routine), result);
    return result;
}

void Executors::RunOnRoutine(engine::Routine routine, std::shared_ptr<IPromise<>> promise) {
    // Rejected here because Wrap and StartOrQueue would take a null promise to mean that no result
    // is wanted.
    if (!promise)
        throw ArgumentNullException("promise");
    if (!routine.Valid())
        throw ArgumentNullException("routine");
    StartOrQueue(Wrap(std::move(routine), promise, nullptr), promise);
}

void Executors::RunOnRoutineNoReturn(engine::Routine routine) {
    if (!routine.Valid())
        return;
    StartOrQueue(Wrap(std::move(routine), nullptr, nullptr), nullptr);
}

void Executors::StopRoutine(engine::RoutineId routine) {
    if (!routine)
        return;
    CaptureMainThread();
    MainThreadExecutor* executor = nullptr;
    if (IsMainThread()) {
        // Called without the lock, which Executor() takes itself.
        executor = Executor();
        if (executor)
            executor->Stop(routine);
        return;
    }
    std::lock_guard lock(S().lock);
    if (S().executor)
        S().executor->Stop(routine);
}

void Executors::RunAsyncNoReturn(std::function<void()> action) {
    if (!action)
        return;
    ThreadPool::Default().Post([action = std::move(action)] { action(); });
}

WaitWhileInstruction Executors::WaitWhile(std::function<bool()> predicate) {
    // A missing or disposed executor gives the same error as a call from the wrong thread.
    if (!IsMainThread() || !Executor())
        throw AsyncException(kNotMainThread);
    return WaitWhileInstruction(std::move(predicate));
}

}  // namespace async
