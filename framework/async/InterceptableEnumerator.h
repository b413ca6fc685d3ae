#pragma once

// Runs a routine, and the routines it awaits, under interception: before each step every
// condition block must hold (or the routine ends there); an error of the routine goes to the
// catch blocks instead of the frame loop; when the routine ends, is stopped or is destroyed,
// the finally blocks run once.

#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Routine.h"

namespace async {

class InterceptableEnumerator {
public:
    explicit InterceptableEnumerator(engine::Routine routine);
    InterceptableEnumerator(InterceptableEnumerator&&) noexcept = default;
    InterceptableEnumerator& operator=(InterceptableEnumerator&&) noexcept = default;
    ~InterceptableEnumerator();

    void RegisterConditionBlock(std::function<bool()> condition);
    void RegisterCatchBlock(std::function<void(std::exception_ptr)> handler);
    void RegisterFinallyBlock(std::function<void()> block);
    // Keeps `holder` alive as long as the routine runs (the callable that made the routine and
    // whose captures it reads).
    void KeepAlive(std::shared_ptr<void> holder);

    // The intercepted routine, to start on a runtime. Consumes this wrapper.
    engine::Routine ToRoutine() &&;

private:
    struct State;
    static engine::Routine Run(std::shared_ptr<State> state);
    std::shared_ptr<State> m_pState;
};

}  // namespace async
