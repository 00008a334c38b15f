/*
 * Turns a box's local centre and size into the world-space box that the physics scene tests.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/Transform.h"

#include <cmath>

namespace engine {

ColliderShape BoxCollider::WorldShape() const {
    const Transform* t = transform();
    const Vector3 scale = t->lossyScale();
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.position = t->TransformPoint(center);
    s.rotation = t->rotation();
    // The absolute value keeps a mirrored scale from giving negative extents: size 2 under scale
    // -3 gives 3.
    s.halfExtents = {std::fabs(size.x * scale.x) * 0.5f, std::fabs(size.y * scale.y) * 0.5f,
                     std::fabs(size.z * scale.z) * 0.5f};
    return s;
}

ColliderFields BoxCollider::Fields() const {
    return {.center = center, .size = size};
}

} // namespace engine
