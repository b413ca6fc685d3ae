/*
 * Turns a position in time into loops, eased values and callbacks, and gives callers a handle to
 * control that. Advance is the centre: it takes an absolute position with the delay included,
 * starts the tween once the delay is over, finishes the loops passed since the last call and then
 * applies the current one. User callbacks may kill the tween, so the killed flag is tested again
 * after them. The handle methods do nothing on an empty handle.
 */
#include "engine/tweening/Tween.h"

#include <cmath>

#include "engine/core/Component.h"
#include "engine/tweening/internal/TweenCore.h"

namespace engine::tweening {
namespace detail {

bool TweenCore::TargetGone() const {
    return hasTarget && Object::Resolve(target) == nullptr;
}

void TweenCore::ApplyTime(double local, int loop) {
    // A tween without duration sits at its end at once. Yoyo flips the fraction before easing: 0.5
    // s into an odd loop of 2 s gives 0.25, flipped to 0.75.
    double frac = duration > 0 ? local / duration : 1.0;
    if (loopType == LoopType::Yoyo && (loop % 2) == 1)
        frac = 1.0 - frac;
    Apply(Evaluate(ease, static_cast<float>(frac)), loop);
}

bool TweenCore::Advance(double pos) {
    if (killed)
        return false;
    if (completed)
        return true;
    // Tested before Startup and Apply, which may go through a pointer to the target.
    if (TargetGone()) {
        KillNow(true);
        return false;
    }
    position = pos;
    if (position + kTimeEpsilon < delay)
        return true;
    if (!started) {
        started = true;
        Startup();
        if (onStart)
            onStart();
        if (killed)
            return false;
    }
    // With delay 0.5, duration 1 and 3 loops, position 2.75 gives t = 2.25, so loop = 2 and local
    // = 0.25. At position 3.5 the tween is finished, with loop 2 held at its full duration.
    double t = std::max(0.0, position - delay);
    bool finished = false;
    int loop = 0;
    double local = 0;
    if (duration <= 0) {
        // This also ends an endless tween whose duration is zero, as there is no loop length to
        // divide by.
        finished = true;
        loop = std::max(loops, 1) - 1;
    } else if (loops >= 0 && t + kTimeEpsilon >= duration * loops) {
        finished = true;
        loop = std::max(loops, 1) - 1;
        local = duration;
    } else {
        loop = static_cast<int>(std::floor((t + kTimeEpsilon) / duration));
        local = std::max(0.0, t - loop * duration);
    }
    // Loops passed since the last pass: finish each, then start the next.
    int guard = 0;
    // A long frame can pass several loops. Each still reaches its end value and fires
    // onStepComplete, up to 100000 loops in one call.
    while (completedLoops < loop && guard++ < 100000) {
        ApplyTime(duration, completedLoops);
        if (killed)
            return false;
        ++completedLoops;
        if (onStepComplete)
            onStepComplete();
        if (killed)
            return false;
        OnLoopRestart();
        if (killed)
            return false;
    }
    ApplyTime(finished ? duration : local, loop);
    if (killed)
        return false;
    if (onUpdate)
        onUpdate();
    if (killed)
        return false;
    if (finished) {
        completedLoops = std::max(loops, 1);
        completed = true;
        if (onStepComplete)
            onStepComplete();
        if (killed)
            return false;
        if (onComplete)
            onComplete();
        if (killed)
            return false;
        // A child stays alive after completing, since its sequence may rewind it for another loop.
        if (autoKill && !parent)
            KillNow(false);
    }
    return !killed;
}

// `started` stays set, so a replay keeps the start values read the first time and does not call
// onStart again. The delay counts again from zero.
void TweenCore::Rewind() {
    position = 0;
    completedLoops = 0;
    completed = false;
    if (started && !killed)
        ApplyTime(0, 0);
}

void TweenCore::KillNow(bool quiet) {
    if (killed)
        return;
    // Set before the callbacks run, so a nested kill returns at once and onKill fires at most
    // once.
    killed = true;
    playing = false;
    OnKilled();
    if (!quiet && onKill)
        onKill();
}

}  // namespace detail

Tween& Tween::SetEase(Ease ease) {
    if (m_pCore)
        m_pCore->ease = ease;
    return *this;
}
Tween& Tween::SetDelay(float seconds) {
    if (m_pCore)
        m_pCore->delay = std::max(0.0f, seconds);
    return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
    if (m_pCore) {
        m_pCore->loops = loops == 0 ? 1 : loops;
        m_pCore->loopType = type;
    }
    return *this;
}
Tween& Tween::SetUnscaledTime(bool unscaled) {
    if (m_pCore)
        m_pCore->unscaled = unscaled;
    return *this;
}
Tween& Tween::SetRelative(bool relative) {
    if (m_pCore)
        m_pCore->relative = relative;
    return *this;
}
Tween& Tween::SetAutoKill(bool autoKill) {
    if (m_pCore)
        m_pCore->autoKill = autoKill;
    return *this;
}
Tween& Tween::SetTarget(const Object* target) {
    if (m_pCore) {
        m_pCore->hasTarget = target != nullptr;
        // A handle is kept instead of the pointer, so TargetGone can notice that the object was
        // destroyed.
        m_pCore->target = target ? target->GetHandle() : Handle{};
    }
    return *this;
}
Tween& Tween::OnStart(std::function<void()> fn) {
    if (m_pCore)
        m_pCore->onStart = std::move(fn);
    return *this;
}
Tween& Tween::OnUpdate(std::function<void()> fn) {
    if (m_pCore)
        m_pCore->onUpdate = std::move(fn);
    return *this;
}
Tween& Tween::OnStepComplete(std::function<void()> fn) {
    if (m_pCore)
        m_pCore->onStepComplete = std::move(fn);
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
    if (m_pCore)
        m_pCore->onComplete = std::move(fn);
    return *this;
}
Tween& Tween::OnKill(std::function<void()> fn) {
    if (m_pCore)
        m_pCore->onKill = std::move(fn);
    return *this;
}

void Tween::Play() {
    if (m_pCore && !m_pCore->killed)
        m_pCore->playing = true;
}
void Tween::Pause() {
    if (m_pCore && !m_pCore->killed)
        m_pCore->playing = false;
}
void Tween::TogglePause() {
    if (m_pCore && !m_pCore->killed)
        m_pCore->playing = !m_pCore->playing;
}

void Tween::Kill(bool complete) {
    if (!m_pCore || m_pCore->killed)
        return;
    if (complete)
        Complete();
    // Does nothing if completing already killed the tween. It is needed when auto kill is off or
    // the tween is endless.
    m_pCore->KillNow(false);
}

void Tween::Complete() {
    auto core = m_pCore;  // a callback may drop this handle
    if (!core || core->killed || core->completed)
        return;
    if (core->Infinite()) {
        // Stops two epsilons short of the loop's end, because Advance adds one epsilon before
        // dividing and would otherwise roll into the next loop. With no delay, duration 2 and 3
        // loops done, the position is just under 8 and the loop stays 3.
        double loopStart = core->delay + core->duration * core->completedLoops;
        core->Advance(loopStart + core->duration - detail::kTimeEpsilon * 2);
        return;
    }
    // Goes through the normal pass, so a tween that had not begun still starts, and loops not yet
    // played fire their step callbacks.
    core->Advance(core->FullDuration());
}

void Tween::Restart() {
    if (!m_pCore || m_pCore->killed)
        return;
    m_pCore->Rewind();
    m_pCore->playing = true;
}

bool Tween::IsActive() const {
    return m_pCore && !m_pCore->killed;
}
bool Tween::IsPlaying() const {
    return IsActive() && m_pCore->playing && !m_pCore->completed;
}
bool Tween::IsComplete() const {
    // Stays true after auto kill, when IsActive is already false.
    return m_pCore && m_pCore->completed;
}
float Tween::Duration() const {
    return m_pCore ? static_cast<float>(m_pCore->duration) : 0.0f;
}
float Tween::Elapsed() const {
    // Position is not cut at the end, so this can exceed the total length by the overshoot of the
    // last frame.
    return m_pCore ? static_cast<float>(std::max(0.0, m_pCore->position - m_pCore->delay)) : 0.0f;
}
int Tween::CompletedLoops() const {
    return m_pCore ? m_pCore->completedLoops : 0;
}

}  // namespace engine::tweening
