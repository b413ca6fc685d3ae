#pragma once

#include <functional>
#include <memory>

#include "engine/core/Object.h"
#include "engine/tweening/Ease.h"

namespace engine::tweening {

enum class LoopType {
    Restart,      // every loop starts again from the start value
    Yoyo,         // odd loops run backwards
    Incremental,  // every loop adds the change once more
};

namespace detail {
class TweenCore;
}

// A handle to a running (or finished) tween. Handles are cheap to copy; a default handle or
// one whose tween was killed reads inactive, and every operation on it is a no-op.
//
// Timing: a tween counts the game time (or, with SetUnscaledTime, the real time) that passes
// from the moment it is made; it starts (start values read, OnStart) in the tweening pass of
// the frame it was made in, or of the next frame when made after that pass, and it completes
// in the first frame whose time is at or past its delay plus duration times loops.
class Tween {
public:
    Tween() = default;
    explicit Tween(std::shared_ptr<detail::TweenCore> core) : m_pCore(std::move(core)) {}

    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    // loops < 0: forever.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetUnscaledTime(bool unscaled = true);
    // The end value is an offset from the start value.
    Tween& SetRelative(bool relative = true);
    // By default a completed tween is killed; without auto kill it stays and can be restarted.
    Tween& SetAutoKill(bool autoKill);
    // The tween dies quietly (no callbacks) once `target` is destroyed, and Kill(target) finds
    // it. Tweens of transforms have their transform as target already.
    Tween& SetTarget(const Object* target);

    Tween& OnStart(std::function<void()> fn);
    Tween& OnUpdate(std::function<void()> fn);
    Tween& OnStepComplete(std::function<void()> fn);
    Tween& OnComplete(std::function<void()> fn);
    Tween& OnKill(std::function<void()> fn);

    void Play();
    void Pause();
    void TogglePause();
    // Stops the tween for good; with complete, it first jumps to its end (OnComplete fires).
    void Kill(bool complete = false);
    // Jumps to the end (OnComplete fires); infinite loops end their current loop.
    void Complete();
    // Back to the start and playing again (not for killed tweens).
    void Restart();

    bool IsActive() const;
    bool IsPlaying() const;
    bool IsComplete() const;
    // Seconds of one loop, and elapsed seconds (delay excluded) across loops.
    float Duration() const;
    float Elapsed() const;
    int CompletedLoops() const;

    explicit operator bool() const { return IsActive(); }
    const std::shared_ptr<detail::TweenCore>& core() const { return m_pCore; }

protected:
    std::shared_ptr<detail::TweenCore> m_pCore;
};

}  // namespace engine::tweening
