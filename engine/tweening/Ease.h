#pragma once

namespace engine::tweening {

// Easing curves: map a linear fraction of time in [0, 1] to a fraction of the change. OutQuad
// is the default of every tween except sequences, shakes and paths, which are linear.
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

constexpr Ease kDefaultEase = Ease::OutQuad;

// The curve at t (clamped to [0, 1]); Back and Elastic overshoot outside [0, 1].
float Evaluate(Ease ease, float t);

}  // namespace engine::tweening
