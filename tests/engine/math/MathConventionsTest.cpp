// The world's numeric conventions that game rules rely on.
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

#include <gtest/gtest.h>

using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;

TEST(MathConventions, RoundToIntSendsHalvesToEven) {
    const struct {
        float in;
        int out;
    } cases[] = {{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {3.5f, 4}, {-0.5f, 0}, {-1.5f, -2}, {2.49f, 2}, {2.51f, 3}};
    for (const auto& c : cases) {
        EXPECT_EQ(Mathf::RoundToInt(c.in), c.out) << c.in;
    }
}

// EXPECT_EQ on vectors goes through this same operator, so the vector comparisons in the other
// tests here carry the tolerance too. A difference of 0.000009 passes and one of 0.00002 does not.
TEST(MathConventions, VectorEqualityUsesAToleranceOfOneHundredThousandth) {
    EXPECT_TRUE(Vector3(1, 2, 3) == Vector3(1.000009f, 2, 3));
    EXPECT_FALSE(Vector3(1, 2, 3) == Vector3(1.00002f, 2, 3));
    EXPECT_TRUE(Vector3::zero() == Vector3(0, 0, 9e-6f));
}

TEST(MathConventions, NormalizingATinyVectorGivesZero) {
    EXPECT_EQ(Vector3(0, 9e-6f, 0).normalized(), Vector3::zero());
    // A length of 0.0001 is above the cut-off, so it is still scaled up to a full unit.
    EXPECT_EQ(Vector3(0, 0, 1e-4f).normalized(), Vector3(0, 0, 1));
    EXPECT_NEAR(Vector3(3, 4, 0).normalized().magnitude(), 1.0f, 1e-6f);
}

TEST(MathConventions, PositiveTurnAboutYCarriesForwardTowardsRight) {
    EXPECT_EQ(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
    EXPECT_EQ(Quaternion::Euler(90, 0, 0) * Vector3::forward(), Vector3::down());
    EXPECT_EQ(Quaternion::Euler(0, 0, 90) * Vector3::right(), Vector3::up());
}

TEST(MathConventions, EulerAnglesApplyZThenXThenYAndReadBackInRange) {
    const struct {
        Vector3 in;
        Vector3 readBack;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}},         {{10, 20, 30}, {10, 20, 30}}, {{0, -90, 0}, {0, 270, 0}},
        {{0, 360, 0}, {0, 0, 0}},       {{-30, 0, 0}, {330, 0, 0}},   {{0, 0, -45}, {0, 0, 315}},
        {{45, 725, -10}, {45, 5, 350}}, {{0, 180, 0}, {0, 180, 0}},
    };
    for (const auto& c : cases) {
        // Input angles may be negative or exceed a full turn, but the angles read back lie from 0
        // up to, not including, 360. So 725 comes back as 725 - 720 = 5, and -10 as 350.
        const Vector3 e = Quaternion::Euler(c.in).eulerAngles();
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f);
            EXPECT_LT(e[i], 360.0f);
            EXPECT_NEAR(e[i], c.readBack[i], 0.01f) << "axis " << i << " of " << c.in;
        }
    }
    // Composition order: Euler(x, y, z) == Ry * Rx * Rz.
    const Quaternion composed = Quaternion::AngleAxis(20, Vector3::up()) *
                                Quaternion::AngleAxis(10, Vector3::right()) *
                                Quaternion::AngleAxis(30, Vector3::forward());
    // The rightmost factor of a product acts on a vector first, so the Z turn comes before X and
    // Y. Three different non-zero angles are needed, since swapped factors would agree if only one
    // axis turned.
    EXPECT_TRUE(Quaternion::Euler(10, 20, 30) == composed);
}

TEST(MathConventions, LookRotationRotateTowardsMoveTowardsClampMagnitude) {
    EXPECT_EQ(Quaternion::LookRotation(Vector3::right()) * Vector3::forward(), Vector3::right());
    // A zero vector has no direction to look along, and the result is then no rotation.
    EXPECT_EQ(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity());
    EXPECT_NEAR(Quaternion::LookRotation({1, 0, 1}).eulerAngles().y, 45.0f, 1e-3f);

    const Quaternion from = Quaternion::identity();
    const Quaternion to = Quaternion::Euler(0, 90, 0);
    EXPECT_NEAR(Quaternion::Angle(from, Quaternion::RotateTowards(from, to, 30)), 30.0f, 1e-3f);
    // The goal is only 90 degrees away, so a 120 degree step lands on it.
    EXPECT_TRUE(Quaternion::RotateTowards(from, to, 120) == to); // never past the goal

    EXPECT_EQ(Vector3::MoveTowards({0, 0, 0}, {10, 0, 0}, 3), Vector3(3, 0, 0));
    EXPECT_EQ(Vector3::MoveTowards({0, 0, 0}, {1, 0, 0}, 3), Vector3(1, 0, 0));
    // The length is 5, so a limit of 2.5 halves each component. The next vector is 0.5 long, under
    // the limit, and stays as it is.
    EXPECT_EQ(Vector3::ClampMagnitude({3, 4, 0}, 2.5f), Vector3(1.5f, 2, 0));
    EXPECT_EQ(Vector3::ClampMagnitude({0.3f, 0.4f, 0}, 2.5f), Vector3(0.3f, 0.4f, 0));
    // The result is the signed shortest way round: 10 - 350 = -340, which wraps to +20.
    EXPECT_NEAR(Mathf::DeltaAngle(350, 10), 20.0f, 1e-4f);
    EXPECT_NEAR(Mathf::DeltaAngle(10, 350), -20.0f, 1e-4f);
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::right(), Vector3::up()), 90.0f, 1e-3f);
}
