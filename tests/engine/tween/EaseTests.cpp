/*
 * Evaluates each listed curve at four points and compares the results with a table: the two ends
 * exactly, a quarter and a half within 1e-5. A row's name only labels a failure. A second test
 * feeds in progress outside 0 to 1, and a value that is not a number, to check how the input
 * itself is limited.
 */
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>
#include <limits>

using engine::Ease;
using engine::Easing;

namespace {
struct Point {
    Ease ease;
    const char* name;
    // May lie outside 0 to 1: the back and elastic curves overshoot, as OutBack does with
    // 1.0876975.
    float atHalf;
    float atQuarter;
};

// Values worked out by hand from the standard formulas.
const Point kPoints[] = {
    {Ease::Linear, "Linear", 0.5f, 0.25f},
    {Ease::InQuad, "InQuad", 0.25f, 0.0625f},
    {Ease::OutQuad, "OutQuad", 0.75f, 0.4375f},
    {Ease::InOutQuad, "InOutQuad", 0.5f, 0.125f},
    {Ease::InCubic, "InCubic", 0.125f, 0.015625f},
    {Ease::OutCubic, "OutCubic", 0.875f, 0.578125f},
    {Ease::InOutCubic, "InOutCubic", 0.5f, 0.0625f},
    {Ease::InSine, "InSine", 0.2928932f, 0.0761205f},
    {Ease::OutSine, "OutSine", 0.7071068f, 0.3826834f},
    {Ease::InExpo, "InExpo", 0.03125f, 0.0055243f},
    {Ease::OutExpo, "OutExpo", 0.96875f, 0.8232233f},
    {Ease::InOutExpo, "InOutExpo", 0.5f, 0.015625f},
    {Ease::InCirc, "InCirc", 0.1339746f, 0.0317542f},
    {Ease::OutCirc, "OutCirc", 0.8660254f, 0.6614378f},
    {Ease::InBack, "InBack", -0.0876975f, -0.0641365f},
    {Ease::OutBack, "OutBack", 1.0876975f, 0.8174097f},
    {Ease::InBounce, "InBounce", 0.234375f, 0.0273438f},
    {Ease::OutBounce, "OutBounce", 0.765625f, 0.4726562f},
    {Ease::InElastic, "InElastic", -0.015625f, -0.0055243f},
    {Ease::OutElastic, "OutElastic", 1.015625f, 0.9116117f},
};
} // namespace

TEST(Easing, CurvesMatchTheStandardFormulasAtKeyPoints) {
    for (const Point& p : kPoints) {
        SCOPED_TRACE(p.name);
        // The ends need exact values: the exponential formula 2^(10(t-1)) alone would give about
        // 0.001 at t = 0.
        EXPECT_EQ(Easing::Evaluate(p.ease, 0.0f), 0.0f);
        EXPECT_EQ(Easing::Evaluate(p.ease, 1.0f), 1.0f);
        EXPECT_NEAR(Easing::Evaluate(p.ease, 0.5f), p.atHalf, 1e-5f);
        EXPECT_NEAR(Easing::Evaluate(p.ease, 0.25f), p.atQuarter, 1e-5f);
    }
}

TEST(Easing, ProgressOutsideTheUnitRangeIsClamped) {
    EXPECT_EQ(Easing::Evaluate(Ease::OutBack, -0.5f), 0.0f);
    EXPECT_EQ(Easing::Evaluate(Ease::InBack, 3.0f), 1.0f);
    // NaN fails every ordered comparison, so only a clamp written with that in mind turns it into
    // 0 instead of passing it on.
    EXPECT_EQ(Easing::Evaluate(Ease::OutQuad, std::numeric_limits<float>::quiet_NaN()), 0.0f);
}
