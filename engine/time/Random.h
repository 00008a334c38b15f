#pragma once
// The game's single seedable random generator. Integer ranges draw from
// [min, max), float ranges from [min, max] inclusive. The same seed gives the
// same sequence on every platform (no std distributions are used).
#include "engine/math/Vector.h"

#include <cstdint>

namespace engine {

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
