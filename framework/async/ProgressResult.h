/*
 * Adds a progress value and progress callbacks to an async result, in two layers. The void
 * specialisation holds the progress and the untyped callback list; the general template derives
 * from it and adds lists and accessors that know the result type. An update or a completion enters
 * through a virtual Raise method, whose typed override calls the base first and then serves its
 * own lists. The lists are made on first request and share the result's lock.
 */
#pragma once

// Results that also report progress. Progress callbacks run on every UpdateProgress until the
// result completes; one registered after completion runs at once with the last progress.

#include "framework/async/AsyncResult.h"

namespace async {

template <class TProgress, class TResult = void>
class ProgressResult;

template <class TProgress>
class ProgressResult<TProgress, void> : public AsyncResult<void>,
                                        public virtual IProgressResult<TProgress>,
                                        public virtual IProgressPromise<TProgress> {
public:
    using AsyncResult<void>::AsyncResult;

    TProgress Progress() const override {
        std::lock_guard lock(m_oLock);
        return m_oProgress;
    }
    // The value is stored under the lock, but callbacks run after it is released, so a callback
    // can call Progress(). They get this call's own copy, which a concurrent update cannot change
    // under them.
    void UpdateProgress(TProgress progress) override {
        {
            std::lock_guard lock(m_oLock);
            m_oProgress = progress;
        }
        RaiseOnProgressCallback(progress);
    }
    IProgressCallbackable<TProgress>& Callbackable() { return UntypedProgressCallbackable(); }

protected:
    // The list is created under the lock, so two threads that ask first at the same moment get the
    // same one.
    IProgressCallbackable<TProgress>& UntypedProgressCallbackable() override {
        std::lock_guard lock(m_oLock);
        if (!m_pProgressCallbackable)
            m_pProgressCallbackable = std::make_unique<ProgressCallbackable<TProgress>>(*this);
        return *m_pProgressCallbackable;
    }
    virtual void RaiseOnProgressCallback(const TProgress& progress) {
        // The raw pointer may be used after the lock is released: the list is never replaced once
        // made, and it lives as long as this result. Null means that nobody has asked for it yet.
        ProgressCallbackable<TProgress>* list;
        {
            std::lock_guard lock(m_oLock);
            list = m_pProgressCallbackable.get();
        }
        if (list)
            list->RaiseOnProgressCallback(progress);
    }
    // Runs on completion: the plain callbacks come first, then those registered through the
    // progress list.
    void RaiseOnCallback() override {
        AsyncResult<void>::RaiseOnCallback();
        ProgressCallbackable<TProgress>* list;
        {
            std::lock_guard lock(m_oLock);
            list = m_pProgressCallbackable.get();
        }
        if (list)
            list->RaiseOnCallback();
    }
    // For results that are complete at construction.
    void InitProgress(TProgress progress) { m_oProgress = std::move(progress); }

private:
    TProgress m_oProgress{};
    std::unique_ptr<ProgressCallbackable<TProgress>> m_pProgressCallbackable;
};

// The untyped base stays reachable, so one object can serve consumers that know TResult and others
// that only know the progress type.
template <class TProgress, class TResult>
class ProgressResult : public ProgressResult<TProgress, void>,
                       public virtual IProgressResult<TProgress, TResult>,
                       public virtual IProgressPromise<TProgress, TResult> {
    using Base = ProgressResult<TProgress, void>;

public:
    using ResultType = TResult;
    using Base::Base;

    TResult Result() const { return TypedResult(); }
    // The value is kept as a std::any in the untyped base, and TypedResult casts it back to
    // TResult. SetResult(5) on a result of int stores an any that holds an int.
    void SetResult(TResult result) { this->SetResultObject(std::any(std::move(result))); }
    IProgressCallbackable<TProgress, TResult>& Callbackable() {
        return TypedProgressCallbackable();
    }
    ISynchronizable<TResult>& Synchronized() { return TypedSynchronizable(); }

protected:
    TResult TypedResult() const override {
        return detail::CastResult<TResult>(this->ResultObject());
    }
    ICallbackable<TResult>& TypedCallbackable() override {
        std::lock_guard lock(this->m_oLock);
        if (!m_pCallbackable)
            m_pCallbackable = std::make_unique<async::Callbackable<TResult>>(*this);
        return *m_pCallbackable;
    }
    IProgressCallbackable<TProgress, TResult>& TypedProgressCallbackable() override {
        std::lock_guard lock(this->m_oLock);
        if (!m_pProgressCallbackable)
            m_pProgressCallbackable =
                std::make_unique<ProgressCallbackable<TProgress, TResult>>(*this);
        return *m_pProgressCallbackable;
    }
    ISynchronizable<TResult>& TypedSynchronizable() override {
        // Fetched before the lock is taken, so that the base's call does not run with m_oLock
        // already held.
        ISynchronizable<>& untyped = this->UntypedSynchronizable();
        std::lock_guard lock(this->m_oLock);
        if (!m_pSynchronizable)
            m_pSynchronizable = std::make_unique<Synchronizable<TResult>>(untyped);
        return *m_pSynchronizable;
    }
    // A typed result can have an untyped and a typed progress list, each with its own callbacks.
    // One UpdateProgress reaches both, the untyped one first.
    void RaiseOnProgressCallback(const TProgress& progress) override {
        Base::RaiseOnProgressCallback(progress);
        ProgressCallbackable<TProgress, TResult>* list;
        {
            std::lock_guard lock(this->m_oLock);
            list = m_pProgressCallbackable.get();
        }
        if (list)
            list->RaiseOnProgressCallback(progress);
    }
    void RaiseOnCallback() override {
        Base::RaiseOnCallback();
        async::Callbackable<TResult>* typed;
        ProgressCallbackable<TProgress, TResult>* progress;
        {
            // Both pointers are read under one lock and used after it, so the callbacks run
            // unlocked.
            std::lock_guard lock(this->m_oLock);
            typed = m_pCallbackable.get();
            progress = m_pProgressCallbackable.get();
        }
        if (typed)
            typed->RaiseOnCallback();
        if (progress)
            progress->RaiseOnCallback();
    }

private:
    std::unique_ptr<async::Callbackable<TResult>> m_pCallbackable;
    std::unique_ptr<ProgressCallbackable<TProgress, TResult>> m_pProgressCallbackable;
    std::unique_ptr<Synchronizable<TResult>> m_pSynchronizable;
};

}  // namespace async
