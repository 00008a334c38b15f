#pragma once
// The scene's one directional light, shining along its object's forward,
// plus the ambient light: a sky colour from above blending to a ground colour
// from below (soft, friendly shading for flat-coloured shapes). The first
// enabled light (enable order) is the one drawn.
#include "engine/core/RegisteredComponent.h"
#include "engine/math/Color.h"

namespace engine {

class Light : public RegisteredComponent<Light> {
public:
    Color color{1.0f, 0.97f, 0.90f, 1.0f};
    float intensity = 0.58f;
    Color ambientSky{0.54f, 0.58f, 0.68f, 1.0f};
    Color ambientGround{0.42f, 0.38f, 0.36f, 1.0f};
    /// Brightening of silhouettes seen edge-on (0 = none).
    float rimStrength = 0.18f;
};

} // namespace engine
