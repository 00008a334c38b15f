/*
 * Checks ray input and passes it to the PhysicsWorld service of the current World. Gravity and the
 * sync setting live in that service too, so nothing is stored here and each call acts on whichever
 * World is current.
 */
#include "engine/physics/Physics.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

#include <cmath>

namespace engine {

Vector3 Physics::gravity() {
    return World::Current().Service<PhysicsWorld>().settings().gravity;
}
void Physics::SetGravity(Vector3 gravity) {
    World::Current().Service<PhysicsWorld>().settings().gravity = gravity;
}
bool Physics::autoSyncTransforms() {
    return World::Current().Service<PhysicsWorld>().settings().autoSyncTransforms;
}
void Physics::SetAutoSyncTransforms(bool on) {
    World::Current().Service<PhysicsWorld>().settings().autoSyncTransforms = on;
}

// The hit keeps a plain collider pointer, so call this only while the collider still exists. A fan
// ray that missed has a null one.
GameObject* RaycastHit::gameObject() const {
    return collider ? collider->gameObject() : nullptr;
}
Transform* RaycastHit::transform() const {
    return collider ? collider->transform() : nullptr;
}

namespace {
bool Finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
} // namespace

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit* hit, float maxDistance, int layerMask) {
    if (!Finite(origin) || !Finite(direction) || std::isnan(maxDistance)) {
        Log::Error("Physics.Raycast: origin, direction and distance must be finite numbers");
        return false;
    }
    // Unit length makes distances along the ray come out in metres: (0, 0, 5) is cast as (0, 0,
    // 1).
    const Vector3 u = direction.normalized();
    if (u == Vector3::zero() || !(maxDistance > 0.0f)) {
        return false;
    }
    // An infinite length must be cut before the scene computes the ray's end, since infinity times
    // a zero direction component is NaN.
    return World::Current().Service<PhysicsWorld>().Raycast(origin, u, std::fmin(maxDistance, MaxRayDistance),
                                                            layerMask, hit);
}

int Physics::RaycastFan(Vector3 origin, std::span<const Vector3> directions, std::span<RaycastHit> hits,
                        float maxDistance, int layerMask) {
    // The scene writes one slot for each direction, so a short span would be overrun. On this and
    // the other early returns the slots keep their old contents.
    if (hits.size() < directions.size()) {
        Log::Error("Physics.RaycastFan: fewer hit slots than rays");
        return 0;
    }
    if (!Finite(origin) || std::isnan(maxDistance)) {
        Log::Error("Physics.RaycastFan: origin and distance must be finite numbers");
        return 0;
    }
    // One bad direction rejects the whole fan, because all rays share a single bounding box when
    // candidates are gathered.
    for (Vector3 d : directions) {
        if (!Finite(d)) {
            Log::Error("Physics.RaycastFan: a direction is not a finite vector");
            return 0;
        }
    }
    // Unlike Raycast, a negative length still reaches the scene, so the slots get filled: -2
    // becomes 0, and 250000 becomes 100000.
    const float len = std::fmin(std::fmax(maxDistance, 0.0f), MaxRayDistance);
    return World::Current().Service<PhysicsWorld>().RaycastFan(origin, directions, hits, len, layerMask);
}

void Physics::SyncTransforms() {
    World::Current().Service<PhysicsWorld>().SyncTransforms();
}

} // namespace engine
