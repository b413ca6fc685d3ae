#pragma once

// Awaiting results inside routines:
//
//   engine::Routine Load() {
//       int n = co_await Executors::RunAsync([] { return Count(); });  // rethrows its error
//       co_await result->WaitForDone();                                 // just waits
//   }
//
// A routine resumes in the frame loop (main thread) once the result is done; a done result
// does not cost a frame.

#include <chrono>
#include <concepts>
#include <future>
#include <memory>

#include "engine/core/Routine.h"
#include "framework/async/Exceptions.h"
#include "framework/async/IAsyncResult.h"

namespace async {

template <class TResult = void>
class AsyncResultAwaiter {
public:
    explicit AsyncResultAwaiter(std::shared_ptr<IAsyncResult<TResult>> result)
        : m_pResult(std::move(result)) {
        if (!m_pResult)
            throw ArgumentNullException("result");
    }

    bool IsCompleted() const { return m_pResult->IsDone(); }
    // Runs the continuation when the result completes (at once when it already has).
    void OnCompleted(std::function<void()> continuation) {
        if (!continuation)
            throw ArgumentNullException("continuation");
        m_pResult->Callbackable().OnCallback(
            [continuation = std::move(continuation)](auto&) { continuation(); });
    }
    TResult GetResult() const {
        if (!m_pResult->IsDone())
            throw AsyncException("The task is not finished yet");
        if (auto e = m_pResult->Exception())
            std::rethrow_exception(e);
        if constexpr (!std::is_void_v<TResult>)
            return m_pResult->Result();
    }

    bool await_ready() const { return IsCompleted(); }
    void await_suspend(engine::Routine::Handle h) {
        auto& w = h.promise().wait;
        w = engine::RoutineWait{};
        w.kind = engine::RoutineWait::Kind::While;
        w.predicate = [r = m_pResult] { return !r->IsDone(); };
    }
    TResult await_resume() const { return GetResult(); }

private:
    std::shared_ptr<IAsyncResult<TResult>> m_pResult;
};

template <class R>
requires std::derived_from<R, IAsyncResult<>> AsyncResultAwaiter<typename R::ResultType>
operator co_await(std::shared_ptr<R> result) {
    using T = typename R::ResultType;
    return AsyncResultAwaiter<T>(std::shared_ptr<IAsyncResult<T>>(std::move(result)));
}

// Makes a routine wait for work running elsewhere (a std::future of a worker thread); the
// work's error is rethrown in the routine.
template <class T>
class TaskYieldInstruction {
public:
    explicit TaskYieldInstruction(std::shared_future<T> task) : m_oTask(std::move(task)) {
        if (!m_oTask.valid())
            throw ArgumentNullException("task");
    }
    explicit TaskYieldInstruction(std::future<T>&& task) : TaskYieldInstruction(task.share()) {}

    bool KeepWaiting() const {
        return m_oTask.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
    }
    bool await_ready() const { return !KeepWaiting(); }
    void await_suspend(engine::Routine::Handle h) {
        auto& w = h.promise().wait;
        w = engine::RoutineWait{};
        w.kind = engine::RoutineWait::Kind::While;
        w.predicate = [t = m_oTask] {
            return t.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
        };
    }
    decltype(auto) await_resume() const { return m_oTask.get(); }

private:
    std::shared_future<T> m_oTask;
};

}  // namespace async
