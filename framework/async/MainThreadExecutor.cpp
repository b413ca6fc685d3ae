/*
 * Carries work from other threads to the main thread through two queues under one lock. Execute
 * and Stop only append; a frame or fixed-step hook later calls RunPass, which takes both queues
 * out under the lock and works through them without it. Work can therefore queue more work while
 * it runs.
 */
#include "framework/async/MainThreadExecutor.h"

#include "engine/log/Log.h"
#include "framework/async/Exceptions.h"
#include "framework/async/Executors.h"

namespace async {

void MainThreadExecutor::Awake() {
    m_pRuntime = engine::Runtime::Current();
    if (!m_pRuntime)
        return;
    // Both hooks stay registered and the flag picks the one that acts, so switching the step mode
    // needs no new registration.
    m_iFrameHook = m_pRuntime->AddHook(engine::FramePhase::Executor, [this] {
        if (!m_bUseFixedStep)
            RunPass();
    });
    m_iFixedHook = m_pRuntime->AddHook(engine::FramePhase::Physics, [this] {
        if (m_bUseFixedStep)
            RunPass();
    });
}

void MainThreadExecutor::OnDestroy() {
    if (m_pRuntime) {
        m_pRuntime->RemoveHook(m_iFrameHook);
        m_pRuntime->RemoveHook(m_iFixedHook);
    }
    Executors::Detach(this);
    // Nobody will run what is still queued: fail the promises so that no waiter hangs.
    std::vector<WorkItem> left;
    {
        std::lock_guard lock(m_oPendingLock);
        left.swap(m_lPendingQueue);
        m_lStopingQueue.clear();
    }
    // Promises are failed outside the lock, so code that reacts to a failure does not run while
    // the lock is held.
    for (auto& item : left) {
        if (item.promise)
            item.promise->SetException("The main-thread executor has been disposed.");
    }
}

void MainThreadExecutor::Execute(WorkItem item) {
    std::lock_guard lock(m_oPendingLock);
    m_lPendingQueue.push_back(std::move(item));
}

void MainThreadExecutor::Stop(engine::RoutineId routine) {
    if (!routine)
        return;
    std::lock_guard lock(m_oPendingLock);
    m_lStopingQueue.push_back(routine);
}

bool MainThreadExecutor::HasPendingWork() {
    std::lock_guard lock(m_oPendingLock);
    return !m_lPendingQueue.empty() || !m_lStopingQueue.empty();
}

engine::RoutineId MainThreadExecutor::Start(engine::Routine routine) {
    return StartRoutine(std::move(routine));
}

void MainThreadExecutor::RunPass() {
    std::vector<engine::RoutineId> stopping;
    {
        std::lock_guard lock(m_oPendingLock);
        if (m_lPendingQueue.empty() && m_lStopingQueue.empty())
            return;
        stopping.swap(m_lStopingQueue);
        m_lRunningQueue.swap(m_lPendingQueue);
    }
    for (auto id : stopping) StopRoutine(id);
    // An item may destroy this executor (application exit): keep the batch on the stack.
    std::vector<WorkItem> running;
    running.swap(m_lRunningQueue);
    engine::Handle self = GetHandle();
    for (size_t i = 0; i < running.size(); ++i) {
        // Checked before each item, since the previous one may have destroyed this object. From
        // then on only locals are touched: if item 0 of 3 destroys it, the promises of items 1 and
        // 2 are failed here.
        if (engine::Object::Resolve(self) != this) {
            for (size_t j = i; j < running.size(); ++j)
                if (running[j].promise)
                    running[j].promise->SetException("The main-thread executor has been disposed.");
            return;
        }
        RunItem(running[i]);
    }
}

// An action wins over a routine when both are set. Errors are caught per item, so one failing item
// does not keep the rest of the batch from running.
void MainThreadExecutor::RunItem(WorkItem& item) {
    try {
        if (item.action) {
            item.action();
        } else if (item.routine.Valid()) {
            auto promise = std::move(item.promise);
            engine::RoutineId id = StartRoutine(std::move(item.routine));
            if (promise && id)
                promise->SetRoutine(id);
            // Id 0 means that nothing was started, so the promise is failed instead of being left
            // open.
            if (promise && !id)
                promise->SetException("The routine could not be started.");
        }
    } catch (...) {
        engine::log::Warn("Work on the main thread failed: {}",
                          ErrorMessage(std::current_exception()));
    }
}

}  // namespace async
