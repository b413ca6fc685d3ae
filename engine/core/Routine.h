#pragma once

// Routines: C++20 coroutines that wait for frames, game time, real time or a condition, and
// may await other routines. They are resumed by the frame loop after the components' Update.
//
//   engine::Routine Blink() {
//       co_await engine::WaitSeconds(0.5f);
//       co_await engine::WaitRealSeconds(1.0f);
//       co_await engine::NextFrame();
//       co_await engine::WaitWhile([&] { return busy; });
//       co_await OtherRoutine();
//   }

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

using RoutineId = uint64_t;

struct RoutineWait {
    enum class Kind { None, Frames, GameTime, RealTime, While, Child };
    Kind kind = Kind::None;
    int64_t untilFrame = 0;
    double untilTime = 0;
    std::function<bool()> predicate;  // wait while it returns true
    std::coroutine_handle<> child;
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        std::exception_ptr error;
        std::coroutine_handle<> parent;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : m_hHandle(h) {}
    Routine(Routine&& o) noexcept : m_hHandle(std::exchange(o.m_hHandle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            m_hHandle = std::exchange(o.m_hHandle, {});
        }
        return *this;
    }
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(m_hHandle); }
    bool Done() const { return !m_hHandle || m_hHandle.done(); }
    Handle Release() { return std::exchange(m_hHandle, {}); }

    // co_await on a routine runs it as a child: it starts at once and the caller resumes
    // when it has finished.
    struct ChildAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        template <class P>
        bool await_suspend(std::coroutine_handle<P> parent);
        void await_resume() const {
            if (child && child.promise().error)
                std::rethrow_exception(child.promise().error);
        }
    };
    ChildAwaiter operator co_await() & noexcept { return {m_hHandle}; }
    ChildAwaiter operator co_await() && noexcept { return {m_hHandle}; }

    // Runs one step of a routine tree: resumes the innermost routine whose wait is over.
    // Returns false once the routine has finished. Errors are rethrown.
    static bool Step(Handle h);

private:
    void Reset() {
        if (m_hHandle)
            m_hHandle.destroy();
        m_hHandle = {};
    }
    Handle m_hHandle;
};

namespace detail {
// Waits are evaluated against the current runtime's clock.
int64_t CurrentFrame();
double CurrentGameTime();
double CurrentRealTime();

template <class F>
struct WaitAwaiter {
    F fill;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { fill(h.promise().wait); }
    void await_resume() const noexcept {}
};
template <class F>
WaitAwaiter<F> MakeWait(F f) {
    return {std::move(f)};
}
}  // namespace detail

// Resumes in the next frame (n frames later).
inline auto NextFrame(int frames = 1) {
    return detail::MakeWait([frames](RoutineWait& w) {
        w.kind = RoutineWait::Kind::Frames;
        w.untilFrame = detail::CurrentFrame() + (frames < 1 ? 1 : frames);
    });
}
inline auto WaitSeconds(double seconds) {
    return detail::MakeWait([seconds](RoutineWait& w) {
        w.kind = RoutineWait::Kind::GameTime;
        w.untilTime = detail::CurrentGameTime() + seconds;
    });
}
inline auto WaitRealSeconds(double seconds) {
    return detail::MakeWait([seconds](RoutineWait& w) {
        w.kind = RoutineWait::Kind::RealTime;
        w.untilTime = detail::CurrentRealTime() + seconds;
    });
}
inline auto WaitWhile(std::function<bool()> predicate) {
    return detail::MakeWait([p = std::move(predicate)](RoutineWait& w) mutable {
        w.kind = RoutineWait::Kind::While;
        w.predicate = std::move(p);
    });
}
inline auto WaitUntil(std::function<bool()> predicate) {
    return WaitWhile([p = std::move(predicate)] { return !p(); });
}

template <class P>
bool Routine::ChildAwaiter::await_suspend(std::coroutine_handle<P> parent) {
    child.promise().parent = parent;
    // The child starts now and runs to its first wait.
    Step(child);
    if (child.done())
        return false;
    auto& w = parent.promise().wait;
    w = RoutineWait{};
    w.kind = RoutineWait::Kind::Child;
    w.child = child;
    return true;
}

}  // namespace engine
