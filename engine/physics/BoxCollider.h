#pragma once
// An oriented box: `center` and `size` in the object's local space, turned and
// scaled by its transform (any rotation, lossy scale).
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    Vector3 center{0, 0, 0}; ///< local offset of the box centre (metres, before scale)
    Vector3 size{1, 1, 1};   ///< local edge lengths (metres, before scale); negative reads as positive

    ColliderShape WorldShape() const override;
    ColliderFields Fields() const override;
};

} // namespace engine
