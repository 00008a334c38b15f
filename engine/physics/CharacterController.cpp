#include "engine/physics/CharacterController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr int kMaxSlides = 4;
constexpr float kMinMove = 1e-5f;
constexpr float kContactOffset = 0.002f;
} // namespace

ColliderShape CharacterController::WorldShape() const {
    return MakeCapsuleShape(*transform(), center, radius, height);
}

CollisionFlags CharacterController::Move(Vector3 motion) {
    if (!isActiveAndEnabled() || !inWorld()) {
        Log::Warning("CharacterController.Move called on inactive controller");
        return CollisionFlags::None;
    }
    if (!std::isfinite(motion.x) || !std::isfinite(motion.y) || !std::isfinite(motion.z)) {
        Log::Error("CharacterController.Move: the motion is not a finite vector");
        return CollisionFlags::None;
    }
    PhysicsWorld& world = World::Current().Service<PhysicsWorld>();
    world.EnsureSynced();
    const ColliderShape shape = WorldShape();
    const float skin = std::max(skinWidth, 0.001f);
    // The sweep uses a capsule fattened by the skin, so stopping at its contact
    // leaves the real capsule skinWidth clear of the surface.
    const float sweepRadius = shape.radius + skin;
    const float sweepHalf = shape.halfHeight + skin;
    const float groundCos = std::cos(Mathf::Clamp(slopeLimit, 0.0f, 90.0f) * Mathf::Deg2Rad);
    const Vector3 start = shape.position;
    Vector3 pos = start;

    // Out of anything the mover already overlaps (something moved into it).
    pos += world.Depenetrate(shape.radius + skin * 0.5f, shape.halfHeight + skin * 0.5f, shape.rotation, pos,
                             this, collisionMask);

    auto sweep = [&](Vector3 from, Vector3 to, PhysicsWorld::SweepHit* h) {
        return world.SweepCapsule(sweepRadius, sweepHalf, shape.rotation, from, to, this, collisionMask, h);
    };
    // Up by stepOffset, across, and down onto ground: true with the landing point
    // when the ledge is low enough to stand on.
    auto tryStep = [&](Vector3 from, Vector3 across, Vector3* landed) {
        PhysicsWorld::SweepHit h;
        Vector3 up = from + Vector3::up() * stepOffset;
        if (sweep(from, up, &h)) {
            up = from + Vector3::up() * std::max(h.fraction * stepOffset - 1e-4f, 0.0f);
        }
        const float raised = up.y - from.y;
        if (raised < 1e-3f) {
            return false;
        }
        Vector3 over = up + across;
        if (sweep(up, over, &h)) {
            over = up + across * std::max(h.fraction - 1e-4f, 0.0f) + h.normal * kContactOffset;
        }
        const Vector3 progress = over - up;
        if (progress.x * progress.x + progress.z * progress.z < 1e-6f) {
            return false;
        }
        const float drop = raised + skin;
        // Landing on the ledge's rim is fine: the rounded bottom rides up onto it.
        if (!sweep(over, over + Vector3::down() * drop, &h) || h.normal.y < 0.05f) {
            return false;
        }
        *landed =
            over + Vector3::down() * std::max(h.fraction * drop - 1e-4f, 0.0f) + h.normal * kContactOffset;
        return landed->y > from.y + 1e-3f;
    };
    const bool mayStep = stepOffset > 0.0f && grounded;

    CollisionFlags flags = CollisionFlags::None;
    Vector3 remaining = motion;
    Vector3 planes[kMaxSlides];
    int planeCount = 0;
    for (int i = 0; i < kMaxSlides; ++i) {
        const float len = remaining.magnitude();
        if (len < kMinMove) {
            break;
        }
        PhysicsWorld::SweepHit hit;
        if (!world.SweepCapsule(sweepRadius, sweepHalf, shape.rotation, pos, pos + remaining, this,
                                collisionMask, &hit)) {
            pos += remaining;
            break;
        }
        const Vector3 dir = remaining / len;
        const float travel = std::max(hit.fraction * len - 1e-4f, 0.0f);
        const Vector3 n = hit.normal;
        // Stand off the surface a little: a sweep that starts within a millimetre
        // of something reports it at once, even when sliding along it.
        pos += dir * travel + n * kContactOffset;
        if (n.y >= groundCos) {
            flags = flags | CollisionFlags::Below;
        } else if (n.y <= -groundCos) {
            flags = flags | CollisionFlags::Above;
        } else {
            flags = flags | CollisionFlags::Sides;
        }
        const Vector3 left = dir * (len - travel);
        const Vector3 across{left.x, 0.0f, left.z};
        const float feetY = pos.y - shape.halfHeight;
        Vector3 landed;
        // A contact above the feet but within stepOffset is a ledge (or its rim):
        // step onto it rather than slide off it.
        const bool ledge = n.y < 0.99f && n.y > -groundCos && hit.point.y > feetY - skin + 0.01f &&
                           hit.point.y <= feetY + stepOffset + skin;
        if ((mayStep || Any(flags & CollisionFlags::Below)) && ledge && across.sqrMagnitude() > 1e-8f &&
            tryStep(pos, across, &landed)) {
            pos = landed;
            flags = flags | CollisionFlags::Below;
            break;
        }
        Vector3 slide = left - n * Vector3::Dot(left, n);
        // Against a second surface, slide along the crease of the two; a third stops.
        for (int p = 0; p < planeCount; ++p) {
            if (Vector3::Dot(slide, planes[p]) < -1e-6f) {
                const Vector3 crease = Vector3::Cross(planes[p], n).normalized();
                slide = crease * Vector3::Dot(left, crease);
                if (planeCount >= 2) {
                    slide = Vector3::zero();
                }
                break;
            }
        }
        planes[planeCount++] = n;
        remaining = slide;
    }

    const Vector3 delta = pos - start;
    Transform* t = transform();
    t->SetPosition(t->position() + delta);
    world.SyncCollider(this);
    grounded = Any(flags & CollisionFlags::Below);
    lastFlags = flags;
    const float dt = Time::deltaTime();
    lastVelocity = dt > 0.0f ? delta / dt : Vector3::zero();
    return flags;
}

ColliderFields CharacterController::Fields() const {
    return {.center = center, .radius = radius, .height = height};
}

} // namespace engine
