#pragma once

// The consumer and producer interfaces of asynchronous results, their callback lists and their
// blocking access. Untyped forms are the `<>` (void) specialisations; a typed interface hides
// the untyped members of the same name with typed ones.

#include <any>
#include <chrono>
#include <exception>
#include <functional>
#include <string>

#include "engine/core/Routine.h"
#include "framework/async/WaitInstruction.h"

namespace async {

template <class TResult = void>
class IAsyncResult;
template <class TResult = void>
class IPromise;
template <class TProgress, class TResult = void>
class IProgressResult;
template <class TProgress, class TResult = void>
class IProgressPromise;
template <class TResult = void>
class ICallbackable;
template <class TProgress, class TResult = void>
class IProgressCallbackable;
template <class TResult = void>
class ISynchronizable;

// Which outcomes of a routine task start its continuation.
enum class RoutineTaskContinuationOptions {
    None = 0,
    OnCompleted = 1,
    OnCanceled = 2,
    OnFaulted = 4
};

// ---- callback lists -----------------------------------------------------------------------

template <>
class ICallbackable<void> {
public:
    virtual ~ICallbackable() = default;
    virtual void OnCallback(std::function<void(IAsyncResult<>&)> callback) = 0;
};

template <class TResult>
class ICallbackable {
public:
    virtual ~ICallbackable() = default;
    virtual void OnCallback(std::function<void(IAsyncResult<TResult>&)> callback) = 0;
};

template <class TProgress>
class IProgressCallbackable<TProgress, void> {
public:
    virtual ~IProgressCallbackable() = default;
    virtual void OnCallback(std::function<void(IProgressResult<TProgress>&)> callback) = 0;
    virtual void OnProgressCallback(std::function<void(const TProgress&)> callback) = 0;
};

template <class TProgress, class TResult>
class IProgressCallbackable {
public:
    virtual ~IProgressCallbackable() = default;
    virtual void OnCallback(std::function<void(IProgressResult<TProgress, TResult>&)> callback) = 0;
    virtual void OnProgressCallback(std::function<void(const TProgress&)> callback) = 0;
};

// ---- blocking access ----------------------------------------------------------------------

template <>
class ISynchronizable<void> {
public:
    virtual ~ISynchronizable() = default;
    // Blocks until the result is done; returns IsDone.
    virtual bool WaitForDone() = 0;
    // 0 = no limit. Rethrows the result's error; a TimeoutException when the limit passes.
    virtual std::any WaitForResult(int millisecondsTimeout = 0) = 0;
    virtual std::any WaitForResult(std::chrono::milliseconds timeout) = 0;
};

template <class TResult>
class ISynchronizable {
public:
    virtual ~ISynchronizable() = default;
    virtual bool WaitForDone() = 0;
    virtual TResult WaitForResult(int millisecondsTimeout = 0) = 0;
    virtual TResult WaitForResult(std::chrono::milliseconds timeout) = 0;
};

// ---- consumer -----------------------------------------------------------------------------

template <>
class IAsyncResult<void> {
public:
    using ResultType = void;
    virtual ~IAsyncResult() = default;

    // The stored value; empty when completed with no value, with an error, or not yet done.
    std::any Result() const { return ResultObject(); }
    // The routine producing this result (0 when there is none).
    virtual engine::RoutineId RoutineInstance() const = 0;
    virtual std::exception_ptr Exception() const = 0;
    virtual bool IsDone() const = 0;
    virtual bool IsCancelled() const = 0;
    // Throws NotSupportedException when not cancelable; false when already done.
    virtual bool Cancel() = 0;
    ICallbackable<>& Callbackable() { return UntypedCallbackable(); }
    ISynchronizable<>& Synchronized() { return UntypedSynchronizable(); }
    // `co_await result->WaitForDone();` inside a main-thread routine. Throws off the main thread.
    virtual WaitWhileInstruction WaitForDone() = 0;

protected:
    virtual std::any ResultObject() const = 0;
    virtual ICallbackable<>& UntypedCallbackable() = 0;
    virtual ISynchronizable<>& UntypedSynchronizable() = 0;
};

template <class TResult>
class IAsyncResult : public virtual IAsyncResult<> {
public:
    using ResultType = TResult;
    TResult Result() const { return TypedResult(); }
    ICallbackable<TResult>& Callbackable() { return TypedCallbackable(); }
    ISynchronizable<TResult>& Synchronized() { return TypedSynchronizable(); }

protected:
    virtual TResult TypedResult() const = 0;
    virtual ICallbackable<TResult>& TypedCallbackable() = 0;
    virtual ISynchronizable<TResult>& TypedSynchronizable() = 0;
};

template <class TProgress>
class IProgressResult<TProgress, void> : public virtual IAsyncResult<> {
public:
    virtual TProgress Progress() const = 0;
    IProgressCallbackable<TProgress>& Callbackable() { return UntypedProgressCallbackable(); }

protected:
    virtual IProgressCallbackable<TProgress>& UntypedProgressCallbackable() = 0;
};

template <class TProgress, class TResult>
class IProgressResult : public virtual IProgressResult<TProgress>,
                        public virtual IAsyncResult<TResult> {
public:
    using ResultType = TResult;
    TResult Result() const { return this->TypedResult(); }
    IProgressCallbackable<TProgress, TResult>& Callbackable() {
        return TypedProgressCallbackable();
    }
    ISynchronizable<TResult>& Synchronized() { return this->TypedSynchronizable(); }

protected:
    virtual IProgressCallbackable<TProgress, TResult>& TypedProgressCallbackable() = 0;
};

// ---- producer -----------------------------------------------------------------------------

template <>
class IPromise<void> {
public:
    virtual ~IPromise() = default;

    std::any Result() const { return ResultObject(); }
    virtual std::exception_ptr Exception() const = 0;
    virtual bool IsDone() const = 0;
    virtual bool IsCancelled() const = 0;
    virtual bool IsCancellationRequested() const = 0;
    // Completes as cancelled when cancelable; otherwise nothing.
    virtual void SetCancelled() = 0;
    // "unknown error!" when the message is empty.
    virtual void SetException(const std::string& message) = 0;
    virtual void SetException(std::exception_ptr exception) = 0;
    // The first completion wins; later ones are ignored.
    void SetResult(std::any result = {}) { SetResultObject(std::move(result)); }
    virtual void SetRoutine(engine::RoutineId routine) = 0;
    // Whether a routine that ends without a value fails the promise (typed promises do).
    virtual bool RequiresValue() const { return false; }

protected:
    virtual std::any ResultObject() const = 0;
    virtual void SetResultObject(std::any result) = 0;
};

template <class TResult>
class IPromise : public virtual IPromise<> {
public:
    TResult Result() const { return TypedResult(); }
    void SetResult(TResult result) { this->SetResultObject(std::any(std::move(result))); }
    bool RequiresValue() const override { return true; }

protected:
    virtual TResult TypedResult() const = 0;
};

template <class TProgress>
class IProgressPromise<TProgress, void> : public virtual IPromise<> {
public:
    virtual TProgress Progress() const = 0;
    virtual void UpdateProgress(TProgress progress) = 0;
};

template <class TProgress, class TResult>
class IProgressPromise : public virtual IProgressPromise<TProgress>,
                         public virtual IPromise<TResult> {
public:
    TResult Result() const { return this->TypedResult(); }
    void SetResult(TResult result) { this->SetResultObject(std::any(std::move(result))); }
};

}  // namespace async
