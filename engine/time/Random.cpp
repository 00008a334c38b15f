/*
 * Implements the seeded generator and the static shorthands that draw from the current context's
 * copy of it. Each float and integer helper comes down to Next, so the number and order of draws
 * decide every later result for a given seed.
 */
#include "engine/time/Random.h"

#include "engine/time/TimeContext.h"

namespace engine {
namespace {
uint64_t SplitMix(uint64_t& x) {
    // Advances the caller's x, so repeated calls on one variable give a series of different
    // values.
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
uint32_t Rotl(uint32_t x, int k) {
    // k must be 1 to 31; at 0 the right shift by 32 would be undefined.
    return (x << k) | (x >> (32 - k));
}
RandomGenerator& Gen() {
    return TimeContext::Current().random;
}
} // namespace

void RandomGenerator::Seed(uint64_t seed) {
    const uint64_t a = SplitMix(seed);
    const uint64_t b = SplitMix(seed);
    s[0] = static_cast<uint32_t>(a);
    s[1] = static_cast<uint32_t>(a >> 32);
    s[2] = static_cast<uint32_t>(b);
    s[3] = static_cast<uint32_t>(b >> 32);
    // From an all-zero state Next would return 0 forever.
    if ((s[0] | s[1] | s[2] | s[3]) == 0) {
        s[0] = 1;
    }
}

uint32_t RandomGenerator::Next() {
    // The result and t both need s[1] as it was before the xors below, whose order is part of the
    // algorithm.
    const uint32_t result = Rotl(s[1] * 5, 7) * 9;
    const uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
}

uint32_t RandomGenerator::Below(uint32_t n) {
    // The largest multiple of n that fits; draws from there up are thrown away. For n = 10 it is
    // 4294967290, so each remainder is equally likely.
    const uint32_t limit = UINT32_MAX - UINT32_MAX % n;
    uint32_t r = 0;
    do {
        r = Next();
    } while (r >= limit);
    return r % n;
}

void Random::InitState(uint64_t seed) {
    Gen().Seed(seed);
}
uint32_t Random::NextUInt() {
    return Gen().Next();
}

int Random::Range(int min, int max) {
    if (max == min) {
        return min;
    }
    if (max > min) {
        // Widened to 64 bits because the distance can exceed an int.
        const auto span = static_cast<uint32_t>(static_cast<int64_t>(max) - min);
        return static_cast<int>(min + static_cast<int64_t>(Gen().Below(span)));
    }
    const auto span = static_cast<uint32_t>(static_cast<int64_t>(min) - max);
    // Range(5, 2) has span 3 and gives 3, 4 or 5.
    return static_cast<int>(max + 1 + static_cast<int64_t>(Gen().Below(span)));
}

float Random::value() {
    // 24 random bits over 2^24 - 1 so both 0 and 1 can come out.
    return static_cast<float>(Gen().Next() >> 8) / 16777215.0f;
}

float Random::Range(float min, float max) {
    // Rounding can carry min + span * 1 just past max; the range is inclusive, never beyond.
    const float v = min + (max - min) * value();
    return min <= max ? Mathf::Clamp(v, min, max) : Mathf::Clamp(v, max, min);
}

Vector3 Random::insideUnitSphere() {
    for (;;) {
        // Braces evaluate left to right, so x, y and z take their draws in a fixed order. Points
        // outside the sphere are redrawn, about half of them.
        const Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.sqrMagnitude() <= 1.0f) {
            return p;
        }
    }
}

Vector2 Random::insideUnitCircle() {
    for (;;) {
        const Vector2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.sqrMagnitude() <= 1.0f) {
            return p;
        }
    }
}

Vector3 Random::onUnitSphere() {
    for (;;) {
        const Vector3 p = insideUnitSphere();
        // Points closer than 0.01 to the centre are redrawn, as their direction is imprecise and
        // zero has none.
        if (p.sqrMagnitude() > 1e-4f) {
            return p.normalized();
        }
    }
}

} // namespace engine
