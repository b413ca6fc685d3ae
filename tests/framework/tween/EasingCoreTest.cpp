/*
 * Checks the easing functions that EasingCore::Get returns for an Ease value, comparing them with
 * numbers worked out from the formulas. One table covers all the curves at 0, 0.5 and 1, and a
 * second sample at 0.3 tells apart curves that agree at the middle. The other tests look at places
 * where a formula is easily changed by mistake: the contact points of the bounce curves, the
 * overshoot of the back curves, the exact ends of the exponential curves and enum values outside
 * the table.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "framework/tween/EasingCore.h"

using tween::Ease;
using tween::EasingCore;

namespace {

// Only the middle value is stored, because every curve has to start at 0 and end at 1.
struct CurveCase {
    Ease ease;
    const char* name;
    float atHalf;
};

// Values at 0.5 worked out by hand from the curve formulas.
const CurveCase kCurves[] = {
    {Ease::Linear, "Linear", 0.5f},           {Ease::InBack, "InBack", -0.375f},
    {Ease::InBounce, "InBounce", 0.28125f},   {Ease::InCirc, "InCirc", 0.1339746f},
    {Ease::InCubic, "InCubic", 0.125f},       {Ease::InElastic, "InElastic", -0.0220970869f},
    {Ease::InExpo, "InExpo", 0.03125f},       {Ease::InQuad, "InQuad", 0.25f},
    {Ease::InQuart, "InQuart", 0.0625f},      {Ease::InQuint, "InQuint", 0.03125f},
    {Ease::InSine, "InSine", 0.2928932f},     {Ease::OutBack, "OutBack", 1.375f},
    {Ease::OutBounce, "OutBounce", 0.71875f}, {Ease::OutCirc, "OutCirc", 0.8660254f},
    {Ease::OutCubic, "OutCubic", 0.875f},     {Ease::OutElastic, "OutElastic", 1.0220970869f},
    {Ease::OutExpo, "OutExpo", 0.96875f},     {Ease::OutQuad, "OutQuad", 0.75f},
    {Ease::OutQuart, "OutQuart", 0.9375f},    {Ease::OutQuint, "OutQuint", 0.96875f},
    {Ease::OutSine, "OutSine", 0.7071068f},   {Ease::InOutBack, "InOutBack", 0.5f},
    {Ease::InOutBounce, "InOutBounce", 0.5f}, {Ease::InOutCirc, "InOutCirc", 0.5f},
    {Ease::InOutCubic, "InOutCubic", 0.5f},   {Ease::InOutElastic, "InOutElastic", 0.5f},
    {Ease::InOutExpo, "InOutExpo", 0.5f},     {Ease::InOutQuad, "InOutQuad", 0.5f},
    {Ease::InOutQuart, "InOutQuart", 0.5f},   {Ease::InOutQuint, "InOutQuint", 0.5f},
    {Ease::InOutSine, "InOutSine", 0.5f},
};

constexpr float kTol = 2e-6f;

// Goes through the lookup on each call, so a test checks the table entry together with the
// function behind it.
float At(Ease e, float t) {
    return EasingCore::Get(e)(t);
}

}  // namespace

TEST(EasingCore, EveryCurveAtZeroHalfAndOne) {
    // Fails the build when a row is added or dropped without updating the count, so a curve cannot
    // slip out of this test unnoticed.
    static_assert(sizeof(kCurves) / sizeof(kCurves[0]) == 31);
    for (const auto& c : kCurves) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(At(c.ease, 0.0f), 0.0f, kTol);
        EXPECT_NEAR(At(c.ease, 0.5f), c.atHalf, kTol);
        EXPECT_NEAR(At(c.ease, 1.0f), 1.0f, kTol);
    }
}

TEST(EasingCore, EachNameMapsToItsOwnCurve) {
    // A table entry pointing at the wrong function shows up as a value mismatch at 0.3.
    struct Case {
        Ease ease;
        float at03;
    };
    // The middle is not enough to tell curves apart: the in-out curves all give 0.5 there, and
    // InExpo and InQuint both give 0.03125. At 0.3 they differ; InOutQuad, for example, gives 2 *
    // 0.09 = 0.18 and InOutCubic 4 * 0.027 = 0.108.
    const Case cases[] = {
        {Ease::InQuad, 0.09f},        {Ease::OutQuad, 0.51f},      {Ease::InOutQuad, 0.18f},
        {Ease::InCubic, 0.027f},      {Ease::OutCubic, 0.657f},    {Ease::InOutCubic, 0.108f},
        {Ease::InQuart, 0.0081f},     {Ease::OutQuart, 0.7599f},   {Ease::InOutQuart, 0.0648f},
        {Ease::InQuint, 0.00243f},    {Ease::OutQuint, 0.83193f},  {Ease::InOutQuint, 0.03888f},
        {Ease::InExpo, 0.0078125f},   {Ease::OutExpo, 0.875f},     {Ease::InOutExpo, 0.03125f},
        {Ease::InCirc, 0.0460608f},   {Ease::OutCirc, 0.7141428f}, {Ease::InOutCirc, 0.1f},
        {Ease::InSine, 0.1089935f},   {Ease::OutSine, 0.4539905f}, {Ease::InOutSine, 0.2061074f},
        {Ease::InBack, -0.215705f},   {Ease::OutBack, 1.2233119f}, {Ease::InOutBack, -0.1773170f},
        {Ease::OutBounce, 0.680625f}, {Ease::InBounce, 0.08325f},  {Ease::InOutBounce, 0.054f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        EXPECT_NEAR(At(c.ease, 0.3f), c.at03, 1e-5f);
    }
}

TEST(EasingCore, BounceTouchesOneAtEachContact) {
    for (float t : {4 / 11.0f, 8 / 11.0f, 0.9f, 1.0f}) {
        SCOPED_TRACE(t);
        EXPECT_NEAR(At(Ease::OutBounce, t), 1.0f, 2e-6f);
        // InBounce is the mirror image, 1 - OutBounce(1 - t), so each contact with 1 becomes a
        // contact with 0.
        EXPECT_NEAR(At(Ease::InBounce, 1 - t), 0.0f, 2e-6f);
    }
    EXPECT_FLOAT_EQ(At(Ease::OutBounce, 0.5f), 23 / 32.0f);
    // Between the last two contacts, 0.9 and 1, the curve dips slightly; the two bounds keep that
    // final bounce small but present.
    float nearEnd = At(Ease::OutBounce, 0.95f);
    EXPECT_LT(nearEnd, 1.0f);
    EXPECT_GT(nearEnd, 0.97f);
    // The in-out curve bounces off 0 in its first half and reaches 1 in its second.
    EXPECT_NEAR(At(Ease::InOutBounce, 0.05f), 0.0f, 2e-6f);
    // The first half is InBounce at double speed and half height. Its contact at 1 - 8/11 = 3/11
    // therefore falls at 3/22, and the one at 1 - 0.9 = 0.1 falls at 0.05.
    EXPECT_NEAR(At(Ease::InOutBounce, 3 / 22.0f), 0.0f, 2e-6f);
    // In the second half, OutBounce runs on 2t - 1, so its contact at 4/11 falls at 0.5 + 2/11 and
    // the one at 0.9 falls at 0.95.
    EXPECT_NEAR(At(Ease::InOutBounce, 0.5f + 2 / 11.0f), 1.0f, 2e-6f);
    EXPECT_NEAR(At(Ease::InOutBounce, 0.95f), 1.0f, 2e-6f);
}

TEST(EasingCore, BackOvershootComesFromTheSineTermAlone) {
    // t³ − t·sin(πt): no overshoot constant, so the dip of InBack is about −0.4 near t = 0.45.
    EXPECT_NEAR(At(Ease::InBack, 0.25f), 0.015625f - 0.25f * std::sin(0.25f * 3.14159265f), 1e-6f);
    // OutBack mirrors InBack: 1 - (0.125 - 0.5 * 1) = 11/8. The second half of InOutBack scales
    // this by one half and shifts it up, which gives 1.1875 at 0.75.
    EXPECT_NEAR(At(Ease::OutBack, 0.5f), 11 / 8.0f, 1e-6f);
    EXPECT_NEAR(At(Ease::InOutBack, 0.75f), 0.5f + 0.5f * 1.375f, 1e-6f);
}

TEST(EasingCore, ExpoEndsAreExact) {
    // Compared without tolerance, since the power formula alone misses the ends: 2^(-10) is about
    // 0.00098 at t = 0, not 0. The ends therefore need separate handling, and a tween relies on it
    // to land exactly on its end value.
    EXPECT_EQ(At(Ease::InExpo, 0.0f), 0.0f);
    EXPECT_EQ(At(Ease::OutExpo, 1.0f), 1.0f);
    EXPECT_EQ(At(Ease::InOutExpo, 0.0f), 0.0f);
    EXPECT_EQ(At(Ease::InOutExpo, 1.0f), 1.0f);
    // Away from the ends the power formula applies: 2^(10·(t − 1)) at a tiny t is not 0.
    EXPECT_NEAR(At(Ease::InExpo, 1e-3f), std::pow(2.0f, 10 * (1e-3f - 1)), 1e-9f);
}

TEST(EasingCore, ValuesOutsideTheTableAreLinear) {
    // Any integer can be cast to Ease, for instance from stored settings, so the lookup must give
    // a callable curve for negative and oversized values too and not read past its table.
    for (int v : {-1, 0, 31, 1000}) {
        auto f = EasingCore::Get(static_cast<Ease>(v));
        EXPECT_FLOAT_EQ(f(0.3f), 0.3f) << v;
    }
}
