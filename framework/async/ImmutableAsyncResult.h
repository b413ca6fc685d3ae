/*
 * Gives ready-made answers to callers that expect an async result: the constructors drive the
 * inherited setters, so the object is already complete when its caller gets it. The progress
 * variants also store a progress value before they complete. The void versions are separate
 * specialisations because they complete with nothing or with a std::any instead of a typed value.
 */
#pragma once

// Results that are complete at construction: with no value, with a value, or with an error.
// Their callbacks run at once.

#include "framework/async/AsyncResult.h"
#include "framework/async/ProgressResult.h"

namespace async {

template <class TResult = void>
class ImmutableAsyncResult : public AsyncResult<TResult> {
public:
    // An empty object marks completion without a value, since SetResult would need a TResult to
    // store.
    ImmutableAsyncResult() { this->SetResultObject({}); }
    explicit ImmutableAsyncResult(TResult result) { this->SetResult(std::move(result)); }
    explicit ImmutableAsyncResult(std::exception_ptr exception) { this->SetException(exception); }
};

template <>
class ImmutableAsyncResult<void> : public AsyncResult<void> {
public:
    ImmutableAsyncResult() { SetResult(); }
    explicit ImmutableAsyncResult(std::any result) { SetResult(std::move(result)); }
    explicit ImmutableAsyncResult(std::exception_ptr exception) { SetException(exception); }
};

template <class TProgress, class TResult = void>
class ImmutableProgressResult : public ProgressResult<TProgress, TResult> {
public:
    explicit ImmutableProgressResult(TProgress progress) {
        this->InitProgress(std::move(progress));
        this->SetResultObject({});
    }
    // Progress goes in first, so it is in place by the time the result completes.
    // ImmutableProgressResult<float, int>(5, 1.0f) stores 1.0 and then completes with 5.
    ImmutableProgressResult(TResult result, TProgress progress) {
        this->InitProgress(std::move(progress));
        this->SetResult(std::move(result));
    }
    ImmutableProgressResult(std::exception_ptr exception, TProgress progress) {
        this->InitProgress(std::move(progress));
        this->SetException(exception);
    }
};

template <class TProgress>
class ImmutableProgressResult<TProgress, void> : public ProgressResult<TProgress, void> {
public:
    explicit ImmutableProgressResult(TProgress progress) {
        this->InitProgress(std::move(progress));
        this->SetResult();
    }
    ImmutableProgressResult(std::any result, TProgress progress) {
        this->InitProgress(std::move(progress));
        this->SetResult(std::move(result));
    }
    ImmutableProgressResult(std::exception_ptr exception, TProgress progress) {
        this->InitProgress(std::move(progress));
        this->SetException(exception);
    }
};

}  // namespace async
