#pragma once
// A capsule along the object's local Y axis: a cylinder of `radius` capped by
// two half-spheres, `height` long end to end.
#include "engine/physics/Collider.h"

namespace engine {

/// The capsule of a radius/height/centre triple under a transform: the radius
/// scales with the larger of |scale.x| and |scale.z|, the height with |scale.y|;
/// a height below twice the radius gives a sphere.
ColliderShape MakeCapsuleShape(const Transform& transform, Vector3 center, float radius, float height);

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;     ///< metres, before scale
    float height = 2.0f;     ///< metres end to end, before scale
    Vector3 center{0, 0, 0}; ///< local offset of the capsule's middle

    ColliderShape WorldShape() const override;
    ColliderFields Fields() const override;
};

} // namespace engine
