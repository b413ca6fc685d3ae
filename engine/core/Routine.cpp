/*
 * Advances a chain of coroutines from the outside in: the promise's wait is checked first, and a
 * parent waiting on a child steps the child, then resumes in the same call once the child has
 * finished.
 */
#include "engine/core/Routine.h"

namespace engine {

bool Routine::Step(Handle h) {
    if (!h || h.done())
        return false;
    RoutineWait& w = h.promise().wait;
    switch (w.kind) {
        case RoutineWait::Kind::None:
            break;
        case RoutineWait::Kind::Frames:
            if (detail::CurrentFrame() < w.untilFrame)
                return true;
            break;
        case RoutineWait::Kind::GameTime:
            if (detail::CurrentGameTime() < w.untilTime)
                return true;
            break;
        case RoutineWait::Kind::RealTime:
            if (detail::CurrentRealTime() < w.untilTime)
                return true;
            break;
        case RoutineWait::Kind::While:
            if (w.predicate && w.predicate())
                return true;
            break;
        case RoutineWait::Kind::Child: {
            auto child = Handle::from_address(w.child.address());
            Step(child);
            if (!child.done())
                return true;
            break;
        }
    }
    // Cleared before the resume, because the resumed body writes its next wait into this same
    // slot.
    w = RoutineWait{};
    h.resume();
    // A child's error stays in its promise, where the parent's await_resume rethrows it.
    if (h.done() && h.promise().error && !h.promise().parent) {
        std::rethrow_exception(h.promise().error);
    }
    return !h.done();
}

}  // namespace engine
