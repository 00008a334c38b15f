#pragma once
// The game's seedable random generator, one per world. Integer ranges draw
// from [min, max), float ranges from [min, max] inclusive. The same seed gives
// the same sequence on every platform (no std distributions are used).
#include "engine/math/Vector.h"

#include <cstdint>

namespace engine {

/// xoshiro128** seeded through splitmix64: small, fast and identical everywhere.
class RandomGenerator {
public:
    /// The seed of a world that was given none.
    static constexpr uint64_t defaultSeed = 0x5EED;

    explicit RandomGenerator(uint64_t seed = defaultSeed) { Seed(seed); }
    void Seed(uint64_t seed);
    /// Raw 32 random bits.
    uint32_t Next();
    /// Uniform integer in [0, n), n > 0, without modulo bias.
    uint32_t Below(uint32_t n);

private:
    uint32_t s[4] = {};
};

/// Shorthands for the current world's generator.
class Random {
public:
    static void InitState(uint64_t seed);
    /// An integer in [min, max); min when max == min; in (max, min] when max < min.
    static int Range(int min, int max);
    /// A float in [min, max] inclusive (order of the bounds does not matter).
    static float Range(float min, float max);
    /// A float in [0, 1] inclusive.
    static float value();
    /// A point inside (or on) the unit sphere.
    static Vector3 insideUnitSphere();
    static Vector2 insideUnitCircle();
    static Vector3 onUnitSphere();
    /// Raw 32 random bits.
    static uint32_t NextUInt();
};

} // namespace engine
