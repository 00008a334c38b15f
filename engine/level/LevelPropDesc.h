#pragma once
// One piece of level geometry as the level file describes it, before it is
// built: the loader makes a GameObject with a LevelProp from it and, when it
// is solid, a BoxCollider on the Level layer and a box in the navigation
// geometry.
#include "engine/level/LevelProp.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"

#include <string>

namespace engine {

struct LevelPropDesc {
    std::string name;
    PropShape shape = PropShape::Box;
    Vector3 center{};        ///< world centre of the shape, metres
    Vector3 size{1, 1, 1};   ///< full extent before rotation, metres
    float yawDegrees = 0.0f; ///< turn about +Y (turns +Z toward +X)
    Color color = Color::white();
    std::string style; ///< LevelProp::style
    bool solid = true; ///< blocks characters, rays and the navigation mesh
    bool castsShadow = true;
    bool transparent = false;
};

} // namespace engine
