#pragma once
// What a piece of level geometry looks like: the level loader puts one on
// every floor, wall, obstacle and decoration object; the renderer draws it
// (batched) from the object's transform. Sizes are in metres, centred on the
// object's position, before the transform's rotation.
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"

#include <string>

namespace engine {

enum class PropShape { Box, RoundedBox, Cylinder, Sphere, Cone, Capsule, Disc };

class LevelProp : public Component {
public:
    PropShape shape = PropShape::Box;
    Vector3 size{1, 1, 1};
    Color color = Color::white();
    /// Look family chosen by the level designer: "floor", "wall", "crate", "hedge",
    /// "tree", "shelf", "puddle", "hole", "lightshaft", "rail" … (the renderer may
    /// use it for a texture or detail; unknown styles draw as plain shapes).
    std::string style;
    bool castsShadow = true;
    bool transparent = false;
};

} // namespace engine
