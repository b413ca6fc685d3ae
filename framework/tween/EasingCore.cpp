/*
 * Implements the easing curves as stateless functions of the progress t, and EasingCore::Get picks
 * one from a table by its Ease number. The InOut curves, except InOutSine, switch formula at t =
 * 0.5, where both halves give 0.5. No curve clamps its input, so callers must keep t within 0..1.
 */
#include "framework/tween/EasingCore.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tween {
namespace {

constexpr float kHalfPi = 1.57079632679f;
constexpr float kPi = 3.14159265359f;
constexpr float kElasticFreq = 13.0f * kHalfPi;  // 13π/2

// Equal within a relative tolerance of one millionth (or the smallest float step near zero).
bool Approximately(float a, float b) {
    // The tolerance shrinks with the operands: against 1 it accepts about a millionth either way,
    // against 0 only zero itself and the very tiniest floats.
    float scale = std::max(std::fabs(a), std::fabs(b));
    return std::fabs(b - a) < std::max(1e-6f * scale, std::numeric_limits<float>::denorm_min() * 8);
}

float Linear(float t) {
    return t;
}

float InQuad(float t) {
    return t * t;
}
float OutQuad(float t) {
    return -t * (t - 2);
}
float InOutQuad(float t) {
    return t < 0.5f ? 2 * t * t : -2 * t * t + 4 * t - 1;
}

float InCubic(float t) {
    return t * t * t;
}
float OutCubic(float t) {
    float f = t - 1;
    // f runs from -1 to 0 and an odd power keeps its sign, so 1 is added: t = 0.5 gives -0.125 + 1
    // = 0.875.
    return f * f * f + 1;
}
float InOutCubic(float t) {
    if (t < 0.5f)
        return 4 * t * t * t;
    float f = 2 * t - 2;
    return 0.5f * f * f * f + 1;
}

float InQuart(float t) {
    return t * t * t * t;
}
float OutQuart(float t) {
    float f = t - 1;
    // An even power loses the sign of f, so it is subtracted from 1 here: t = 0.5 gives 1 - 0.0625
    // = 0.9375.
    return 1 - f * f * f * f;
}
float InOutQuart(float t) {
    if (t < 0.5f)
        return 8 * t * t * t * t;
    float f = t - 1;
    return 1 - 8 * f * f * f * f;
}

float InQuint(float t) {
    return t * t * t * t * t;
}
float OutQuint(float t) {
    float f = t - 1;
    return f * f * f * f * f + 1;
}
float InOutQuint(float t) {
    if (t < 0.5f)
        return 16 * t * t * t * t * t;
    float f = 2 * t - 2;
    // f runs from -1 at the midpoint to 0 at the end, so this half rises from 0.5 to 1.
    return 0.5f * f * f * f * f * f + 1;
}

float InSine(float t) {
    return std::sin((t - 1) * kHalfPi) + 1;
}
float OutSine(float t) {
    return std::sin(t * kHalfPi);
}
float InOutSine(float t) {
    return 0.5f * (1 - std::cos(t * kPi));
}

float InCirc(float t) {
    // Past t = 1 the root's argument turns negative and the result is NaN.
    return 1 - std::sqrt(1 - t * t);
}
float OutCirc(float t) {
    return std::sqrt((2 - t) * t);
}
float InOutCirc(float t) {
    if (t < 0.5f)
        return 0.5f * (1 - std::sqrt(1 - 4 * (t * t)));
    return 0.5f * (std::sqrt(-((2 * t) - 3) * ((2 * t) - 1)) + 1);
}

// The power alone gives 2^-10, about 0.001, at t = 0, so that end is returned as it is; OutExpo
// does the same at t = 1.
float InExpo(float t) {
    return Approximately(t, 0) ? t : std::pow(2.0f, 10 * (t - 1));
}
float OutExpo(float t) {
    return Approximately(t, 1) ? t : 1 - std::pow(2.0f, -10 * t);
}
float InOutExpo(float t) {
    if (Approximately(t, 0) || Approximately(t, 1))
        return t;
    if (t < 0.5f)
        return 0.5f * std::pow(2.0f, (20 * t) - 10);
    return -0.5f * std::pow(2.0f, (-20 * t) + 10) + 1;
}

float InElastic(float t) {
    // At t = 1 the sine's angle is 6.5π, where it equals 1, and the power is 1 too, so the curve
    // ends on 1.
    return std::sin(kElasticFreq * t) * std::pow(2.0f, 10 * (t - 1));
}
float OutElastic(float t) {
    return std::sin(-kElasticFreq * (t + 1)) * std::pow(2.0f, -10 * t) + 1;
}
float InOutElastic(float t) {
    if (t < 0.5f)
        return 0.5f * std::sin(kElasticFreq * (2 * t)) * std::pow(2.0f, 10 * ((2 * t) - 1));
    return 0.5f *
           (std::sin(-kElasticFreq * ((2 * t - 1) + 1)) * std::pow(2.0f, -10 * (2 * t - 1)) + 2);
}

// The overshoot comes from the sine term alone; there is no separate overshoot constant.
float InBack(float t) {
    // Dips below zero on the way: t = 0.5 gives 0.125 - 0.5 = -0.375, and OutBack, its mirror
    // image, gives 1.375 there.
    return t * t * t - t * std::sin(t * kPi);
}
float OutBack(float t) {
    return 1 - InBack(1 - t);
}
float InOutBack(float t) {
    if (t < 0.5f)
        return 0.5f * InBack(2 * t);
    return 0.5f + 0.5f * OutBack(2 * t - 1);
}

// Four parabolas that meet at the value 1, at t = 4/11, 8/11 and 0.9; changing one coefficient
// opens a jump at a joint.
float OutBounce(float t) {
    if (t < 4 / 11.0f)
        return (121 * t * t) / 16.0f;
    if (t < 8 / 11.0f)
        return 9.075f * t * t - 9.9f * t + 3.4f;
    if (t < 0.9f)
        return 12.066482f * t * t - 19.635458f * t + 8.898061f;
    return 10.8f * t * t - 20.52f * t + 10.72f;
}
float InBounce(float t) {
    return 1 - OutBounce(1 - t);
}
float InOutBounce(float t) {
    if (t < 0.5f)
        return 0.5f * InBounce(t * 2);
    return 0.5f * OutBounce(t * 2 - 1) + 0.5f;
}

// Indexed by the numeric value of Ease.
constexpr EasingFunction kCurves[] = {
    Linear,     InBack,       InBounce,  InCirc,    InCubic,    InElastic,  InExpo,      InQuad,
    InQuart,    InQuint,      InSine,    OutBack,   OutBounce,  OutCirc,    OutCubic,    OutElastic,
    OutExpo,    OutQuad,      OutQuart,  OutQuint,  OutSine,    InOutBack,  InOutBounce, InOutCirc,
    InOutCubic, InOutElastic, InOutExpo, InOutQuad, InOutQuart, InOutQuint, InOutSine,
};
// Checks only the count. The order must be kept in step with Ease by hand, as a swapped pair would
// still compile.
static_assert(sizeof(kCurves) / sizeof(kCurves[0]) == 31);

}  // namespace

EasingFunction EasingCore::Get(Ease type) {
    int i = static_cast<int>(type);
    // Guards the table against numbers that match no curve. 0 is Linear either way, and 12 picks
    // OutBounce.
    if (i < 1 || i > 30)
        return Linear;
    return kCurves[i];
}

}  // namespace tween
