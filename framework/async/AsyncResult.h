#pragma once

// The result of an asynchronous operation: the consumer's view (IAsyncResult) and the
// producer's promise (IPromise) in one object. It completes exactly once, by the first of
// SetResult, SetException or SetCancelled; waiters wake and callbacks run at completion.
// Every member may be called from any thread. Hold results in std::shared_ptr
// (std::make_shared<AsyncResult<int>>()).

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

#include "framework/async/Callbackable.h"
#include "framework/async/IAsyncResult.h"
#include "framework/async/Synchronizable.h"

namespace async {

template <>
class AsyncResult<void> : public virtual IAsyncResult<>,
                          public virtual IPromise<>,
                          public std::enable_shared_from_this<AsyncResult<void>> {
public:
    AsyncResult() : AsyncResult(false) {}
    explicit AsyncResult(bool cancelable) : m_bCancelable(cancelable) {}
    ~AsyncResult() override;
    AsyncResult(const AsyncResult&) = delete;
    AsyncResult& operator=(const AsyncResult&) = delete;

    std::any Result() const { return ResultObject(); }
    engine::RoutineId RoutineInstance() const override;
    std::exception_ptr Exception() const override;
    bool IsDone() const override { return m_bDone.load(std::memory_order_acquire); }
    bool IsCancelled() const override;
    bool IsCancellationRequested() const override {
        return m_bCancellationRequested.load(std::memory_order_acquire);
    }
    bool IsCancelable() const { return m_bCancelable; }

    bool Cancel() override;
    void SetCancelled() override;
    void SetException(const std::string& message) override;
    void SetException(std::exception_ptr exception) override;
    void SetResult(std::any result = {}) { SetResultObject(std::move(result)); }
    void SetRoutine(engine::RoutineId routine) override;

    ICallbackable<>& Callbackable() { return UntypedCallbackable(); }
    ISynchronizable<>& Synchronized() { return UntypedSynchronizable(); }
    WaitWhileInstruction WaitForDone() override;

    // Blocks until done or until `limit` has passed (no limit when empty); true when done.
    bool WaitDone(std::optional<std::chrono::nanoseconds> limit) const;

protected:
    std::any ResultObject() const override;
    void SetResultObject(std::any result) override;
    ICallbackable<>& UntypedCallbackable() override;
    ISynchronizable<>& UntypedSynchronizable() override;
    // Runs the callback lists after a completion; derived results add their own lists after
    // calling this one.
    virtual void RaiseOnCallback();

    mutable std::mutex m_oLock;

private:
    // False when already done (or a cancellation of a result that is not cancelable).
    bool Complete(std::any result, std::exception_ptr exception, bool cancel);

    std::atomic<bool> m_bDone{false};
    std::any m_oResult;
    engine::RoutineId m_iRoutine = 0;
    std::exception_ptr m_oException;
    bool m_bCancelled = false;
    const bool m_bCancelable;
    std::atomic<bool> m_bCancellationRequested{false};
    mutable std::condition_variable m_oCondition;
    std::unique_ptr<Synchronizable<>> m_pSynchronizable;
    std::unique_ptr<async::Callbackable<>> m_pCallbackable;
};

template <class TResult>
class AsyncResult : public AsyncResult<void>,
                    public virtual IAsyncResult<TResult>,
                    public virtual IPromise<TResult> {
public:
    using ResultType = TResult;
    using AsyncResult<void>::AsyncResult;

    TResult Result() const { return TypedResult(); }
    void SetResult(TResult result) { this->SetResultObject(std::any(std::move(result))); }
    ICallbackable<TResult>& Callbackable() { return TypedCallbackable(); }
    ISynchronizable<TResult>& Synchronized() { return TypedSynchronizable(); }

protected:
    TResult TypedResult() const override { return detail::CastResult<TResult>(ResultObject()); }
    ICallbackable<TResult>& TypedCallbackable() override {
        std::lock_guard lock(m_oLock);
        if (!m_pTypedCallbackable)
            m_pTypedCallbackable = std::make_unique<async::Callbackable<TResult>>(*this);
        return *m_pTypedCallbackable;
    }
    ISynchronizable<TResult>& TypedSynchronizable() override {
        ISynchronizable<>& untyped = UntypedSynchronizable();
        std::lock_guard lock(m_oLock);
        if (!m_pTypedSynchronizable)
            m_pTypedSynchronizable = std::make_unique<Synchronizable<TResult>>(untyped);
        return *m_pTypedSynchronizable;
    }
    void RaiseOnCallback() override {
        AsyncResult<void>::RaiseOnCallback();
        async::Callbackable<TResult>* typed;
        {
            std::lock_guard lock(m_oLock);
            typed = m_pTypedCallbackable.get();
        }
        if (typed)
            typed->RaiseOnCallback();
    }

private:
    std::unique_ptr<async::Callbackable<TResult>> m_pTypedCallbackable;
    std::unique_ptr<Synchronizable<TResult>> m_pTypedSynchronizable;
};

}  // namespace async
