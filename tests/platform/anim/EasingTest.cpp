/*
 * Samples easing::apply at chosen times and checks the results against end values, a table of
 * known points and the overshoot of some curves. The jagged test works on the function that
 * easing::jagged returns: it scans a grid of 1001 times for the range and the distance from the
 * straight line, then checks corners and seeds.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/anim/Easing.h"

using plat::Ease;
namespace easing = plat::easing;

namespace {

// The end-point test covers just the curves listed here, so a new Ease value has to be added by
// hand.
const Ease ALL[] = {Ease::Linear,    Ease::QuadIn,    Ease::QuadOut,    Ease::QuadInOut,  Ease::CubicIn,
                    Ease::CubicOut,  Ease::CubicInOut, Ease::ExpoIn,    Ease::ExpoOut,    Ease::ExpoInOut,
                    Ease::BackIn,    Ease::BackOut,   Ease::BackInOut,  Ease::ElasticOut, Ease::BounceOut};

TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOne) {
    for (Ease e : ALL) {
        SCOPED_TRACE(static_cast<int>(e));
        // The ends are compared exactly: a curve whose formula rounds to 0.9999999 at t = 1 fails,
        // so a finished animation lands on its target.
        EXPECT_EQ(easing::apply(e, 0.0f), 0.0f);
        EXPECT_EQ(easing::apply(e, 1.0f), 1.0f);
        // Close to the ends the curve is close to them too (no jump at either end).
        EXPECT_NEAR(easing::apply(e, 0.0001f), 0.0f, 0.01f);
        EXPECT_NEAR(easing::apply(e, 0.9999f), 1.0f, 0.01f);
    }
}

TEST(Easing, CurvesHaveTheirShapes) {
    struct Case {
        Ease e;
        float t, expected;
    };
    // The values follow from the usual formulas: ExpoIn at 0.5 is 2^(10 * (0.5 - 1)) = 2^-5 =
    // 0.03125, and ExpoOut is one minus that, 0.96875.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},     {Ease::QuadIn, 0.5f, 0.25f},    {Ease::QuadOut, 0.5f, 0.75f},
        {Ease::QuadInOut, 0.25f, 0.125f}, {Ease::QuadInOut, 0.5f, 0.5f}, {Ease::CubicIn, 0.5f, 0.125f},
        {Ease::CubicOut, 0.5f, 0.875f}, {Ease::CubicInOut, 0.5f, 0.5f}, {Ease::ExpoIn, 0.5f, 0.03125f},
        {Ease::ExpoOut, 0.5f, 0.96875f}, {Ease::ExpoInOut, 0.5f, 0.5f}, {Ease::BackInOut, 0.5f, 0.5f},
        {Ease::BounceOut, 0.5f, 0.765625f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(easing::apply(c.e, c.t), c.expected, 1e-4f) << static_cast<int>(c.e) << " at " << c.t;

    // Back dips below the start and overshoots the end; elastic overshoots; bounce never leaves [0, 1].
    EXPECT_LT(easing::apply(Ease::BackIn, 0.2f), 0.0f);
    EXPECT_GT(easing::apply(Ease::BackOut, 0.8f), 1.0f);
    EXPECT_GT(easing::apply(Ease::ElasticOut, 0.1f), 1.0f);
    for (int i = 0; i <= 100; ++i) {
        float v = easing::apply(Ease::BounceOut, i / 100.0f);
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0001f);
    }
}

TEST(Easing, JaggedStaysInRangeAndKeepsItsEnds) {
    for (auto jitter : {plat::Jitter::Even, plat::Jitter::Random}) {
        auto f = easing::jagged(5, 0.3f, jitter, 7);
        EXPECT_EQ(f(0.0f), 0.0f);
        EXPECT_EQ(f(1.0f), 1.0f);
        float maxOff = 0.0f;
        for (int i = 0; i <= 1000; ++i) {
            float t = i / 1000.0f, v = f(t);
            EXPECT_GE(v, 0.0f);
            EXPECT_LE(v, 1.0f);
            maxOff = std::max(maxOff, std::fabs(v - t));
        }
        EXPECT_GT(maxOff, 0.05f);  // it is jagged
        EXPECT_LE(maxOff, 0.3f + 1e-5f);
    }
    // Even: the corners alternate above and below the line.
    auto even = easing::jagged(3, 0.1f);
    // Three corners split the range into quarters, and each is moved by 0.1: 0.25 + 0.1, 0.5 -
    // 0.1, 0.75 + 0.1.
    EXPECT_NEAR(even(0.25f), 0.35f, 1e-5f);
    EXPECT_NEAR(even(0.5f), 0.4f, 1e-5f);
    EXPECT_NEAR(even(0.75f), 0.85f, 1e-5f);
    // Random: repeatable for a seed, different across seeds.
    auto a = easing::jagged(8, 0.2f, plat::Jitter::Random, 1), b = easing::jagged(8, 0.2f, plat::Jitter::Random, 1),
         c = easing::jagged(8, 0.2f, plat::Jitter::Random, 2);
    // One differing sample is enough, since curves of two seeds may still meet at some points, as
    // they do at the ends.
    bool differs = false;
    for (int i = 1; i < 100; ++i) {
        EXPECT_EQ(a(i / 100.0f), b(i / 100.0f));
        differs = differs || a(i / 100.0f) != c(i / 100.0f);
    }
    EXPECT_TRUE(differs);
}

}  // namespace
