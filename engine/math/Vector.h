/*
 * Small float vector types passed and returned by value, with the arithmetic the rest of the
 * engine builds on. Lengths, distances and approximate equality go through sqrMagnitude, and the
 * compound operators are written in terms of the plain ones, so a change to those basics reaches
 * nearly everything here. The near-zero guards in the normalising, angle and projection helpers
 * return a plain value instead of dividing by nothing. The navigation code passes the address of x
 * to Detour as a pointer to three floats, so x, y and z of Vector3 must stay adjacent and in that
 * order.
 */
#pragma once
// Vectors in the game's world: left-handed, Y up, +X right, +Z forward.
// Equality is approximate (|a - b| < 1e-5) and normalising a vector shorter
// than 1e-5 gives the zero vector; game rules depend on both.
#include "engine/math/Mathf.h"

#include <cmath>
#include <ostream>

namespace engine {

struct Vector2 {
    float x = 0.0f, y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vector2 zero() { return {0, 0}; }
    static constexpr Vector2 one() { return {1, 1}; }
    static constexpr Vector2 up() { return {0, 1}; }
    static constexpr Vector2 right() { return {1, 0}; }

    float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // A NaN length also fails the comparison, so it gives the zero vector too.
    Vector2 normalized() const {
        const float m = magnitude();
        return m > 1e-5f ? Vector2{x / m, y / m} : zero();
    }
    static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return Vector2{a.x - b.x, a.y - b.y}.magnitude(); }
    static Vector2 Lerp(Vector2 a, Vector2 b, float t) {
        t = Mathf::Clamp01(t);
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    // Comparing squares leaves the square root to vectors that are really too long. With v = (3,
    // 4) and maxLength = 2, 25 > 4, m is 5 and the result is (1.2, 1.6). maxLength should not be
    // negative, because squaring hides its sign.
    static Vector2 ClampMagnitude(Vector2 v, float maxLength) {
        const float sq = v.sqrMagnitude();
        if (sq > maxLength * maxLength) {
            const float m = std::sqrt(sq);
            return {v.x / m * maxLength, v.y / m * maxLength};
        }
        return v;
    }

    Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    Vector2 operator-() const { return {-x, -y}; }
    Vector2 operator*(float s) const { return {x * s, y * s}; }
    Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(Vector2 o) { return *this = *this + o; }
    Vector2& operator-=(Vector2 o) { return *this = *this - o; }
    Vector2& operator*=(float s) { return *this = *this * s; }
    // 1e-10 is the square of the 1e-5 tolerance, which saves a root. The relation is not
    // transitive: a may equal b and b equal c while a differs from c, so it does not suit hashing
    // or ordered keys. A vector holding NaN is unequal even to itself.
    bool operator==(Vector2 o) const { return (*this - o).sqrMagnitude() < 1e-10f; }
    bool operator!=(Vector2 o) const { return !(*this == o); }
};
inline Vector2 operator*(float s, Vector2 v) {
    return v * s;
}

struct Vector3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vector3(float x_, float y_) : x(x_), y(y_), z(0.0f) {}

    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 down() { return {0, -1, 0}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
    static constexpr Vector3 left() { return {-1, 0, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    static constexpr Vector3 back() { return {0, 0, -1}; }

    float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    /// Unit vector in the same direction; the zero vector when shorter than 1e-5.
    Vector3 normalized() const {
        const float m = magnitude();
        return m > 1e-5f ? Vector3{x / m, y / m, z / m} : zero();
    }
    void Normalize() { *this = normalized(); }

    static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The order of arguments matters, as swapping them negates the result. Here up cross forward
    // gives (1, 0, 0), which is right.
    static Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vector3 a, Vector3 b) {
        return Vector3{a.x - b.x, a.y - b.y, a.z - b.z}.magnitude();
    }
    static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    // A t outside 0 to 1 extrapolates beyond a or b; Lerp is the variant that clamps.
    static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    /// Moves current towards target by at most maxDistanceDelta, never past it.
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
        const Vector3 d{target.x - current.x, target.y - current.y, target.z - current.z};
        const float sq = d.sqrMagnitude();
        // The exact zero test keeps the division below from seeing a zero length when the delta is
        // negative. A negative delta never snaps to the target and moves away from it instead.
        // From (0, 0, 0) to (3, 0, 4) with delta 2, 25 > 4 and the result is (1.2, 0, 1.6).
        if (sq == 0.0f || (maxDistanceDelta >= 0.0f && sq <= maxDistanceDelta * maxDistanceDelta)) {
            return target;
        }
        const float m = std::sqrt(sq);
        return {current.x + d.x / m * maxDistanceDelta, current.y + d.y / m * maxDistanceDelta,
                current.z + d.z / m * maxDistanceDelta};
    }
    /// v shortened to maxLength when longer.
    static Vector3 ClampMagnitude(Vector3 v, float maxLength) {
        const float sq = v.sqrMagnitude();
        if (sq > maxLength * maxLength) {
            const float m = std::sqrt(sq);
            return {v.x / m * maxLength, v.y / m * maxLength, v.z / m * maxLength};
        }
        return v;
    }
    /// Unsigned angle in degrees between two directions (0 when either is near zero).
    static float Angle(Vector3 from, Vector3 to) {
        const float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
        // Either vector being close to zero makes the product of lengths tiny, and the direction
        // would then be meaningless.
        if (denom < 1e-15f) {
            return 0.0f;
        }
        // Rounding can push the ratio slightly past 1 for parallel vectors, and acos would return
        // NaN there, hence the clamp.
        return std::acos(Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    }
    /// Signed angle in degrees from `from` to `to` about `axis` (left-handed: clockwise seen from +axis).
    static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
        // The axis only picks the sign; the angle is not measured in the plane across it. From
        // forward to right about up, the cross product is (0, 1, 0), so the result is +90. Exactly
        // opposite vectors have a zero cross product and give +180.
        const float a = Angle(from, to);
        return Dot(axis, Cross(from, to)) < 0.0f ? -a : a;
    }
    static Vector3 Project(Vector3 v, Vector3 onNormal) {
        const float sq = onNormal.sqrMagnitude();
        if (sq < Mathf::Epsilon) {
            return zero();
        }
        // Dividing by the squared length lets onNormal have any length.
        return onNormal * (Dot(v, onNormal) / sq);
    }
    // With a near-zero planeNormal the projection is zero, so v comes back unchanged.
    static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal) { return v - Project(v, planeNormal); }
    // The normal must have unit length, since nothing here divides by it. For dir (1, -1, 0) and
    // normal (0, 1, 0) the dot is -1 and the result is (1, 1, 0).
    static Vector3 Reflect(Vector3 dir, Vector3 normal) { return dir - normal * (2.0f * Dot(normal, dir)); }
    static Vector3 Min(Vector3 a, Vector3 b) {
        // When one of the two components is NaN, fmin returns the other.
        return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)};
    }
    static Vector3 Max(Vector3 a, Vector3 b) {
        return {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)};
    }

    Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vector3 operator-() const { return {-x, -y, -z}; }
    Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) { return *this = *this + o; }
    Vector3& operator-=(Vector3 o) { return *this = *this - o; }
    Vector3& operator*=(float s) { return *this = *this * s; }
    Vector3& operator/=(float s) { return *this = *this / s; }
    /// Approximate equality: |a - b| < 1e-5.
    bool operator==(Vector3 o) const { return (*this - o).sqrMagnitude() < 1e-10f; }
    bool operator!=(Vector3 o) const { return !(*this == o); }
    // There is no range check: an index other than 0 or 1 reads z.
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }

    // Explicit because z is dropped, so the loss has to be spelled out at the call.
    explicit operator Vector2() const { return {x, y}; }
};
inline Vector3 operator*(float s, Vector3 v) {
    return v * s;
}

inline std::ostream& operator<<(std::ostream& os, Vector3 v) {
    return os << '(' << v.x << ", " << v.y << ", " << v.z << ')';
}
inline std::ostream& operator<<(std::ostream& os, Vector2 v) {
    return os << '(' << v.x << ", " << v.y << ')';
}

// Integer pair with exact equality, unlike the tolerant float vectors.
struct Vector2Int {
    int x = 0, y = 0;
    bool operator==(const Vector2Int&) const = default;
};

} // namespace engine
