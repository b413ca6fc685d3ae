#pragma once

// Engine-internal: the state machine behind Tween handles, shared by the tween kinds, the
// sequence and the manager that drives them.

#ifndef TC_ENGINE_INTERNAL
#error "engine-internal header: code outside engine/ includes the module's public headers"
#endif

#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/tweening/Ease.h"
#include "engine/tweening/Tween.h"

namespace engine::tweening::detail {

// Frame times are sums of doubles; a tween due at 1 s must not miss the frame at 0.99999999.
constexpr double kTimeEpsilon = 1e-6;

class SequenceCore;

class TweenCore {
public:
    virtual ~TweenCore() = default;

    double duration = 0;
    double delay = 0;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    Ease ease = kDefaultEase;
    bool unscaled = false;
    bool relative = false;
    bool autoKill = true;
    bool hasTarget = false;
    Handle target{};
    std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;

    bool killed = false;
    bool playing = true;
    bool started = false;
    bool completed = false;
    bool managed = false;  // in the manager's list
    SequenceCore* parent = nullptr;
    double position = 0;   // seconds played, delay included
    double lastClock = 0;  // clock reading of the last manager pass
    int completedLoops = 0;

    bool TargetGone() const;
    double LoopSpan() const { return duration * (loops < 0 ? 1 : loops); }
    bool Infinite() const { return loops < 0 && duration > 0; }
    // Delay plus all loops; infinite for endless loops.
    double FullDuration() const {
        return Infinite() ? std::numeric_limits<double>::infinity() : delay + LoopSpan();
    }

    // Plays forward to `pos` (delay included), firing callbacks on the way. False when the
    // tween was killed meanwhile (by a callback, or quietly because its target is gone).
    bool Advance(double pos);
    // Back to the start; started tweens show their start values again.
    void Rewind();
    void KillNow(bool quiet);

    virtual void Startup() {}
    // `local` is the time within loop `loop`, in [0, duration].
    virtual void ApplyTime(double local, int loop);
    virtual void Apply(float eased, int loop) {}
    virtual void OnLoopRestart() {}
    virtual void OnKilled() {}
};

}  // namespace engine::tweening::detail
