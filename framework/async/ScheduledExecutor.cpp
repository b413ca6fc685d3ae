/*
 * Keeps delayed and periodic commands in a list sorted by due time and runs them when a loop calls
 * RunDue. The Schedule methods turn milliseconds into an absolute due tick, queue a task and
 * return its result; they throw unless the core is running. Periodic tasks continue by queueing a
 * copy of themselves that shares the same result, so the caller's one handle governs the whole
 * series.
 */
#include "framework/async/ScheduledExecutor.h"

#include <algorithm>

#include "engine/log/Log.h"
#include "framework/async/Exceptions.h"

namespace async::detail {

DelayTask::DelayTask(ScheduledCore& core, std::function<void()> command, int64_t due)
    : m_oCore(core), m_fCommand(std::move(command)), m_iDue(due) {}

void OneTimeDelayTask::Run(int64_t) {
    if (m_pResult->IsDone())
        return;  // cancelled
    try {
        m_fCommand();
        m_pResult->SetResult();
    } catch (...) {
        m_pResult->SetException(std::current_exception());
    }
}

FixedRateDelayTask::FixedRateDelayTask(ScheduledCore& core, std::function<void()> command,
                                       int64_t due, int64_t period)
    : DelayTask(core, std::move(command), due), m_iStartTime(due), m_iPeriod(period) {}

void FixedRateDelayTask::Run(int64_t) {
    if (m_pResult->IsDone())
        return;
    // Counted before the copy is made, so the copy carries the new number. With a start of 1000000
    // and a period of 500000, the first run queues 1500000 and the second 2000000, however late
    // either ran.
    ++m_iCount;
    auto next = std::make_shared<FixedRateDelayTask>(*this);
    next->m_iDue = m_iStartTime + m_iCount * m_iPeriod;
    m_oCore.Add(next);
    try {
        m_fCommand();
    } catch (...) {
        // The next run is already queued, but it shares this result, finds it done and returns
        // without queueing another.
        m_pResult->SetException(std::current_exception());
    }
}

FixedDelayDelayTask::FixedDelayDelayTask(ScheduledCore& core, std::function<void()> command,
                                         int64_t due, int64_t delay)
    : DelayTask(core, std::move(command), due), m_iDelay(delay) {}

void FixedDelayDelayTask::Run(int64_t) {
    if (m_pResult->IsDone())
        return;
    try {
        m_fCommand();
    } catch (...) {
        m_pResult->SetException(std::current_exception());
        return;
    }
    auto next = std::make_shared<FixedDelayDelayTask>(*this);
    // The clock is read after the command has ended, so the command's own duration is not part of
    // the delay.
    next->m_iDue = m_oCore.Now() + m_iDelay;
    m_oCore.Add(next);
}

bool ScheduledCore::running() const {
    std::lock_guard lock(m_oLock);
    return m_bRunning;
}

void ScheduledCore::SetRunning(bool running) {
    {
        std::lock_guard lock(m_oLock);
        m_bRunning = running;
    }
    // Called without the lock, so the listener may call running() or other methods that take it.
    if (m_fChanged)
        m_fChanged();
}

void ScheduledCore::CheckRunning() const {
    if (!running())
        throw RejectedExecutionException("The scheduled executor is not running.");
}

std::shared_ptr<IAsyncResult<>> ScheduledCore::Schedule(std::function<void()> command,
                                                        int64_t delay) {
    if (!command)
        throw ArgumentNullException("command");
    CheckRunning();
    // A negative delay counts as 0 and is due at once; 250 ms is due 2500000 ticks from now.
    auto task = std::make_shared<OneTimeDelayTask>(
        *this, std::move(command), Now() + std::max<int64_t>(0, delay) * kTicksPerMillisecond);
    Add(task);
    return task->Result();
}

std::shared_ptr<IAsyncResult<>> ScheduledCore::ScheduleAtFixedRate(std::function<void()> command,
                                                                   int64_t initialDelay,
                                                                   int64_t period) {
    if (!command)
        throw ArgumentNullException("command");
    if (period <= 0)
        throw ArgumentException("The period must be above 0.");
    CheckRunning();
    auto task = std::make_shared<FixedRateDelayTask>(
        *this, std::move(command),
        Now() + std::max<int64_t>(0, initialDelay) * kTicksPerMillisecond,
        period * kTicksPerMillisecond);
    Add(task);
    return task->Result();
}

std::shared_ptr<IAsyncResult<>> ScheduledCore::ScheduleWithFixedDelay(std::function<void()> command,
                                                                      int64_t initialDelay,
                                                                      int64_t delay) {
    if (!command)
        throw ArgumentNullException("command");
    CheckRunning();
    auto task = std::make_shared<FixedDelayDelayTask>(
        *this, std::move(command),
        Now() + std::max<int64_t>(0, initialDelay) * kTicksPerMillisecond,
        std::max<int64_t>(0, delay) * kTicksPerMillisecond);
    Add(task);
    return task->Result();
}

void ScheduledCore::Add(std::shared_ptr<DelayTask> task) {
    {
        std::lock_guard lock(m_oLock);
        // upper_bound places a task behind those with the same due time, so equal tasks run in the
        // order they were added. Adding 200 to 100, 200, 300 puts it at index 2.
        auto at = std::upper_bound(
            m_lQueue.begin(), m_lQueue.end(), task->Due(),
            [](int64_t due, const std::shared_ptr<DelayTask>& t) { return due < t->Due(); });
        m_lQueue.insert(at, std::move(task));
    }
    if (m_fChanged)
        m_fChanged();
}

int64_t ScheduledCore::RunDue() {
    for (;;) {
        std::shared_ptr<DelayTask> task;
        {
            std::lock_guard lock(m_oLock);
            if (!m_bRunning || m_lQueue.empty())
                return -1;
            // The clock function runs under the lock here, so it must not call back into this
            // core.
            int64_t delay = m_lQueue.front()->GetDelay(m_fNow());
            if (delay > 0)
                return delay;
            task = std::move(m_lQueue.front());
            m_lQueue.erase(m_lQueue.begin());
        }
        // Run is called without the lock because periodic tasks call Add, which takes the same
        // non-recursive mutex. The loop then looks at the front again, as the list may have
        // changed.
        task->Run(Now());
    }
}

void ScheduledCore::CancelAll() {
    // The list is emptied under the lock and its results are cancelled outside it, so code that
    // reacts to a cancel may call back into the core.
    std::vector<std::shared_ptr<DelayTask>> left;
    {
        std::lock_guard lock(m_oLock);
        left.swap(m_lQueue);
    }
    for (auto& t : left) t->Result()->SetCancelled();
}

}  // namespace async::detail
