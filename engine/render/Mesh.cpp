/*
 * Fills and edits the channels of a mesh and keeps the index check, the bounding box and the
 * version in step with them. New vertices or triangles rerun the index check, while new vertices
 * only mark the box stale, to be measured on the next read. Each edit of a channel ends in Touch,
 * without which the renderer would keep its old upload. Triangles go in before sub-meshes, because
 * setting triangles resets the ranges.
 */
#include "engine/render/Mesh.h"

#include "engine/core/Log.h"

namespace engine {

// Stops at the first bad index, so a broken mesh logs one line and not one per index. An empty
// index list passes; drawable() rejects it separately.
void Mesh::CheckIndices(bool report) {
    const int n = vertexCount();
    for (int i : indices) {
        if (i < 0 || i >= n) {
            if (report) {
                Log::Error(Format("Mesh {0}: triangle index {1} is outside its {2} vertices; not drawn", name,
                                  i, n));
            }
            indicesValid = false;
            return;
        }
    }
    indicesValid = true;
}

// Can also turn a rejected mesh valid: indices 0 to 3 set over three vertices pass once a fourth
// arrives.
void Mesh::SetVertices(std::vector<Vector3> v) {
    positions = std::move(v);
    boundsStale = true;
    CheckIndices(false); // vertices often come before their new triangles: judge quietly
    Touch();
}

void Mesh::SetVertices(const Vector3* v, int count) {
    positions.assign(v, v + count);
    boundsStale = true;
    CheckIndices(false); // vertices often come before their new triangles: judge quietly
    Touch();
}

void Mesh::SetNormals(std::vector<Vector3> n) {
    normalList = std::move(n);
    Touch();
}

void Mesh::SetUVs(std::vector<Vector2> t) {
    uvs = std::move(t);
    Touch();
}

void Mesh::SetUVs(const Vector2* t, int count) {
    uvs.assign(t, t + count);
    Touch();
}

void Mesh::SetColors(std::vector<Color> c) {
    colorList = std::move(c);
    Touch();
}

void Mesh::SetTriangles(std::vector<int> t) {
    indices = std::move(t);
    // Ranges given earlier describe the old index list, so one range over the new list replaces
    // them.
    subs.assign(1, SubMesh{0, static_cast<int>(indices.size())});
    CheckIndices(true);
    Touch();
}

void Mesh::SetTriangles(const int* t, int count) {
    SetTriangles(std::vector<int>(t, t + count));
}

void Mesh::SetSubMeshes(std::vector<SubMesh> s) {
    subs = std::move(s);
    Touch();
}

void Mesh::Clear() {
    positions.clear();
    normalList.clear();
    uvs.clear();
    colorList.clear();
    indices.clear();
    subs.clear();
    localBounds = {};
    boundsStale = false;
    indicesValid = true;
    Touch();
}

void Mesh::RecalculateNormals() {
    normalList.assign(positions.size(), Vector3::zero());
    // Indices are used unchecked here, so they must all name a vertex. The cross product is summed
    // unnormalised: its length is twice the triangle's area, which gives larger triangles more
    // weight.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const Vector3 a = positions[static_cast<size_t>(indices[i])];
        const Vector3 b = positions[static_cast<size_t>(indices[i + 1])];
        const Vector3 c = positions[static_cast<size_t>(indices[i + 2])];
        // Left-handed, clockwise front faces: (b - a) x (c - a) points outwards.
        const Vector3 n = Vector3::Cross(b - a, c - a);
        for (size_t k = 0; k < 3; ++k) {
            normalList[static_cast<size_t>(indices[i + k])] += n;
        }
    }
    for (auto& n : normalList) {
        n = n.normalized();
    }
    Touch();
}

void Mesh::RecalculateBounds() {
    BoundVertices();
}

void Mesh::BoundVertices() const {
    boundsStale = false;
    if (positions.empty()) {
        localBounds = {};
        return;
    }
    Vector3 lo = positions[0], hi = positions[0];
    for (const auto& p : positions) {
        lo = Vector3::Min(lo, p);
        hi = Vector3::Max(hi, p);
    }
    localBounds = Bounds((lo + hi) * 0.5f, hi - lo);
}

void Mesh::Append(const Mesh& other, const Matrix4x4& transform, Color tint, float materialWeight) {
    // Taken before anything is added: with 10 vertices here, the other mesh's triangle 0 1 2
    // becomes 10 11 12.
    const int base = vertexCount();
    const size_t n = other.positions.size();
    // Bring every channel of this mesh up to the vertex count so they stay aligned.
    normalList.resize(positions.size(), Vector3::up());
    uvs.resize(positions.size(), Vector2::zero());
    colorList.resize(positions.size(), Color::white());
    const Matrix4x4 normalMatrix = transform; // uniform or axis scales: renormalised below
    for (size_t i = 0; i < n; ++i) {
        positions.push_back(transform.MultiplyPoint(other.positions[i]));
        const Vector3 on = i < other.normalList.size() ? other.normalList[i] : Vector3::up();
        // Dividing by the squared axis length and then applying the matrix leaves a division by
        // the length, which keeps normals square to a stretched surface. With x doubled, (1, 1, 0)
        // becomes (0.25, 1, 0), then (0.5, 1, 0). The 1e-6 floor guards against a zero scale.
        const Vector3 s{
            1.0f /
                std::max(1e-6f,
                         Vector3{transform.At(0, 0), transform.At(1, 0), transform.At(2, 0)}.sqrMagnitude()),
            1.0f /
                std::max(1e-6f,
                         Vector3{transform.At(0, 1), transform.At(1, 1), transform.At(2, 1)}.sqrMagnitude()),
            1.0f /
                std::max(1e-6f,
                         Vector3{transform.At(0, 2), transform.At(1, 2), transform.At(2, 2)}.sqrMagnitude())};
        normalList.push_back(normalMatrix.MultiplyVector(Vector3::Scale(on, s)).normalized());
        uvs.push_back(i < other.uvs.size() ? other.uvs[i] : Vector2::zero());
        const Color oc = i < other.colorList.size() ? other.colorList[i] : Color::white();
        colorList.emplace_back(oc.r * tint.r, oc.g * tint.g, oc.b * tint.b, oc.a * materialWeight);
    }
    for (int idx : other.indices) {
        indices.push_back(base + idx);
    }
    subs.assign(1, SubMesh{0, static_cast<int>(indices.size())});
    // The vertices were pushed directly, so nothing has marked the box stale.
    RecalculateBounds();
    Touch();
}

} // namespace engine
