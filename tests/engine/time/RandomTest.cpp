// The seedable generator's ranges and reproducibility.
#include "engine/time/Random.h"

#include <gtest/gtest.h>

using engine::Random;

TEST(Random, IntegerRangesExcludeTheTopAndFloatRangesIncludeIt) {
    Random::InitState(1);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 5000; ++i) {
        // The argument types choose the overload: two ints leave out the top, so only 0, 1 and 2
        // may come, while the two floats below may reach 1.
        const int v = Random::Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        // Sticky flags: both ends, 0 and 2, must turn up at least once in the 5000 draws.
        sawLow |= v == 0;
        sawHigh |= v == 2;
        const float f = Random::Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
        ASSERT_LE(Random::insideUnitSphere().sqrMagnitude(), 1.0f);
    }
    EXPECT_TRUE(sawLow && sawHigh);
    EXPECT_EQ(Random::Range(5, 5), 5);
    for (int i = 0; i < 100; ++i) {
        const int v = Random::Range(10, 5); // reversed bounds: (5, 10]
        ASSERT_GT(v, 5);
        ASSERT_LE(v, 10);
    }
}

TEST(Random, TheSameSeedGivesTheSameSequence) {
    Random::InitState(42);
    std::vector<int> a;
    a.reserve(20);
    for (int i = 0; i < 20; ++i) {
        a.push_back(Random::Range(0, 1000));
    }
    // Seeding again restarts the sequence, so each draw below must equal the one stored at its
    // index.
    Random::InitState(42);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(Random::Range(0, 1000), a[static_cast<size_t>(i)]);
    }
}
