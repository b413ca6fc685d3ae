/*
 * Completes, waits on and reads the untyped result. SetResultObject, SetException and SetCancelled
 * all end in Complete, which stores the outcome under m_oLock, wakes blocked threads and then runs
 * the callback list with the lock released. Threads block on the condition variable through
 * WaitDone, while routines poll IsDone through WaitForDone. The synchronizable view uses the same
 * wait and then turns a stored error into a throw.
 */
#include "framework/async/AsyncResult.h"

#include "engine/log/Log.h"
#include "framework/async/Exceptions.h"
#include "framework/async/Executors.h"

namespace async {

std::string ErrorMessage(const std::exception_ptr& error) {
    // Rethrowing a null exception_ptr is undefined, so no error gives an empty message here.
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error!";
    }
}

namespace detail {
void LogCallbackError(const char* where, const std::exception_ptr& error) {
    engine::log::Warn("An asynchronous {} failed: {}", where, ErrorMessage(error));
}
}  // namespace detail

// ---- AsyncResult ------------------------------------------------------------------------------

AsyncResult<void>::~AsyncResult() = default;

engine::RoutineId AsyncResult<void>::RoutineInstance() const {
    std::lock_guard lock(m_oLock);
    return m_iRoutine;
}

std::exception_ptr AsyncResult<void>::Exception() const {
    std::lock_guard lock(m_oLock);
    return m_oException;
}

bool AsyncResult<void>::IsCancelled() const {
    std::lock_guard lock(m_oLock);
    return m_bCancelled;
}

std::any AsyncResult<void>::ResultObject() const {
    std::lock_guard lock(m_oLock);
    return m_oResult;
}

bool AsyncResult<void>::Complete(std::any result, std::exception_ptr exception, bool cancel) {
    // A callback may drop the last owner of this result while it runs.
    auto keepAlive = weak_from_this().lock();
    {
        std::lock_guard lock(m_oLock);
        // Relaxed order is enough because m_oLock already orders this read against the store
        // below. A late completion leaves the first outcome untouched.
        if (m_bDone.load(std::memory_order_relaxed))
            return false;
        if (cancel) {
            if (!m_bCancelable)
                return false;
            m_bCancelled = true;
            // A cancellation is stored as an error too, so code that looks only at Exception()
            // does not take it for success.
            exception = std::make_exception_ptr(OperationCanceledException());
        }
        m_oResult = std::move(result);
        m_oException = std::move(exception);
        // Set after the outcome is stored; the release pairs with the acquire in IsDone.
        m_bDone.store(true, std::memory_order_release);
        m_oCondition.notify_all();
    }
    // Must stay outside the lock: a callback that reads Exception() or IsCancelled() would
    // otherwise lock the same non-recursive mutex again and hang.
    RaiseOnCallback();
    return true;
}

void AsyncResult<void>::SetResultObject(std::any result) {
    Complete(std::move(result), {}, false);
}

void AsyncResult<void>::SetException(const std::string& message) {
    // Merely saves building an exception; Complete repeats the check under the lock.
    if (IsDone())
        return;
    Complete({},
             std::make_exception_ptr(AsyncException(message.empty() ? "unknown error!" : message)),
             false);
}

void AsyncResult<void>::SetException(std::exception_ptr exception) {
    // A missing error must not read as success.
    if (!exception) {
        SetException(std::string());
        return;
    }
    Complete({}, std::move(exception), false);
}

void AsyncResult<void>::SetCancelled() {
    Complete({}, {}, true);
}

bool AsyncResult<void>::Cancel() {
    if (!m_bCancelable)
        throw NotSupportedException();
    if (IsDone())
        return false;
    m_bCancellationRequested.store(true, std::memory_order_release);
    SetCancelled();
    return true;
}

void AsyncResult<void>::SetRoutine(engine::RoutineId routine) {
    std::lock_guard lock(m_oLock);
    m_iRoutine = routine;
}

ICallbackable<>& AsyncResult<void>::UntypedCallbackable() {
    std::lock_guard lock(m_oLock);
    // Made on first request, under the lock, so that threads asking at the same time share one
    // list.
    if (!m_pCallbackable)
        m_pCallbackable = std::make_unique<async::Callbackable<>>(*this);
    return *m_pCallbackable;
}

ISynchronizable<>& AsyncResult<void>::UntypedSynchronizable() {
    std::lock_guard lock(m_oLock);
    if (!m_pSynchronizable)
        m_pSynchronizable = std::make_unique<Synchronizable<>>(*this);
    return *m_pSynchronizable;
}

void AsyncResult<void>::RaiseOnCallback() {
    async::Callbackable<>* list;
    {
        std::lock_guard lock(m_oLock);
        // The pointer stays valid after unlocking, since the list is not replaced once made. It is
        // null when nobody asked for callbacks.
        list = m_pCallbackable.get();
    }
    if (list)
        list->RaiseOnCallback();
}

WaitWhileInstruction AsyncResult<void>::WaitForDone() {
    // The predicate owns the result while a routine waits. A result that is not held by a
    // shared_ptr falls through to the raw pointer and must be kept alive by its owner.
    if (auto self = weak_from_this().lock()) {
        return Executors::WaitWhile([self] { return !self->IsDone(); });
    }
    return Executors::WaitWhile([this] { return !IsDone(); });
}

bool AsyncResult<void>::WaitDone(std::optional<std::chrono::nanoseconds> limit) const {
    std::unique_lock lock(m_oLock);
    auto done = [this] { return m_bDone.load(std::memory_order_relaxed); };
    if (!limit) {
        // The predicate covers spurious wakeups and a completion that came before the wait.
        m_oCondition.wait(lock, done);
        return true;
    }
    return m_oCondition.wait_for(lock, *limit, done);
}

// ---- Synchronizable ---------------------------------------------------------------------------

bool Synchronizable<void>::WaitForDone() {
    if (!m_oResult.IsDone())
        m_oResult.WaitDone(std::nullopt);
    return m_oResult.IsDone();
}

std::any Synchronizable<void>::WaitForResult(int millisecondsTimeout) {
    return WaitForResult(std::chrono::milliseconds(millisecondsTimeout));
}

std::any Synchronizable<void>::WaitForResult(std::chrono::milliseconds timeout) {
    if (!m_oResult.IsDone()) {
        std::optional<std::chrono::nanoseconds> limit;
        // Zero or less means no limit: 0 blocks until done, while 250 throws TimeoutException if
        // the result is still open after 250 ms.
        if (timeout.count() > 0)
            limit = timeout;
        m_oResult.WaitDone(limit);
        if (!m_oResult.IsDone())
            throw TimeoutException();
    }
    if (auto e = m_oResult.Exception())
        std::rethrow_exception(e);
    return m_oResult.Result();
}

}  // namespace async
