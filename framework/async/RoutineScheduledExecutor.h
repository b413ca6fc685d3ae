#pragma once

// A scheduled executor on the main thread: a routine of the main-thread executor runs the due
// commands once per frame. Time is the engine's fixed-step clock (counted from Start), so
// schedules follow game time and pause with it.

#include "framework/async/ScheduledExecutor.h"

namespace async {

class RoutineScheduledExecutor : public IScheduledExecutor {
public:
    RoutineScheduledExecutor();
    ~RoutineScheduledExecutor() override;

    void Start() override;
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
    struct Clock;
    std::shared_ptr<Clock> m_pClock;
    std::shared_ptr<detail::ScheduledCore> m_pCore;
};

}  // namespace async
