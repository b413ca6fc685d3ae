/*
 * Wraps a routine in an outer coroutine that steps it by hand, once per frame, so that the
 * registered blocks can act around each step. The blocks and the inner routine sit in a shared
 * State, which ToRoutine moves into the coroutine. Blocks must therefore be registered before that
 * call, as the wrapper has no State afterwards.
 */
#include "framework/async/InterceptableEnumerator.h"

#include "framework/async/Callbackable.h"

namespace async {

struct InterceptableEnumerator::State {
    engine::Routine::Handle routine;
    std::vector<std::function<bool()>> conditions;
    std::vector<std::function<void(std::exception_ptr)>> catches;
    std::vector<std::function<void()>> finallies;
    std::shared_ptr<void> holder;
    bool finished = false;

    ~State() {
        if (routine)
            routine.destroy();
    }
    // Stops at the first block that answers false or throws, and later ones are not asked. A throw
    // also reaches the catch blocks. With no blocks the answer is true.
    bool Conditions() {
        for (auto& c : conditions) {
            try {
                if (!c())
                    return false;
            } catch (...) {
                Catch(std::current_exception());
                return false;
            }
        }
        return true;
    }
    void Catch(std::exception_ptr e) {
        for (auto& c : catches) detail::InvokeGuarded("catch block", c, e);
    }
    void Finally() {
        if (finished)
            return;
        // Set before the frame is destroyed, so that a second call made during the cleanup returns
        // at once.
        finished = true;
        // The routine's own frame (and what it holds) goes first.
        if (routine)
            routine.destroy();
        // Cleared so that ~State does not destroy the same frame again.
        routine = {};
        for (auto& f : finallies) detail::InvokeGuarded("finally block", f);
    }
};

InterceptableEnumerator::InterceptableEnumerator(engine::Routine routine)
    : m_pState(std::make_shared<State>()) {
    m_pState->routine = routine.Release();
}

InterceptableEnumerator::~InterceptableEnumerator() = default;

void InterceptableEnumerator::RegisterConditionBlock(std::function<bool()> condition) {
    if (condition)
        m_pState->conditions.push_back(std::move(condition));
}
void InterceptableEnumerator::RegisterCatchBlock(std::function<void(std::exception_ptr)> handler) {
    if (handler)
        m_pState->catches.push_back(std::move(handler));
}
void InterceptableEnumerator::RegisterFinallyBlock(std::function<void()> block) {
    if (block)
        m_pState->finallies.push_back(std::move(block));
}
void InterceptableEnumerator::KeepAlive(std::shared_ptr<void> holder) {
    m_pState->holder = std::move(holder);
}

engine::Routine InterceptableEnumerator::ToRoutine() && {
    return Run(std::move(m_pState));
}

// Taking the pointer by value makes the coroutine frame an owner of the State, so the raw pointer
// in the guard stays valid until the guard has run.
engine::Routine InterceptableEnumerator::Run(std::shared_ptr<State> state) {
    // Runs the finally blocks also when the frame loop stops or destroys this routine.
    struct Guard {
        State* s;
        ~Guard() { s->Finally(); }
    } guard{state.get()};
    while (state->routine) {
        if (!state->Conditions())
            break;
        bool alive = false;
        try {
            alive = engine::Routine::Step(state->routine);
        } catch (...) {
            state->Catch(std::current_exception());
            break;
        }
        if (!alive)
            break;
        co_await engine::NextFrame();
    }
}

}  // namespace async
