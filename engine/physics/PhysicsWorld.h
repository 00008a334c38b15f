#pragma once
// The physics scene of one World (a per-World service): every enabled
// collider as an object in a Bullet collision world with a dynamic-AABB-tree
// broadphase. There is no rigid-body dynamics: the scene answers ray casts,
// capsule sweeps and overlap tests, and follows the transforms (synced every
// fixed step, before the first query of a frame and on demand). A sync
// rebuilds only the bodies whose transform's world pose or shape fields
// changed since they were last read; nothing searches for overlapping pairs,
// since no query reads them.
//
// Ray casts walk the broadphase and test boxes and capsules exactly
// (analytic ray-oriented-box and ray-capsule); meshes go through Bullet's
// triangle ray test. Candidates are tried nearest first, so a ray stops
// looking once the rest lie beyond its closest hit.
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class btCollisionObject;
class btCollisionWorld;
class btConvexShape;

namespace engine {

/// Settings of one World's physics; a new world starts from these defaults.
struct PhysicsSettings {
    /// Gravity for movers that fall (metres per second squared).
    Vector3 gravity{0.0f, -9.81f, 0.0f};
    /// When true, the scene syncs before every query, not once a frame.
    bool autoSyncTransforms = false;
};

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void Add(Collider* collider);
    void Remove(Collider* collider);
    int colliderCount() const { return static_cast<int>(bodies.size()); }

    PhysicsSettings& settings() { return worldSettings; }
    /// How many times a body's shape has been read again from its collider
    /// (tests and benchmarks check that unmoved bodies are skipped).
    uint64_t shapeReads() const { return shapeReadCount; }

    /// Brings every collider that moved or changed up to date.
    void SyncTransforms();
    /// Syncs unless already done this frame (and nothing asked for a resync).
    void EnsureSynced();
    /// Updates one collider at once (a mover after its move).
    void SyncCollider(Collider* collider);

    /// One ray; `direction` must be unit length, maxDistance finite and positive.
    bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, RaycastHit* hit);
    /// A fan of rays from one origin; see Physics::RaycastFan.
    int RaycastFan(Vector3 origin, std::span<const Vector3> directions, std::span<RaycastHit> hits,
                   float maxDistance, int layerMask);

    struct SweepHit {
        float fraction = 1.0f; ///< share of the motion done before contact
        Vector3 normal;        ///< surface normal, facing against the motion
        Vector3 point;
        Collider* collider = nullptr;
    };
    /// Sweeps a Y capsule (radius, half of its whole height, orientation) from
    /// `from` to `to` (centres), skipping `self` and layers off the mask.
    bool SweepCapsule(float radius, float halfHeight, Quaternion rotation, Vector3 from, Vector3 to,
                      const Collider* self, int layerMask, SweepHit* hit);
    /// The shortest push that takes such a capsule at `position` out of
    /// everything it overlaps (zero when it overlaps nothing), a few passes deep.
    Vector3 Depenetrate(float radius, float halfHeight, Quaternion rotation, Vector3 position,
                        const Collider* self, int layerMask);

    /// The Bullet world itself (tests and benchmarks compare against it).
    btCollisionWorld& bulletWorld();
    /// The collider a Bullet object of this world stands for (nullptr for others).
    static Collider* ColliderOf(const btCollisionObject* object);

private:
    struct Body;
    struct Bullet;
    struct Candidate;
    void Rebuild(Body& body, const ColliderShape& shape);
    void Refresh(Body& body, const ColliderFields& fields);
    void NoteTranslation(Body& body);
    void PlaceBounds(Body& body);
    void SetBroadphaseBounds(Body& body);
    void GatherCandidates(Vector3 lo, Vector3 hi, Vector3 origin, int layerMask);
    /// True when a capsule (as Depenetrate takes it) is clear of every body it
    /// could touch by more than any contact reaches: nothing can push it.
    bool ClearOfAll(float radius, float halfHeight, Quaternion rotation, Vector3 position,
                    const Collider* self, int layerMask);
    bool CastOne(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit* hit) const;

    std::unique_ptr<Bullet> bullet;
    std::vector<std::unique_ptr<Body>> bodies;
    std::vector<Candidate> candidates; // reused by every ray query, nearest first
    std::vector<const void*> found;    // broadphase results, reused
    PhysicsSettings worldSettings;
    uint64_t shapeReadCount = 0;
    int systemId = 0;
    int syncedFrame = -1;
    bool dirty = true;
};

} // namespace engine
