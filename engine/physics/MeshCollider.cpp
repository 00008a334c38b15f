/*
 * Checks and stores triangle data, then describes it to the physics scene. SetMesh validates
 * everything before it touches the members, so a rejected mesh leaves the old one in use.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

#include <cmath>

namespace engine {

// Empty lists pass the checks; the scene then gives the body an empty shape.
bool MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> indices) {
    if (indices.size() % 3 != 0) {
        Log::Error(Format("MeshCollider: {0} indices is not a whole number of triangles", indices.size()));
        return false;
    }
    for (int i : indices) {
        if (i < 0 || static_cast<size_t>(i) >= vertices.size()) {
            Log::Error(Format("MeshCollider: index {0} is outside the {1} vertices", i, vertices.size()));
            return false;
        }
    }
    for (Vector3 v : vertices) {
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
            Log::Error("MeshCollider: a vertex is not a finite number");
            return false;
        }
    }
    // A new block is allocated instead of editing the old one, because the physics body shares
    // that block and Bullet reads its triangles in place.
    auto fresh = std::make_shared<MeshShapeData>();
    fresh->vertices = std::move(vertices);
    fresh->indices = std::move(indices);
    data = std::move(fresh);
    ++version;
    // Syncing now lets queries later in the same frame see the new mesh. Outside the scene nothing
    // is needed, as Add reads the shape on enabling.
    if (inWorld()) {
        World::Current().Service<PhysicsWorld>().SyncCollider(this);
    }
    return true;
}

ColliderShape MeshCollider::WorldShape() const {
    const Transform* t = transform();
    ColliderShape s;
    s.kind = ColliderShape::Kind::Mesh;
    s.position = t->position();
    s.rotation = t->rotation();
    s.scale = t->lossyScale();
    s.mesh = data;
    s.meshVersion = version;
    return s;
}

ColliderFields MeshCollider::Fields() const {
    return {.mesh = data.get(), .meshVersion = version};
}

} // namespace engine
