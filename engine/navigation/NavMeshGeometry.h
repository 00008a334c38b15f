#pragma once
// The triangle soup a navigation mesh is built from, in world space: floors
// and obstacles alike. The builder decides what is walkable (surfaces no
// steeper than the slope limit, with clearance above, away from edges);
// triangles may face either way.
#include "engine/math/Vector.h"

#include <string>
#include <vector>

namespace engine {

class NavMeshGeometry {
public:
    /// Adds triangles (indices in threes into `vertices`). Returns false, adding
    /// nothing, when an index is out of range, the count is not a multiple of
    /// three or a vertex is not finite; lastError() says which. It writes no log
    /// line: geometry is gathered on the loader's worker thread, and the log
    /// belongs to the main thread.
    bool AddTriangles(const std::vector<Vector3>& vertices, const std::vector<int>& indices);
    /// Why the last refused AddTriangles/AddBox was refused ("" when none was).
    const std::string& lastError() const { return error; }
    /// Adds a solid box: centre, edge lengths (metres) and a turn about Y
    /// (degrees); false (nothing added) when a value is not finite.
    bool AddBox(Vector3 center, Vector3 size, float yawDegrees = 0.0f);
    void Clear();

    const std::vector<float>& vertexData() const { return vertices; } ///< x, y, z per vertex
    const std::vector<int>& indexData() const { return indices; }
    int vertexCount() const { return static_cast<int>(vertices.size() / 3); }
    int triangleCount() const { return static_cast<int>(indices.size() / 3); }
    bool empty() const { return indices.empty(); }

private:
    std::vector<float> vertices;
    std::vector<int> indices;
    std::string error;
};

} // namespace engine
