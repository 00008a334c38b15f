/*
 * Gathers triangles from any number of calls into the flat vertex and index arrays that the
 * builder hands to Recast. Boxes are expanded into triangles and pass through AddTriangles, so
 * they meet the same checks. Input is checked in full before either array grows, so a refused call
 * changes only the error text.
 */
#include "engine/navigation/NavMeshGeometry.h"

#include "engine/core/Format.h"
#include "engine/math/Quaternion.h"

#include <cmath>

namespace engine {

bool NavMeshGeometry::AddTriangles(const std::vector<Vector3>& vs, const std::vector<int>& is) {
    if (is.size() % 3 != 0) {
        error = Format("NavMeshGeometry: {0} indices is not a whole number of triangles", is.size());
        return false;
    }
    for (int i : is) {
        if (i < 0 || static_cast<size_t>(i) >= vs.size()) {
            error = Format("NavMeshGeometry: index {0} is outside the {1} vertices", i, vs.size());
            return false;
        }
    }
    for (Vector3 v : vs) {
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
            error = "NavMeshGeometry: a vertex is not a finite number";
            return false;
        }
    }
    // Read before the vertices go in, since the caller's indices start at 0: after one box it is
    // 8, and index 2 is stored as 10.
    const int base = vertexCount();
    for (Vector3 v : vs) {
        vertices.insert(vertices.end(), {v.x, v.y, v.z});
    }
    for (int i : is) {
        indices.push_back(base + i);
    }
    return true;
}

bool NavMeshGeometry::AddBox(Vector3 center, Vector3 size, float yawDegrees) {
    // A non-finite centre or size is left to AddTriangles, which refuses the resulting corners.
    if (!std::isfinite(yawDegrees)) {
        error = "NavMeshGeometry: a box's yaw is not a finite number";
        return false;
    }
    const Quaternion q = Quaternion::Euler(0.0f, yawDegrees, 0.0f);
    // A negative size would mirror the corners and turn the faces inward.
    const Vector3 h{std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f, std::fabs(size.z) * 0.5f};
    std::vector<Vector3> corners;
    for (int i = 0; i < 8; ++i) {
        const Vector3 local{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
        corners.push_back(center + q * local);
    }
    // Corner index bits: 1 = +x, 2 = +y, 4 = +z. Faces wound so that the
    // usual cross product (b - a) x (c - a) points out of the box.
    const std::vector<int> faces = {
        2, 6, 7, 2, 7, 3, // top (+y)
        0, 1, 5, 0, 5, 4, // bottom (-y)
        1, 3, 7, 1, 7, 5, // +x
        0, 4, 6, 0, 6, 2, // -x
        4, 5, 7, 4, 7, 6, // +z
        0, 2, 3, 0, 3, 1, // -z
    };
    return AddTriangles(corners, faces);
}

// Leaves the last error text in place.
void NavMeshGeometry::Clear() {
    vertices.clear();
    indices.clear();
}

} // namespace engine
