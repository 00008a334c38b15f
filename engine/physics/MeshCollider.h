#pragma once
// A static triangle mesh (level geometry): vertices in the object's local
// space, placed by its transform. Triangles are two-sided: a ray hits either
// face, and a ray starting "inside" a mesh still hits its faces.
#include "engine/physics/Collider.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

/// Triangles shared by a mesh collider and its physics shape (immutable once set).
struct MeshShapeData {
    std::vector<Vector3> vertices;
    std::vector<int> indices;
};

class MeshCollider : public Collider {
public:
    /// Replaces the mesh. Indices come in threes, each in [0, vertices.size());
    /// returns false with an error line, keeping the old mesh, when they are not
    /// or a vertex is not finite.
    bool SetMesh(std::vector<Vector3> vertices, std::vector<int> indices);
    const MeshShapeData* mesh() const { return data.get(); }
    int triangleCount() const { return data ? static_cast<int>(data->indices.size() / 3) : 0; }

    ColliderShape WorldShape() const override;
    ColliderFields Fields() const override;

private:
    std::shared_ptr<const MeshShapeData> data;
    unsigned version = 0;
};

} // namespace engine
