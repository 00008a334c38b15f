#pragma once
// The player's mover: a capsule along Y that Move() sweeps through the
// physics scene, sliding along what it touches. It is a collider itself, so
// rays hit it and other movers bump into it. Gravity is the caller's: add
// Physics::gravity() * dt (or your own fall speed) to the motion.
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"

#include <cstdint>

namespace engine {

/// Which sides of the capsule touched something during the last Move.
enum class CollisionFlags : uint8_t { None = 0, Sides = 1, Above = 2, Below = 4 };
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
constexpr CollisionFlags operator&(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<uint8_t>(a) & static_cast<uint8_t>(b));
}
constexpr bool Any(CollisionFlags f) {
    return f != CollisionFlags::None;
}

class CharacterController : public Collider {
public:
    float radius = 0.5f;      ///< metres (scaled like a capsule collider)
    float height = 2.0f;      ///< metres end to end
    Vector3 center{0, 1, 0};  ///< local offset of the capsule's middle
    float stepOffset = 0.3f;  ///< highest ledge (metres) a grounded mover climbs while walking into it
    float skinWidth = 0.08f;  ///< gap (metres) kept between the capsule and what it touches
    float slopeLimit = 45.0f; ///< steepest surface (degrees from flat) that counts as ground
    /// Layers this mover collides with (all by default).
    int collisionMask = ~0;

    /// Moves by `motion` (world metres, this call only): sweeps the capsule,
    /// stops skinWidth short of the first surface, slides the rest along it
    /// (a few times), stops in corners and never passes through a wall, however
    /// thin or fast. A mover that starts overlapping something is pushed out
    /// first. A grounded mover walking into a ledge up to stepOffset high
    /// steps onto it. Returns the sides touched. A disabled or inactive mover does not
    /// move (warning).
    CollisionFlags Move(Vector3 motion);
    /// Touched ground (a surface no steeper than slopeLimit) during the last Move.
    bool isGrounded() const { return grounded; }
    CollisionFlags collisionFlags() const { return lastFlags; }
    /// Speed of the last Move (metres per second of the frame's delta time).
    Vector3 velocity() const { return lastVelocity; }

    ColliderShape WorldShape() const override;
    ColliderFields Fields() const override;

private:
    bool grounded = false;
    CollisionFlags lastFlags = CollisionFlags::None;
    Vector3 lastVelocity;
};

} // namespace engine
