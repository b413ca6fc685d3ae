/*
 * Drives the shared scheduling core from a main-thread routine, with time counted in fixed steps.
 * Start marks the core as running and launches the routine, which runs the due commands and then
 * waits for the next frame. Core and clock are shared with the routine, so they outlast this
 * object if the routine does.
 */
#include "framework/async/RoutineScheduledExecutor.h"

#include <atomic>
#include <cmath>

#include "engine/core/Runtime.h"
#include "framework/async/Executors.h"

namespace async {

// Fixed-step time in ticks, advanced by a hook of the runtime's fixed step while the loop runs.
struct RoutineScheduledExecutor::Clock {
    std::atomic<int64_t> ticks{0};
};

RoutineScheduledExecutor::RoutineScheduledExecutor()
    : m_pClock(std::make_shared<Clock>()),
      m_pCore(std::make_shared<detail::ScheduledCore>([c = m_pClock] { return c->ticks.load(); })) {
}

RoutineScheduledExecutor::~RoutineScheduledExecutor() {
    Stop();
}

void RoutineScheduledExecutor::Start() {
    if (m_pCore->running())
        return;
    m_pCore->SetRunning(true);
    auto core = m_pCore;
    auto clock = m_pClock;
    Executors::RunOnRoutineNoReturn([core, clock]() -> engine::Routine {
        engine::Runtime* runtime = engine::Runtime::Current();
        if (!runtime)
            co_return;
        auto hook = runtime->AddHook(engine::FramePhase::Physics, [clock] {
            // Seconds become ticks of 100 ns: a step of 0.02 s adds 200000. Rounding absorbs the
            // float error, which truncation would turn into 199999.
            clock->ticks += std::llround(static_cast<double>(engine::Time::fixedDeltaTime()) * 1e7);
        });
        struct Unhook {
            engine::Runtime* runtime;
            engine::Runtime::HookId id;
            ~Unhook() {
                // The hook is removed only while the runtime it was added to is still the current
                // one.
                if (engine::Runtime::Current() == runtime)
                    runtime->RemoveHook(id);
            }
        } unhook{runtime, hook};
        while (core->running()) {
            core->RunDue();
            co_await engine::NextFrame();
        }
    });
}

void RoutineScheduledExecutor::Stop() {
    if (!m_pCore->running())
        return;
    // Cleared before the cancel, so the routine's loop ends at its next check.
    m_pCore->SetRunning(false);
    m_pCore->CancelAll();
}

}  // namespace async
