#pragma once

#include <functional>

#include "framework/async/Executors.h"

namespace async {

// The main-thread executor as a service (the application context holds one).
class IMainLoopExecutor {
public:
    virtual ~IMainLoopExecutor() = default;
    virtual void RunOnMainThread(std::function<void()> action, bool waitForExecution = false) = 0;
};

// Passes straight to Executors; keeps no state of its own.
class MainLoopExecutor : public IMainLoopExecutor {
public:
    void RunOnMainThread(std::function<void()> action, bool waitForExecution = false) override {
        Executors::RunOnMainThread(std::move(action), waitForExecution);
    }
};

}  // namespace async
