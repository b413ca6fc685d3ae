/*
 * Turns a job of one of several shapes into a single m_fAction closure that leaves the shared
 * result complete or throws, and drives it through TaskCore. Start claims m_iRunning, has the
 * main-thread pre callbacks run and posts Run to the pool; Run goes through the remaining stages
 * and clears m_iRunning last. The concrete tasks differ in how they build the closure and in which
 * views of m_pResult they expose. Waiting on the task therefore covers its callbacks, while
 * waiting on the result ends as soon as the job has completed it.
 */
#pragma once

// A job run once on a worker, with callbacks before, after, on error and at the end, each on
// the worker or on the main thread. Main-thread callbacks are waited for, so the order is
// always: pre (main, then worker), the job, post or error (main, then worker), finish (main,
// then worker). Errors of callbacks are ignored; an error of the job fails the result.
//
//   auto task = std::make_shared<AsyncTask<int>>([] { return Parse(); });
//   task->OnPostExecute([](const int& n) { Show(n); }).OnError([](auto e) { ... });
//   task->Start();
//
// Hold tasks in std::shared_ptr; a running task keeps itself alive.

#include <atomic>
#include <concepts>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <vector>

#include "framework/async/AsyncResult.h"
#include "framework/async/AsyncResultAwaiter.h"
#include "framework/async/Exceptions.h"
#include "framework/async/Executors.h"
#include "framework/async/ProgressResult.h"

namespace async {

namespace detail {

// Tells routine factories from plain jobs by their return type. The two concepts exclude each
// other for the same arguments, which keeps constructors that differ only in them from being
// ambiguous.
template <class F, class... A>
concept MakesRoutine =
    std::is_invocable_v<F&, A...> && std::same_as<std::invoke_result_t<F&, A...>, engine::Routine>;
template <class F, class... A>
concept RunsJob = std::is_invocable_v<F&, A...> && !MakesRoutine<F, A...>;

void RunGuarded(const std::function<void()>& f);
// Runs on the main thread and waits; a job cannot be skipped silently, so this throws when
// the executors are gone.
void RunOnMainThreadOrThrow(std::function<void()> action);

template <class T>
struct PostCallbackOf {
    using type = std::function<void(const T&)>;
};
// A reference to void cannot be formed, so tasks without a value take post callbacks with no
// argument.
template <>
struct PostCallbackOf<void> {
    using type = std::function<void()>;
};

// Shared by the task kinds. Derived is the task type (for chaining), ResultImpl the result it
// completes, Iface the consumer interface it offers, TResult the value post callbacks take.
template <class Derived, class ResultImpl, class Iface, class TResult>
class TaskCore
    : public virtual Iface,
      public std::enable_shared_from_this<TaskCore<Derived, ResultImpl, Iface, TResult>> {
public:
    using PostCallback = typename PostCallbackOf<TResult>::type;
    using ErrorCallback = std::function<void(std::exception_ptr)>;

    // Main-thread pre callbacks are copied inside Start, so they have to be added before it. The
    // other lists are copied when their stage begins, and a callback added after that point is not
    // run.
    Derived& OnPreExecute(std::function<void()> callback, bool runOnMainThread = true) {
        return Add(runOnMainThread ? m_lPreCallbackOnMainThread : m_lPreCallbackOnWorkerThread,
                   std::move(callback));
    }
    Derived& OnPostExecute(PostCallback callback, bool runOnMainThread = true) {
        return Add(runOnMainThread ? m_lPostCallbackOnMainThread : m_lPostCallbackOnWorkerThread,
                   std::move(callback));
    }
    Derived& OnError(ErrorCallback callback, bool runOnMainThread = true) {
        return Add(runOnMainThread ? m_lErrorCallbackOnMainThread : m_lErrorCallbackOnWorkerThread,
                   std::move(callback));
    }
    Derived& OnFinish(std::function<void()> callback, bool runOnMainThread = true) {
        return Add(
            runOnMainThread ? m_lFinishCallbackOnMainThread : m_lFinishCallbackOnWorkerThread,
            std::move(callback));
    }

    // Runs the task once; later calls, and calls while it runs, do nothing.
    Derived& Start() {
        // A task cancelled before its start is already done here, so neither its job nor its
        // callbacks run.
        if (IsDone())
            return Self();
        int expected = 0;
        // Of several threads that find 0 together, one changes it to 1 and goes on; the others
        // return.
        if (!m_iRunning.compare_exchange_strong(expected, 1))
            return Self();
        // Held by the posted closure until Run returns. It is null for a task outside a
        // shared_ptr, and then the owner has to keep the task alive.
        auto keep = this->weak_from_this().lock();
        auto pre = Copy(m_lPreCallbackOnMainThread);
        if (!pre.empty()) {
            // This outer guard catches a failure to reach the main thread, so the job is still
            // posted. The inner one keeps a failing callback from skipping those after it.
            detail::RunGuarded([&] {
                // Waiting is what makes it valid to capture the local list by reference.
                Executors::RunOnMainThread(
                    [&pre] {
                        for (auto& cb : pre) detail::RunGuarded(cb);
                    },
                    true);
            });
        }
        ThreadPool::Default().Post([this, keep] { Run(); });
        return Self();
    }
    // Starts after `delay` milliseconds (at once when 0 or less), unless it has run or is
    // running by then.
    Derived& Start(int delay) {
        if (delay <= 0)
            return Start();
        auto keep = this->weak_from_this().lock();
        // m_iRunning is not claimed during the delay. After Start(500), a plain Start() at 200 ms
        // runs the task right away, and the timer then finds it running or done and does nothing.
        ThreadPool::Default().PostDelayed(std::chrono::milliseconds(delay), [this, keep] {
            if (!IsDone() && m_iRunning.load() == 0)
                Start();
        });
        return Self();
    }

    // Done once the result is complete and every callback has run.
    bool IsDone() const override { return m_pResult->IsDone() && m_iRunning.load() == 0; }
    std::exception_ptr Exception() const override { return m_pResult->Exception(); }
    bool IsCancelled() const override { return m_pResult->IsCancelled(); }
    // Completes the result at once but does not interrupt a job that is already running; a value
    // the job sets afterwards is dropped because the first completion stands. The job can poll
    // IsCancellationRequested to stop early. On a result that is not cancelable this throws
    // NotSupportedException.
    bool Cancel() override { return m_pResult->Cancel(); }
    engine::RoutineId RoutineInstance() const override { return m_pResult->RoutineInstance(); }
    WaitWhileInstruction WaitForDone() override {
        auto keep = this->weak_from_this().lock();
        // Polls the task's own IsDone rather than the result's, so a waiting routine resumes after
        // the finish callbacks. The captured owner keeps the task alive meanwhile.
        return Executors::WaitWhile([this, keep] { return !IsDone(); });
    }
    // This object can be done while the task is not, since its callbacks may still be running.
    const std::shared_ptr<ResultImpl>& GetResultObject() const { return m_pResult; }

protected:
    TaskCore(std::shared_ptr<ResultImpl> result) : m_pResult(std::move(result)) {}

    std::any ResultObject() const override {
        // The cast selects the untyped Result(), which gives a std::any; the typed results hide it
        // with one that returns the value type.
        return static_cast<const IAsyncResult<>&>(*m_pResult).Result();
    }
    ICallbackable<>& UntypedCallbackable() override {
        return static_cast<IAsyncResult<>&>(*m_pResult).Callbackable();
    }
    ISynchronizable<>& UntypedSynchronizable() override {
        return static_cast<IAsyncResult<>&>(*m_pResult).Synchronized();
    }

    // Runs the job and leaves the result complete (or throws the job's error).
    std::function<void()> m_fAction;
    std::shared_ptr<ResultImpl> m_pResult;

private:
    Derived& Self() { return static_cast<Derived&>(*this); }

    // Drops empty callbacks, so the stages can call what they find in a list without testing it.
    template <class L, class C>
    Derived& Add(L& list, C callback) {
        if (callback) {
            std::lock_guard lock(m_oListLock);
            list.push_back(std::move(callback));
        }
        return Self();
    }
    // Callbacks run from a copy, without m_oListLock, so one of them may add further callbacks
    // without a deadlock.
    template <class L>
    L Copy(const L& list) {
        std::lock_guard lock(m_oListLock);
        return list;
    }
    template <class L, class Call>
    void RunList(const L& list, bool onMainThread, const Call& call) {
        auto copy = Copy(list);
        if (copy.empty())
            return;
        // Captures locals by reference, which holds only because both paths below finish before
        // RunList returns.
        auto runAll = [&copy, &call] {
            // Guarded one by one, so that a callback that throws does not stop the rest of the
            // list.
            for (auto& cb : copy) detail::RunGuarded([&] { call(cb); });
        };
        if (onMainThread) {
            // Also swallows a failed hand-over to the main thread; that list is then skipped and
            // Run goes on to the next stage.
            detail::RunGuarded([&] { Executors::RunOnMainThread(runAll, true); });
        } else {
            runAll();
        }
    }

    // Runs on a pool thread. The main-thread stages block this thread until they are through,
    // which gives the fixed order of callbacks.
    void Run() {
        RunList(m_lPreCallbackOnWorkerThread, false, [](auto& cb) { cb(); });
        // A cancellation that arrives during the pre callbacks skips the job. SetCancelled changes
        // nothing if Cancel has already completed the result.
        if (m_pResult->IsCancellationRequested()) {
            m_pResult->SetCancelled();
        } else {
            try {
                m_fAction();
            } catch (...) {
                // Has no effect when the result is already complete, for example when a job throws
                // after it was cancelled.
                m_pResult->SetException(std::current_exception());
            }
        }
        // The result must be complete by now, or an unfinished job would be reported as a success.
        // Cancelled tasks take this branch as well, and their error callbacks receive an
        // OperationCanceledException.
        if (auto error = m_pResult->Exception()) {
            auto call = [&error](auto& cb) { cb(error); };
            RunList(m_lErrorCallbackOnMainThread, true, call);
            RunList(m_lErrorCallbackOnWorkerThread, false, call);
        } else {
            auto call = [this](auto& cb) {
                if constexpr (std::is_void_v<TResult>) {
                    cb();
                } else {
                    // Reads the value anew for each callback, so changing a copy in one does not
                    // reach the next.
                    cb(m_pResult->Result());
                }
            };
            RunList(m_lPostCallbackOnMainThread, true, call);
            RunList(m_lPostCallbackOnWorkerThread, false, call);
        }
        RunList(m_lFinishCallbackOnMainThread, true, [](auto& cb) { cb(); });
        RunList(m_lFinishCallbackOnWorkerThread, false, [](auto& cb) { cb(); });
        // Has to come last, because IsDone turns true here. A callback that blocks until this task
        // is done would wait for itself.
        m_iRunning.store(0);
    }

    // 1 from the claim in Start to the end of Run, otherwise 0.
    std::atomic<int> m_iRunning{0};
    // Guards the callback lists below, not the result, which has a lock of its own.
    std::mutex m_oListLock;
    std::vector<std::function<void()>> m_lPreCallbackOnMainThread, m_lPreCallbackOnWorkerThread;
    std::vector<PostCallback> m_lPostCallbackOnMainThread, m_lPostCallbackOnWorkerThread;
    std::vector<ErrorCallback> m_lErrorCallbackOnMainThread, m_lErrorCallbackOnWorkerThread;
    std::vector<std::function<void()>> m_lFinishCallbackOnMainThread,
        m_lFinishCallbackOnWorkerThread;
};

// Job bodies shared by the task kinds.
template <class Promise, class R, class F>
std::function<void()> PromiseJob(F task, std::shared_ptr<R> result, bool runOnMainThread) {
    // std::function needs a copyable target, so the job sits behind a shared_ptr; this also admits
    // move-only callables.
    auto shared = std::make_shared<F>(std::move(task));
    return [shared, result, runOnMainThread] {
        std::shared_ptr<Promise> promise = result;
        if (runOnMainThread) {
            RunOnMainThreadOrThrow([shared, promise] { (*shared)(promise); });
        } else {
            (*shared)(promise);
        }
        // The job may pass the promise on and return before it is completed, so the worker blocks
        // here until a value, an error or a cancellation arrives. A job that drops the promise
        // without completing it would hold this pool thread for good.
        static_cast<IAsyncResult<>&>(*result).Synchronized().WaitForDone();
    };
}

template <class Promise, class R, class F>
std::function<void()> RoutineJob(F task, std::shared_ptr<R> result) {
    // The factory (and what it captures) lives in the job, which outlasts the routine.
    auto shared = std::make_shared<F>(std::move(task));
    return [shared, result] {
        std::shared_ptr<Promise> promise = result;
        // The factory itself is called on the main thread, so it may touch main-thread state
        // before the routine starts. The routine is run with the same promise, in its untyped
        // form.
        RunOnMainThreadOrThrow([shared, promise] {
            Executors::RunOnRoutine((*shared)(promise), std::shared_ptr<IPromise<>>(promise));
        });
        // Occupies one pool thread for as long as the result stays open.
        static_cast<IAsyncResult<>&>(*result).Synchronized().WaitForDone();
    };
}

// Takes a bool so that one check serves both a std::function and a Routine.
inline void CheckTask(bool present) {
    if (!present)
        throw ArgumentNullException("task");
}

}  // namespace detail

template <class TResult = void>
class AsyncTask;

template <>
class AsyncTask<void>
    : public detail::TaskCore<AsyncTask<void>, AsyncResult<>, IAsyncResult<>, void> {
    using Core = detail::TaskCore<AsyncTask<void>, AsyncResult<>, IAsyncResult<>, void>;

public:
    // An action; the result completes with no value when it returns.
    explicit AsyncTask(std::function<void()> task, bool runOnMainThread = false)
        : Core(std::make_shared<AsyncResult<>>()) {
        detail::CheckTask(static_cast<bool>(task));
        // The closure holds the result directly rather than the task, so it does not form an
        // ownership cycle with the object that stores it.
        m_fAction = [task = std::move(task), runOnMainThread, r = m_pResult] {
            if (runOnMainThread) {
                detail::RunOnMainThreadOrThrow(task);
            } else {
                task();
            }
            // Reached only when the action did not throw; otherwise the error travels up to Run,
            // which stores it.
            r->SetResult();
        };
    }
    // An action that completes the promise itself; a main-thread job is never cancelable.
    AsyncTask(std::function<void(std::shared_ptr<IPromise<>>)> task, bool runOnMainThread,
              bool cancelable)
        : Core(std::make_shared<AsyncResult<>>(!runOnMainThread && cancelable)) {
        detail::CheckTask(static_cast<bool>(task));
        m_fAction = detail::PromiseJob<IPromise<>>(std::move(task), m_pResult, runOnMainThread);
    }
    // A routine started on the main thread; the worker waits until it ends.
    explicit AsyncTask(engine::Routine routine, bool cancelable = false)
        : Core(std::make_shared<AsyncResult<>>(cancelable)) {
        detail::CheckTask(routine.Valid());
        // A routine is moved rather than copied, while std::function wants copyable captures,
        // hence the shared holder.
        auto holder = std::make_shared<engine::Routine>(std::move(routine));
        auto r = m_pResult;
        m_fAction = [holder, r] {
            detail::RunOnMainThreadOrThrow(
                [holder, r] { Executors::RunOnRoutine(std::move(*holder), r); });
            // RunOnRoutine merely starts the routine; without this wait the post callbacks could
            // run before it has ended.
            r->Synchronized().WaitForDone();
        };
    }

    std::any Result() const { return ResultObject(); }
    ICallbackable<>& Callbackable() { return UntypedCallbackable(); }
    ISynchronizable<>& Synchronized() { return UntypedSynchronizable(); }
};

template <class TResult>
class AsyncTask : public detail::TaskCore<AsyncTask<TResult>, AsyncResult<TResult>,
                                          IAsyncResult<TResult>, TResult> {
    using Core =
        detail::TaskCore<AsyncTask<TResult>, AsyncResult<TResult>, IAsyncResult<TResult>, TResult>;

public:
    using ResultType = TResult;

    // A function whose value completes the result.
    template <detail::RunsJob F>
    explicit AsyncTask(F task, bool runOnMainThread = false)
        : Core(std::make_shared<AsyncResult<TResult>>()) {
        // Shared for the same reason as in PromiseJob: the closure must be copyable even if the
        // callable is not.
        auto shared = std::make_shared<F>(std::move(task));
        this->m_fAction = [shared, runOnMainThread, r = this->m_pResult] {
            if (runOnMainThread) {
                // The value is both computed and stored on the main thread, so callbacks attached
                // to the result itself run there as well.
                detail::RunOnMainThreadOrThrow([shared, r] { r->SetResult((*shared)()); });
            } else {
                r->SetResult((*shared)());
            }
        };
    }
    // Both flags are required here. With (job, false, true) the job runs on the worker and can be
    // cancelled; with (job, true, true) it runs on the main thread and the result is not
    // cancelable.
    template <detail::RunsJob<std::shared_ptr<IPromise<TResult>>> F>
    AsyncTask(F task, bool runOnMainThread, bool cancelable)
        : Core(std::make_shared<AsyncResult<TResult>>(!runOnMainThread && cancelable)) {
        this->m_fAction = detail::PromiseJob<IPromise<TResult>>(std::move(task), this->m_pResult,
                                                                runOnMainThread);
    }
    // A routine made from the promise; it must set the value before it ends.
    template <detail::MakesRoutine<std::shared_ptr<IPromise<TResult>>> F>
    explicit AsyncTask(F task, bool cancelable = false)
        : Core(std::make_shared<AsyncResult<TResult>>(cancelable)) {
        this->m_fAction = detail::RoutineJob<IPromise<TResult>>(std::move(task), this->m_pResult);
    }

    // Reads what is stored now and does not wait for the job.
    TResult Result() const { return this->m_pResult->Result(); }
    ICallbackable<TResult>& Callbackable() { return TypedCallbackable(); }
    ISynchronizable<TResult>& Synchronized() { return TypedSynchronizable(); }

protected:
    TResult TypedResult() const override { return this->m_pResult->Result(); }
    // Callbacks added through this view belong to the result: they run as it completes, on the
    // completing thread, and so before the task's post and finish callbacks.
    ICallbackable<TResult>& TypedCallbackable() override { return this->m_pResult->Callbackable(); }
    ISynchronizable<TResult>& TypedSynchronizable() override {
        return this->m_pResult->Synchronized();
    }
};

namespace detail {
// Progress callbacks of a task: worker ones run on the reporting thread, main-thread ones are
// queued (not waited for).
template <class TProgress>
class ProgressListeners {
public:
    void Add(std::function<void(const TProgress&)> cb, bool runOnMainThread) {
        if (!cb)
            return;
        std::lock_guard lock(m_oLock);
        (runOnMainThread ? m_lMain : m_lWorker).push_back(std::move(cb));
    }
    // Both lists are copied under the lock and called without it, so a listener may add another
    // one. Worker listeners finish before the main-thread ones are queued.
    void Raise(const TProgress& p) {
        std::vector<std::function<void(const TProgress&)>> main, worker;
        {
            std::lock_guard lock(m_oLock);
            main = m_lMain;
            worker = m_lWorker;
        }
        for (auto& cb : worker) RunGuarded([&] { cb(p); });
        if (!main.empty()) {
            RunGuarded([&] {
                // Captures copies, because the queued call can run after Raise has returned and
                // its locals are gone.
                Executors::RunOnMainThread([main, p] {
                    for (auto& cb : main) RunGuarded([&] { cb(p); });
                });
            });
        }
    }

private:
    std::mutex m_oLock;
    std::vector<std::function<void(const TProgress&)>> m_lMain, m_lWorker;
};
}  // namespace detail

template <class TProgress, class TResult = void>
class ProgressTask;

template <class TProgress>
class ProgressTask<TProgress, void>
    : public detail::TaskCore<ProgressTask<TProgress, void>, ProgressResult<TProgress>,
                              IProgressResult<TProgress>, void> {
    using Core = detail::TaskCore<ProgressTask<TProgress, void>, ProgressResult<TProgress>,
                                  IProgressResult<TProgress>, void>;
    using Promise = IProgressPromise<TProgress>;

public:
    template <detail::RunsJob<std::shared_ptr<Promise>> F>
    explicit ProgressTask(F task, bool runOnMainThread = false, bool cancelable = false)
        : Core(std::make_shared<ProgressResult<TProgress>>(!runOnMainThread && cancelable)) {
        this->m_fAction =
            detail::PromiseJob<Promise>(std::move(task), this->m_pResult, runOnMainThread);
        // Hooked up in the constructor, before Start can run the job, so early reports reach the
        // listeners too.
        Listen();
    }
    // The second argument changes its meaning with the callable: ProgressTask(f, true) makes a
    // routine cancelable, but sends a plain job to the main thread.
    template <detail::MakesRoutine<std::shared_ptr<Promise>> F>
    explicit ProgressTask(F task, bool cancelable = false)
        : Core(std::make_shared<ProgressResult<TProgress>>(cancelable)) {
        this->m_fAction = detail::RoutineJob<Promise>(std::move(task), this->m_pResult);
        Listen();
    }

    // May be called while the task runs; the callback then sees later reports, not those already
    // raised.
    ProgressTask& OnProgressUpdate(std::function<void(const TProgress&)> callback,
                                   bool runOnMainThread = true) {
        m_pListeners->Add(std::move(callback), runOnMainThread);
        return *this;
    }
    TProgress Progress() const override { return this->m_pResult->Progress(); }
    std::any Result() const { return this->ResultObject(); }
    IProgressCallbackable<TProgress>& Callbackable() { return UntypedProgressCallbackable(); }
    ISynchronizable<>& Synchronized() { return this->UntypedSynchronizable(); }

protected:
    IProgressCallbackable<TProgress>& UntypedProgressCallbackable() override {
        return this->m_pResult->Callbackable();
    }

private:
    // The lambda shares the listeners instead of capturing the task, so it stays valid if the
    // result outlives the task.
    void Listen() {
        this->m_pResult->Callbackable().OnProgressCallback(
            [l = m_pListeners](const TProgress& p) { l->Raise(p); });
    }
    // Initialized before the constructor body runs, so Listen finds it set.
    std::shared_ptr<detail::ProgressListeners<TProgress>> m_pListeners =
        std::make_shared<detail::ProgressListeners<TProgress>>();
};

template <class TProgress, class TResult>
class ProgressTask
    : public detail::TaskCore<ProgressTask<TProgress, TResult>, ProgressResult<TProgress, TResult>,
                              IProgressResult<TProgress, TResult>, TResult> {
    using Core =
        detail::TaskCore<ProgressTask<TProgress, TResult>, ProgressResult<TProgress, TResult>,
                         IProgressResult<TProgress, TResult>, TResult>;
    using Promise = IProgressPromise<TProgress, TResult>;

public:
    using ResultType = TResult;

    // A job on the main thread drops the cancelable flag: (job, true, true) gives a result whose
    // Cancel throws.
    template <detail::RunsJob<std::shared_ptr<Promise>> F>
    explicit ProgressTask(F task, bool runOnMainThread = false, bool cancelable = false)
        : Core(std::make_shared<ProgressResult<TProgress, TResult>>(!runOnMainThread &&
                                                                    cancelable)) {
        this->m_fAction =
            detail::PromiseJob<Promise>(std::move(task), this->m_pResult, runOnMainThread);
        Listen();
    }
    // The concept looks at what the callable returns, so a factory that takes the promise and
    // returns a Routine lands here and not in the constructor above.
    template <detail::MakesRoutine<std::shared_ptr<Promise>> F>
    explicit ProgressTask(F task, bool cancelable = false)
        : Core(std::make_shared<ProgressResult<TProgress, TResult>>(cancelable)) {
        this->m_fAction = detail::RoutineJob<Promise>(std::move(task), this->m_pResult);
        Listen();
    }

    ProgressTask& OnProgressUpdate(std::function<void(const TProgress&)> callback,
                                   bool runOnMainThread = true) {
        m_pListeners->Add(std::move(callback), runOnMainThread);
        return *this;
    }
    TProgress Progress() const override { return this->m_pResult->Progress(); }
    // Gives the stored value without waiting; use Synchronized() to block for it.
    TResult Result() const { return this->m_pResult->Result(); }
    IProgressCallbackable<TProgress, TResult>& Callbackable() {
        return TypedProgressCallbackable();
    }
    ISynchronizable<TResult>& Synchronized() { return TypedSynchronizable(); }

protected:
    TResult TypedResult() const override { return this->m_pResult->Result(); }
    ICallbackable<TResult>& TypedCallbackable() override {
        // The result's own Callbackable() is the progress version, so the cast picks the plain one
        // that takes a value and no progress.
        return static_cast<IAsyncResult<TResult>&>(*this->m_pResult).Callbackable();
    }
    ISynchronizable<TResult>& TypedSynchronizable() override {
        return this->m_pResult->Synchronized();
    }
    IProgressCallbackable<TProgress>& UntypedProgressCallbackable() override {
        // The same selection for callers who know the progress type but not the value type.
        return static_cast<IProgressResult<TProgress>&>(*this->m_pResult).Callbackable();
    }
    IProgressCallbackable<TProgress, TResult>& TypedProgressCallbackable() override {
        return this->m_pResult->Callbackable();
    }

private:
    // Progress goes through the result's callbacks on the reporting thread; Raise then splits it
    // between that thread and the main one.
    void Listen() {
        this->m_pResult->Callbackable().OnProgressCallback(
            [l = m_pListeners](const TProgress& p) { l->Raise(p); });
    }
    // Owned jointly by the task and the lambda registered in Listen.
    std::shared_ptr<detail::ProgressListeners<TProgress>> m_pListeners =
        std::make_shared<detail::ProgressListeners<TProgress>>();
};

}  // namespace async
