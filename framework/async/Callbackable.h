#pragma once

// Completion (and progress) callback lists of one result. Callbacks registered before
// completion run once, in registration order, on the completing thread; callbacks registered
// after completion run at once on the registering thread. A failing callback is logged and
// the rest still run.
//
// Callbacks run outside the list's lock, so a callback may block on the main thread while the
// main thread registers another callback on the same result.

#include <functional>
#include <mutex>
#include <vector>

#include "framework/async/IAsyncResult.h"

namespace async {

namespace detail {
void LogCallbackError(const char* where, const std::exception_ptr& error);

template <class F, class... A>
void InvokeGuarded(const char* where, const F& f, A&&... a) {
    try {
        f(std::forward<A>(a)...);
    } catch (...) {
        LogCallbackError(where, std::current_exception());
    }
}

// The list shared by the four callbackable kinds; R is the interface callbacks receive.
template <class R>
class CallbackList {
public:
    using Callback = std::function<void(R&)>;

    explicit CallbackList(R& result) : m_oResult(result) {}

    void Add(Callback callback) {
        if (!callback)
            return;
        {
            std::lock_guard lock(m_oLock);
            if (!m_oResult.IsDone()) {
                m_lCallback.push_back(std::move(callback));
                return;
            }
        }
        InvokeGuarded("callback", callback, m_oResult);
    }

    void Raise() {
        std::vector<Callback> list;
        {
            std::lock_guard lock(m_oLock);
            list.swap(m_lCallback);
        }
        for (auto& cb : list) InvokeGuarded("callback", cb, m_oResult);
    }

protected:
    R& m_oResult;
    std::mutex m_oLock;
    std::vector<Callback> m_lCallback;
};

template <class R, class TProgress>
class ProgressCallbackList : public CallbackList<R> {
public:
    using ProgressCallback = std::function<void(const TProgress&)>;
    using CallbackList<R>::CallbackList;

    void AddProgress(ProgressCallback callback) {
        if (!callback)
            return;
        {
            std::lock_guard lock(this->m_oLock);
            if (!this->m_oResult.IsDone()) {
                m_lProgressCallback.push_back(std::move(callback));
                return;
            }
        }
        InvokeGuarded("progress callback", callback, this->m_oResult.Progress());
    }

    void RaiseProgress(const TProgress& progress) {
        std::vector<ProgressCallback> list;
        {
            std::lock_guard lock(this->m_oLock);
            list = m_lProgressCallback;
        }
        for (auto& cb : list) InvokeGuarded("progress callback", cb, progress);
    }

    // Completion also forgets the progress callbacks.
    void RaiseAll() {
        {
            std::lock_guard lock(this->m_oLock);
            m_lProgressCallback.clear();
        }
        this->Raise();
    }

private:
    std::vector<ProgressCallback> m_lProgressCallback;
};
}  // namespace detail

template <class TResult = void>
class Callbackable : public ICallbackable<TResult> {
public:
    explicit Callbackable(IAsyncResult<TResult>& result) : m_oList(result) {}
    void OnCallback(std::function<void(IAsyncResult<TResult>&)> callback) override {
        m_oList.Add(std::move(callback));
    }
    void RaiseOnCallback() { m_oList.Raise(); }

private:
    detail::CallbackList<IAsyncResult<TResult>> m_oList;
};

template <class TProgress, class TResult = void>
class ProgressCallbackable : public IProgressCallbackable<TProgress, TResult> {
public:
    using ResultType = IProgressResult<TProgress, TResult>;
    explicit ProgressCallbackable(ResultType& result) : m_oList(result) {}
    void OnCallback(std::function<void(ResultType&)> callback) override {
        m_oList.Add(std::move(callback));
    }
    void OnProgressCallback(std::function<void(const TProgress&)> callback) override {
        m_oList.AddProgress(std::move(callback));
    }
    void RaiseOnProgressCallback(const TProgress& progress) { m_oList.RaiseProgress(progress); }
    void RaiseOnCallback() { m_oList.RaiseAll(); }

private:
    detail::ProgressCallbackList<ResultType, TProgress> m_oList;
};

}  // namespace async
