#pragma once
// Ray queries against the physics scene of the current World.
//
// Rules callers rely on:
// - Only enabled colliders on active objects are hit; a ray never reports a
//   collider whose solid it starts inside (a character's rays pass out of its
//   own capsule). Mesh colliders are surfaces and are hit from either side.
// - The first hit along the ray is reported: point, surface normal (unit,
//   facing the ray), distance from the origin, the collider.
// - The scene follows the transforms: it syncs every fixed step, before the
//   first query of each frame, after each CharacterController::Move and on
//   SyncTransforms(). Turn autoSyncTransforms on to sync before every query.
//   A sync reads only the colliders that moved or changed since the last.
#include "engine/math/Mathf.h"
#include "engine/math/Vector.h"
#include "engine/physics/Layers.h"

#include <span>

namespace engine {

class Collider;
class GameObject;
class Transform;

struct RaycastHit {
    Vector3 point;         ///< world point where the ray meets the surface
    Vector3 normal;        ///< unit surface normal at that point, facing back along the ray
    float distance = 0.0f; ///< metres from the ray's origin
    Collider* collider = nullptr;
    GameObject* gameObject() const;
    Transform* transform() const;
};

class Physics {
public:
    static constexpr int DefaultRaycastLayers = ~(1 << Layers::IgnoreRaycast);
    /// Longest ray length actually cast (metres); longer (or infinite) rays are cut to it.
    static constexpr float MaxRayDistance = 100000.0f;
    /// Gravity for movers that fall (metres per second squared), of the
    /// current World; each world starts from (0, -9.81, 0).
    static Vector3 gravity();
    static void SetGravity(Vector3 gravity);
    /// When true, the current World's scene syncs before each query, not
    /// once a frame (slower); each world starts with it off.
    static bool autoSyncTransforms();
    static void SetAutoSyncTransforms(bool on);

    /// Casts one ray; direction need not be unit length. False (hit untouched)
    /// when nothing on `layerMask` lies within maxDistance, when the direction
    /// is zero or maxDistance is not positive; non-finite input also logs an error.
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit* hit,
                        float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers);
    /// Casts a fan of rays from one origin in a single pass (the view cone's
    /// query): each ray gives exactly the hit Raycast would. hits[i] gets ray
    /// i's hit; a ray that hits nothing gets collider == nullptr, distance =
    /// maxDistance and point = its end. Returns the number of rays that hit.
    /// hits must be at least as long as directions; allocates nothing in steady use.
    static int RaycastFan(Vector3 origin, std::span<const Vector3> directions, std::span<RaycastHit> hits,
                          float maxDistance, int layerMask = DefaultRaycastLayers);
    /// Brings every collider's shape up to date with its transform now.
    static void SyncTransforms();
};

} // namespace engine
