/*
 * Gives the scheduled-executor interface a dedicated thread. Scheduling calls forward to the core,
 * while Start launches the thread that runs Loop, and Stop clears the running flag and cancels the
 * core's work. The core holds that flag, so IsRunning and Loop read the same state.
 */
#pragma once

// A scheduled executor with a thread of its own; commands run on that thread, on the steady
// clock.

#include <condition_variable>
#include <mutex>
#include <thread>

#include "framework/async/ScheduledExecutor.h"

namespace async {

class ThreadScheduledExecutor : public IScheduledExecutor {
public:
    ThreadScheduledExecutor();
    ~ThreadScheduledExecutor() override;

    void Start() override;
    // Leaves the core alone when it is not running, but still deals with a thread left joinable.
    void Stop() override;
    bool IsRunning() const override { return m_pCore->running(); }
    std::shared_ptr<IAsyncResult<>> Schedule(std::function<void()> command,
                                             int64_t delay) override {
        return m_pCore->Schedule(std::move(command), delay);
    }
    std::shared_ptr<IAsyncResult<>> ScheduleAtFixedRate(std::function<void()> command,
                                                        int64_t initialDelay,
                                                        int64_t period) override {
        return m_pCore->ScheduleAtFixedRate(std::move(command), initialDelay, period);
    }
    std::shared_ptr<IAsyncResult<>> ScheduleWithFixedDelay(std::function<void()> command,
                                                           int64_t initialDelay,
                                                           int64_t delay) override {
        return m_pCore->ScheduleWithFixedDelay(std::move(command), initialDelay, delay);
    }

private:
    void Loop();

    std::shared_ptr<detail::ScheduledCore> m_pCore;
    std::mutex m_oWakeLock;
    std::condition_variable m_oWake;
    // Guarded by m_oWakeLock; counts changes, so one made while Loop is busy is still noticed.
    uint64_t m_iVersion = 0;
    std::thread m_oThread;
};

}  // namespace async
