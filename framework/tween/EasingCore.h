#pragma once

namespace tween {

// Curve names; the numbers are the values stored with scene objects.
enum class Ease {
    Linear = 0,
    InBack = 1,
    InBounce = 2,
    InCirc = 3,
    InCubic = 4,
    InElastic = 5,
    InExpo = 6,
    InQuad = 7,
    InQuart = 8,
    InQuint = 9,
    InSine = 10,
    OutBack = 11,
    OutBounce = 12,
    OutCirc = 13,
    OutCubic = 14,
    OutElastic = 15,
    OutExpo = 16,
    OutQuad = 17,
    OutQuart = 18,
    OutQuint = 19,
    OutSine = 20,
    InOutBack = 21,
    InOutBounce = 22,
    InOutCirc = 23,
    InOutCubic = 24,
    InOutElastic = 25,
    InOutExpo = 26,
    InOutQuad = 27,
    InOutQuart = 28,
    InOutQuint = 29,
    InOutSine = 30,
};

// Maps a linear progress in 0..1 to an eased one. Every curve gives 0 at 0 and 1 at 1; back and
// elastic curves leave 0..1 in between.
using EasingFunction = float (*)(float);

class EasingCore {
public:
    // Values outside 1..30 give Linear.
    static EasingFunction Get(Ease type);
};

}  // namespace tween
