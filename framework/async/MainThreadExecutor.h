#pragma once

// The component that runs work on the main thread: once per frame (in the Executor phase) or
// once per fixed step, it stops the routines asked to stop, then runs the work queued since
// its last pass, in queue order. Work queued during a pass runs in the next pass. It lives on
// a hidden object that survives scene changes; Executors creates it.

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "framework/async/IAsyncResult.h"

namespace async {

class MainThreadExecutor : public engine::Component {
    TC_COMPONENT(MainThreadExecutor)

public:
    // An action, or a routine to start (with the promise it completes, if any).
    struct WorkItem {
        std::function<void()> action;
        engine::Routine routine;
        std::shared_ptr<IPromise<>> promise;
    };

    // Any thread.
    void Execute(WorkItem item);
    void Stop(engine::RoutineId routine);
    bool HasPendingWork();

    // Main thread.
    void RunPass();
    // Starts a routine on this executor now; 0 when it could not start.
    engine::RoutineId Start(engine::Routine routine);
    bool useFixedStep() const { return m_bUseFixedStep; }
    void SetUseFixedStep(bool fixed) { m_bUseFixedStep = fixed; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void RunItem(WorkItem& item);

    bool m_bUseFixedStep = false;
    std::mutex m_oPendingLock;  // guards the pending and stopping queues
    std::vector<WorkItem> m_lPendingQueue;
    std::vector<engine::RoutineId> m_lStopingQueue;
    std::vector<WorkItem> m_lRunningQueue;
    engine::Runtime* m_pRuntime = nullptr;
    engine::Runtime::HookId m_iFrameHook = 0;
    engine::Runtime::HookId m_iFixedHook = 0;
};

}  // namespace async
