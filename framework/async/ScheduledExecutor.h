#pragma once

// Executors that run commands after a delay or periodically. Times are ticks of 100 ns; delays
// and periods are given in milliseconds. Every schedule call returns a cancelable result: a
// one-time command completes it, a periodic one runs until the result is cancelled (or the
// command throws, which fails it). Stopping an executor cancels what it still holds.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "framework/async/AsyncResult.h"

namespace async {

class IScheduledExecutor {
public:
    virtual ~IScheduledExecutor() = default;
    virtual void Start() = 0;
    virtual void Stop() = 0;
    virtual bool IsRunning() const = 0;
    // Each throws RejectedExecutionException when the executor is not running.
    virtual std::shared_ptr<IAsyncResult<>> Schedule(std::function<void()> command,
                                                     int64_t delay) = 0;
    // Runs are due at initialDelay + n × period, however late a run was.
    virtual std::shared_ptr<IAsyncResult<>> ScheduleAtFixedRate(std::function<void()> command,
                                                                int64_t initialDelay,
                                                                int64_t period) = 0;
    // Each run is due `delay` after the previous run ended.
    virtual std::shared_ptr<IAsyncResult<>> ScheduleWithFixedDelay(std::function<void()> command,
                                                                   int64_t initialDelay,
                                                                   int64_t delay) = 0;
};

namespace detail {

constexpr int64_t kTicksPerMillisecond = 10000;

class ScheduledCore;

class DelayTask {
public:
    DelayTask(ScheduledCore& core, std::function<void()> command, int64_t due);
    virtual ~DelayTask() = default;
    int64_t Due() const { return m_iDue; }
    const std::shared_ptr<AsyncResult<>>& Result() const { return m_pResult; }
    // The remaining delay in ticks; 0 or less when due.
    int64_t GetDelay(int64_t now) const { return m_iDue - now; }
    virtual void Run(int64_t now) = 0;

protected:
    ScheduledCore& m_oCore;
    std::function<void()> m_fCommand;
    int64_t m_iDue;
    std::shared_ptr<AsyncResult<>> m_pResult = std::make_shared<AsyncResult<>>(true);
};

class OneTimeDelayTask : public DelayTask {
public:
    using DelayTask::DelayTask;
    void Run(int64_t now) override;
};

class FixedRateDelayTask : public DelayTask {
public:
    FixedRateDelayTask(ScheduledCore& core, std::function<void()> command, int64_t due,
                       int64_t period);
    void Run(int64_t now) override;

private:
    int64_t m_iStartTime;
    int64_t m_iPeriod;
    int64_t m_iCount = 0;
};

class FixedDelayDelayTask : public DelayTask {
public:
    FixedDelayDelayTask(ScheduledCore& core, std::function<void()> command, int64_t due,
                        int64_t delay);
    void Run(int64_t now) override;

private:
    int64_t m_iDelay;
};

// The sorted task list and its loop step, shared by both executors and kept alive by their
// loops.
class ScheduledCore : public std::enable_shared_from_this<ScheduledCore> {
public:
    explicit ScheduledCore(std::function<int64_t()> now) : m_fNow(std::move(now)) {}

    bool running() const;
    void SetRunning(bool running);
    int64_t Now() const { return m_fNow(); }

    std::shared_ptr<IAsyncResult<>> Schedule(std::function<void()> command, int64_t delay);
    std::shared_ptr<IAsyncResult<>> ScheduleAtFixedRate(std::function<void()> command,
                                                        int64_t initialDelay, int64_t period);
    std::shared_ptr<IAsyncResult<>> ScheduleWithFixedDelay(std::function<void()> command,
                                                           int64_t initialDelay, int64_t delay);
    void Add(std::shared_ptr<DelayTask> task);
    // Runs every task that is due; returns the ticks until the next one (-1 when none).
    int64_t RunDue();
    // Cancels and forgets every task.
    void CancelAll();

    // Called after every change of the list or of `running` (wakes a waiting loop).
    std::function<void()> m_fChanged;

private:
    void CheckRunning() const;

    std::function<int64_t()> m_fNow;
    mutable std::mutex m_oLock;
    bool m_bRunning = false;
    std::vector<std::shared_ptr<DelayTask>> m_lQueue;  // by due time, then insertion
};

}  // namespace detail

}  // namespace async
