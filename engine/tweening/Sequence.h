#pragma once

#include <functional>

#include "engine/tweening/Tween.h"

namespace engine::tweening {

// A timeline of tweens, intervals and callbacks. Tweens put in a sequence stop playing on their
// own and are driven by it. A restart loop runs every callback again and puts the tweens back
// to their start values. Sequences are linear unless given an ease.
class Sequence : public Tween {
public:
    Sequence() = default;
    explicit Sequence(std::shared_ptr<detail::TweenCore> core) : Tween(std::move(core)) {}

    Sequence& Append(Tween tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> fn);
    // Starts together with the tween appended (or inserted) last.
    Sequence& Join(Tween tween);
    Sequence& Insert(float atSeconds, Tween tween);
    Sequence& InsertCallback(float atSeconds, std::function<void()> fn);
    Sequence& PrependInterval(float seconds);

    Sequence& SetEase(Ease ease) { return Self(Tween::SetEase(ease)); }
    Sequence& SetDelay(float s) { return Self(Tween::SetDelay(s)); }
    Sequence& SetLoops(int loops, LoopType type = LoopType::Restart) {
        return Self(Tween::SetLoops(loops, type));
    }
    Sequence& SetUnscaledTime(bool u = true) { return Self(Tween::SetUnscaledTime(u)); }
    Sequence& SetAutoKill(bool a) { return Self(Tween::SetAutoKill(a)); }
    Sequence& SetTarget(const Object* t) { return Self(Tween::SetTarget(t)); }
    Sequence& OnStart(std::function<void()> fn) { return Self(Tween::OnStart(std::move(fn))); }
    Sequence& OnUpdate(std::function<void()> fn) { return Self(Tween::OnUpdate(std::move(fn))); }
    Sequence& OnStepComplete(std::function<void()> fn) {
        return Self(Tween::OnStepComplete(std::move(fn)));
    }
    Sequence& OnComplete(std::function<void()> fn) {
        return Self(Tween::OnComplete(std::move(fn)));
    }
    Sequence& OnKill(std::function<void()> fn) { return Self(Tween::OnKill(std::move(fn))); }

private:
    Sequence& Self(Tween&) { return *this; }
};

}  // namespace engine::tweening
