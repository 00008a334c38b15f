#pragma once
// What a piece of level geometry looks like: the level loader puts one on
// every floor, wall, obstacle and decoration object; the renderer draws it
// (batched) from the object's transform. Sizes are in metres, centred on the
// object's position, before the transform's rotation. Enabled props are kept
// in the world's Registry<LevelProp>, which the frame walks.
#include "engine/core/RegisteredComponent.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"

#include <cstdint>
#include <string>

namespace engine {

enum class PropShape { Box, RoundedBox, Cylinder, Sphere, Cone, Capsule, Disc };

class LevelProp : public RegisteredComponent<LevelProp> {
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

    /// Where the renderer's look table keeps this prop's resolved look, so a
    /// frame finds it without a look-up by name. The table checks that the
    /// fields above still match before it trusts the index.
    struct LookSlot {
        const void* table = nullptr;
        uint32_t index = 0;
    };
    mutable LookSlot lookSlot;
};

} // namespace engine
