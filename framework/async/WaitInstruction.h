#pragma once

#include <functional>
#include <utility>

#include "engine/core/Routine.h"

namespace async {

// A wait for a main-thread routine: `co_await` keeps the routine waiting while the predicate
// holds, checked once per frame by the frame loop. A predicate that is already false does not
// cost a frame.
class WaitWhileInstruction {
public:
    explicit WaitWhileInstruction(std::function<bool()> predicate)
        : m_oPredicate(std::move(predicate)) {}

    bool KeepWaiting() const { return m_oPredicate && m_oPredicate(); }

    bool await_ready() const { return !KeepWaiting(); }
    void await_suspend(engine::Routine::Handle h) {
        auto& w = h.promise().wait;
        w = engine::RoutineWait{};
        w.kind = engine::RoutineWait::Kind::While;
        w.predicate = std::move(m_oPredicate);
    }
    void await_resume() const noexcept {}

private:
    std::function<bool()> m_oPredicate;
};

}  // namespace async
