#pragma once
// Triangle mesh data on the CPU: positions, normals, texture coordinates,
// vertex colours and sub-meshes (index ranges, one per material slot).
// Static meshes are uploaded once; a mesh rewritten every frame (the view
// cone fan) is marked dynamic and re-uploaded in place when its version moves.
//
// Vertex colour: rgb tints the vertex; alpha says how much the material's
// colour and texture apply (1 = fully, 0 = the vertex colour alone), so one
// mesh can carry a skinned body and unskinned eyes.
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/render/Bounds.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Mesh {
public:
    struct SubMesh {
        int indexStart = 0;
        int indexCount = 0;
    };

    Mesh() = default;
    explicit Mesh(std::string meshName) : name(std::move(meshName)) {}

    std::string name;
    /// Rewritten often: kept in a stream buffer.
    bool dynamic = false;

    const std::vector<Vector3>& vertices() const { return positions; }
    const std::vector<Vector3>& normals() const { return normalList; }
    const std::vector<Vector2>& uv() const { return uvs; }
    const std::vector<Color>& colors() const { return colorList; }
    const std::vector<int>& triangles() const { return indices; }
    const std::vector<SubMesh>& subMeshes() const { return subs; }
    int vertexCount() const { return static_cast<int>(positions.size()); }
    int triangleCount() const { return static_cast<int>(indices.size() / 3); }

    /// Other channels are kept as they are; one shorter than the vertices reads defaults
    /// (normal up, uv 0, white) for the vertices it lacks.
    void SetVertices(std::vector<Vector3> v);
    void SetVertices(const Vector3* v, int count);
    void SetNormals(std::vector<Vector3> n);
    void SetUVs(std::vector<Vector2> t);
    void SetUVs(const Vector2* t, int count);
    void SetColors(std::vector<Color> c);
    /// One sub-mesh over all indices. An index outside the vertices is reported (an error
    /// line) and the mesh is not drawn until a valid set of triangles or vertices arrives.
    void SetTriangles(std::vector<int> t);
    void SetTriangles(const int* t, int count);
    void SetSubMeshes(std::vector<SubMesh> s);
    void Clear();

    /// Smooth normals from the triangles (area weighted).
    void RecalculateNormals();
    void RecalculateBounds();
    /// The vertices' box; worked out when first read after the vertices changed
    /// (a fan rewritten every fixed step is bounded only when it is drawn).
    const Bounds& bounds() const {
        if (boundsStale) {
            BoundVertices();
        }
        return localBounds;
    }

    /// Moves on every change; the renderer re-uploads when it differs from what it has.
    uint64_t version() const { return changeVersion; }
    /// Every index names a vertex (the renderer draws only such meshes).
    bool drawable() const { return indicesValid && !indices.empty(); }

    /// Appends another mesh, transformed, tinted (rgb multiplied) and with a
    /// material weight (vertex alpha); the result stays a single sub-mesh.
    void Append(const Mesh& other, const Matrix4x4& transform, Color tint = Color::white(),
                float materialWeight = 1.0f);

private:
    void Touch() { ++changeVersion; }
    void CheckIndices(bool report);
    std::vector<Vector3> positions;
    std::vector<Vector3> normalList;
    std::vector<Vector2> uvs;
    std::vector<Color> colorList;
    std::vector<int> indices;
    std::vector<SubMesh> subs;
    void BoundVertices() const;
    mutable Bounds localBounds;
    mutable bool boundsStale = false;
    uint64_t changeVersion = 1;
    bool indicesValid = true;
};

using MeshPtr = std::shared_ptr<Mesh>;

} // namespace engine
