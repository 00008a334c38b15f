/*
 * Builds world capsules in one free function that CharacterController also calls, so both scale
 * the same way.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

namespace engine {

ColliderShape MakeCapsuleShape(const Transform& transform, Vector3 center, float radius, float height) {
    const Vector3 scale = transform.lossyScale();
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.position = transform.TransformPoint(center);
    s.rotation = transform.rotation();
    s.radius = std::fabs(radius) * std::max(std::fabs(scale.x), std::fabs(scale.z));
    // Clamping to the radius keeps the segment between the cap centres from going negative: radius
    // 0.5 and height 0.6 at unit scale give 0.5, not 0.3.
    s.halfHeight = std::max(std::fabs(height * scale.y) * 0.5f, s.radius);
    return s;
}

ColliderShape CapsuleCollider::WorldShape() const {
    return MakeCapsuleShape(*transform(), center, radius, height);
}

ColliderFields CapsuleCollider::Fields() const {
    return {.center = center, .radius = radius, .height = height};
}

} // namespace engine
