/*
 * Rotation and 4x4 matrix maths for a left-handed space with +Y up and +Z forward. Rotations can
 * be built from an axis, Euler angles, a view direction or a pair of directions; a zero direction
 * or axis gives identity rather than NaN. Euler and eulerAngles share one rotation order and must
 * change together. Matrices are stored by columns, the layout glm uses, so products, inverses and
 * projections pass through glm by plain copying.
 */
#include "engine/math/Quaternion.h"

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace engine {
namespace {
// fmod keeps the sign, so -90 comes back as 270. Values within 0.0001 of a full turn snap to 0, so
// rounding noise such as -0.00001 does not read as almost 360.
float Wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0.0f) {
        r += 360.0f;
    }
    if (r >= 360.0f - 1e-4f) {
        r = 0.0f;
    }
    return r;
}

// The axes must be unit length and perpendicular. Each branch takes the root for a component that
// is well away from zero and divides by it, which keeps the other three accurate.
Quaternion FromBasis(Vector3 xa, Vector3 ya, Vector3 za) {
    // Rotation matrix with columns xa, ya, za.
    const float m00 = xa.x, m01 = ya.x, m02 = za.x;
    const float m10 = xa.y, m11 = ya.y, m12 = za.y;
    const float m20 = xa.z, m21 = ya.z, m22 = za.z;
    Quaternion q;
    const float trace = m00 + m11 + m22;
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        // A half turn about Y has the diagonal (-1, 1, -1) and trace -1, so it lands here: s = 4,
        // y = 1 and the rest 0.
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}
} // namespace

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    const Vector3 n = axis.normalized();
    if (n == Vector3::zero()) {
        return identity();
    }
    // Quaternions hold half the angle: 90 degrees about up gives (0, 0.707, 0, 0.707).
    const float half = degrees * Mathf::Deg2Rad * 0.5f;
    const float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

// The rightmost factor acts first: roll about Z, then pitch about X, then yaw about Y.
Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    return AngleAxis(yDeg, Vector3::up()) * AngleAxis(xDeg, Vector3::right()) *
           AngleAxis(zDeg, Vector3::forward());
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    const Vector3 f = forward.normalized();
    if (f == Vector3::zero()) {
        return identity();
    }
    Vector3 r = Vector3::Cross(up, f).normalized();
    if (r == Vector3::zero()) {
        // forward parallel to up: pick any perpendicular right axis
        r = Vector3::Cross(std::fabs(f.y) < 0.9f ? Vector3::up() : Vector3::forward(), f).normalized();
    }
    // f and r are perpendicular unit vectors, so u is already unit length. The caller's up is only
    // a hint; this is the up actually used.
    const Vector3 u = Vector3::Cross(f, r);
    return FromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    const Vector3 a = from.normalized();
    const Vector3 b = to.normalized();
    const float d = Vector3::Dot(a, b);
    if (d > 0.999999f) {
        return identity();
    }
    // For opposite directions the cross product vanishes and gives no axis, so any perpendicular
    // one serves. The right axis fails when a lies along it, and then up is used.
    if (d < -0.999999f) {
        Vector3 axis = Vector3::Cross(Vector3::right(), a);
        if (axis.sqrMagnitude() < 1e-6f) {
            axis = Vector3::Cross(Vector3::up(), a);
        }
        return AngleAxis(180.0f, axis);
    }
    const Vector3 c = Vector3::Cross(a, b);
    // The cross product carries sin of the angle and 1 + d pairs with it, so normalising yields
    // the half-angle form without trigonometry. At 90 degrees w is 1 / sqrt(2), which is cos 45.
    return Quaternion{c.x, c.y, c.z, 1.0f + d}.normalized();
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // q and -q are the same rotation, hence the absolute value; the cap keeps rounding from
    // handing acos a value above 1. Angles under about 0.16 degrees are reported as exactly 0,
    // which RotateTowards relies on.
    const float d = std::fmin(std::fabs(Dot(a, b)), 1.0f);
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    float d = Dot(a, b);
    // Negating one end keeps the same rotation but takes the shorter way round.
    if (d < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Near-equal rotations make sin(theta) approach 0, and the division below would lose precision
    // or fail; a normalised straight blend is practically the same there.
    if (d > 0.9995f) {
        return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                          a.w + (b.w - a.w) * t}
            .normalized();
    }
    const float theta = std::acos(d);
    const float s = std::sin(theta);
    const float wa = std::sin((1.0f - t) * theta) / s;
    const float wb = std::sin(t * theta) / s;
    // Unit inputs give a unit result, so there is no normalising here; inputs of other lengths are
    // not corrected.
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

// Follows the same path as Slerp without trigonometry, but the turning speed varies slightly along
// it.
Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    if (Dot(a, b) < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
    }
    return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                      a.w + (b.w - a.w) * t}
        .normalized();
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
    const float angle = Angle(from, to);
    if (angle == 0.0f) {
        return to;
    }
    // With 90 degrees to go and a limit of 30, t is 1/3. The cap at 1 prevents overshoot; a
    // negative limit turns away from the target.
    return SlerpUnclamped(from, to, std::fmin(1.0f, maxDegrees / angle));
}

Quaternion Quaternion::normalized() const {
    const float m = std::sqrt(x * x + y * y + z * z + w * w);
    if (m < 1e-12f) {
        return identity();
    }
    return {x / m, y / m, z / m, w / m};
}

// Assumes a unit quaternion; another length would distort the result. A 90 degree turn about Y
// takes (0, 0, 1) to (1, 0, 0): tx is 1.414, w * tx adds 1 to x and y * tx takes 1 from z.
Vector3 Quaternion::operator*(Vector3 v) const {
    // v' = q v q*, expanded.
    const float tx = 2.0f * (y * v.z - z * v.y);
    const float ty = 2.0f * (z * v.x - x * v.z);
    const float tz = 2.0f * (x * v.y - y * v.x);
    return {v.x + w * tx + (y * tz - z * ty), v.y + w * ty + (z * tx - x * tz),
            v.z + w * tz + (x * ty - y * tx)};
}

Vector3 Quaternion::eulerAngles() const {
    const Quaternion q = normalized();
    // Rotation matrix entries used by the Z-X-Y decomposition R = Ry * Rx * Rz.
    const float m12 = 2.0f * (q.y * q.z - q.w * q.x);
    const float m02 = 2.0f * (q.x * q.z + q.w * q.y);
    const float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
    const float m10 = 2.0f * (q.x * q.y + q.w * q.z);
    const float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
    const float m20 = 2.0f * (q.x * q.z - q.w * q.y);
    const float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
    // Rounding can push the sine just past 1, where asin gives NaN.
    const float sx = Mathf::Clamp(-m12, -1.0f, 1.0f);
    float ex = std::asin(sx);
    float ey = 0.0f;
    float ez = 0.0f;
    // Within about 0.3 degrees of straight up or down, yaw and roll turn about the same line and
    // cannot be told apart; roll then stays 0 and yaw takes the whole turn.
    if (std::fabs(sx) < 0.99999f) {
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        ey = std::atan2(-m20, m00);
    }
    return {Wrap360(ex * Mathf::Rad2Deg), Wrap360(ey * Mathf::Rad2Deg), Wrap360(ez * Mathf::Rad2Deg)};
}

std::ostream& operator<<(std::ostream& os, Quaternion q) {
    return os << '(' << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ')';
}

namespace {
glm::mat4 ToGlm(const Matrix4x4& a) {
    return glm::make_mat4(a.m);
}
Matrix4x4 FromGlm(const glm::mat4& g) {
    Matrix4x4 r;
    const float* p = glm::value_ptr(g);
    std::copy(p, p + 16, r.m);
    return r;
}
} // namespace

// The columns are the rotated, scaled axes followed by the translation, so a point is scaled
// first, then rotated, then moved.
Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion r, Vector3 s) {
    const Vector3 xa = r * Vector3{s.x, 0, 0};
    const Vector3 ya = r * Vector3{0, s.y, 0};
    const Vector3 za = r * Vector3{0, 0, s.z};
    Matrix4x4 out;
    out.m[0] = xa.x, out.m[1] = xa.y, out.m[2] = xa.z, out.m[3] = 0;
    out.m[4] = ya.x, out.m[5] = ya.y, out.m[6] = ya.z, out.m[7] = 0;
    out.m[8] = za.x, out.m[9] = za.y, out.m[10] = za.z, out.m[11] = 0;
    out.m[12] = t.x, out.m[13] = t.y, out.m[14] = t.z, out.m[15] = 1;
    return out;
}

Matrix4x4 Matrix4x4::Perspective(float fovYDeg, float aspect, float zNear, float zFar) {
    // Left-handed view space (+Z forward) into OpenGL clip space.
    return FromGlm(glm::perspectiveLH_NO(fovYDeg * Mathf::Deg2Rad, aspect, zNear, zFar));
}

// Uses the same handedness and -1 to 1 depth range as Perspective, so the two are interchangeable
// for depth.
Matrix4x4 Matrix4x4::Orthographic(float left, float right, float bottom, float top, float zNear, float zFar) {
    return FromGlm(glm::orthoLH_NO(left, right, bottom, top, zNear, zFar));
}

// A matrix with a zero scale on some axis has no inverse, so the input must not be flattened.
Matrix4x4 Matrix4x4::inverse() const {
    return FromGlm(glm::inverse(ToGlm(*this)));
}

// The right-hand matrix acts on a point first.
Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    return FromGlm(ToGlm(*this) * ToGlm(o));
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    const float w = At(3, 0) * p.x + At(3, 1) * p.y + At(3, 2) * p.z + At(3, 3);
    // For TRS matrices w is 1 and the division changes nothing; it matters for projections. At w =
    // 0 the point is left undivided.
    const float inv = w != 0.0f ? 1.0f / w : 1.0f;
    return {(At(0, 0) * p.x + At(0, 1) * p.y + At(0, 2) * p.z + At(0, 3)) * inv,
            (At(1, 0) * p.x + At(1, 1) * p.y + At(1, 2) * p.z + At(1, 3)) * inv,
            (At(2, 0) * p.x + At(2, 1) * p.y + At(2, 2) * p.z + At(2, 3)) * inv};
}

// Leaves out the translation column and the divide, as fits directions; scale still applies, so
// the length can change.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    return {At(0, 0) * v.x + At(0, 1) * v.y + At(0, 2) * v.z,
            At(1, 0) * v.x + At(1, 1) * v.y + At(1, 2) * v.z,
            At(2, 0) * v.x + At(2, 1) * v.y + At(2, 2) * v.z};
}

} // namespace engine
