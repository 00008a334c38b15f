#pragma once
// An axis-aligned box in world or local space (metres): centre and half size.
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace engine {

struct Bounds {
    Vector3 center{};
    Vector3 extents{}; // half the size on each axis, never negative

    Bounds() = default;
    Bounds(Vector3 center_, Vector3 size) : center(center_), extents(size * 0.5f) {}

    Vector3 size() const { return extents * 2.0f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    bool Contains(Vector3 p) const {
        const Vector3 lo = min(), hi = max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
    }
    bool Intersects(const Bounds& o) const {
        const Vector3 a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
        return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
    }
    /// Grows the box to hold p.
    void Encapsulate(Vector3 p) {
        const Vector3 lo = Vector3::Min(min(), p), hi = Vector3::Max(max(), p);
        center = (lo + hi) * 0.5f;
        extents = (hi - lo) * 0.5f;
    }
    /// The world box around this local box carried by a transform matrix.
    Bounds Transformed(const Matrix4x4& m) const {
        const Vector3 c = m.MultiplyPoint(center);
        Vector3 e{};
        for (int row = 0; row < 3; ++row) {
            const float v = std::fabs(m.At(row, 0)) * extents.x + std::fabs(m.At(row, 1)) * extents.y +
                            std::fabs(m.At(row, 2)) * extents.z;
            (row == 0 ? e.x : row == 1 ? e.y : e.z) = v;
        }
        Bounds b;
        b.center = c;
        b.extents = e;
        return b;
    }
};

} // namespace engine
