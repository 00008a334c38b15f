/*
 * Ties a collider's enabled state to its place in the physics scene, and defines the comparisons
 * by which the scene skips unchanged shapes.
 */
#include "engine/physics/Collider.h"

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
// Exact, with no tolerance: the smallest change counts, and a NaN component makes even identical
// vectors unequal.
bool Same(Vector3 a, Vector3 b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
} // namespace

bool ColliderShape::operator==(const ColliderShape& o) const {
    return kind == o.kind && Same(position, o.position) && rotation.x == o.rotation.x &&
           rotation.y == o.rotation.y && rotation.z == o.rotation.z && rotation.w == o.rotation.w &&
           Same(halfExtents, o.halfExtents) && radius == o.radius && halfHeight == o.halfHeight &&
           Same(scale, o.scale) && mesh == o.mesh && meshVersion == o.meshVersion;
}

bool ColliderFields::operator==(const ColliderFields& o) const {
    return Same(center, o.center) && Same(size, o.size) && radius == o.radius && height == o.height &&
           mesh == o.mesh && meshVersion == o.meshVersion;
}

// The scene's body holds a plain pointer to this collider, so it must go first. Remove clears
// physicsWorld, which makes this a no-op after OnDisable.
Collider::~Collider() {
    if (physicsWorld) {
        physicsWorld->Remove(this);
    }
}

void Collider::OnEnable() {
    World::Current().Service<PhysicsWorld>().Add(this);
}

void Collider::OnDisable() {
    if (physicsWorld) {
        physicsWorld->Remove(this);
    }
}

} // namespace engine
