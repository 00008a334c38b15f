#pragma once
// A flat picture in the world: a quad of `size` metres in the object's local
// XY plane, centred on its position (lay it on the floor by turning the
// object 90 degrees about X). Billboards turn to face the camera instead.
#include "engine/core/RegisteredComponent.h"
#include "engine/math/Color.h"
#include "engine/render/Bounds.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"

namespace engine {

class SpriteRenderer : public RegisteredComponent<SpriteRenderer> {
public:
    TexturePtr sprite; // none: a plain quad of the colour
    Color color = Color::white();
    Vector2 size{1, 1}; // metres, before the transform's scale
    bool billboard = false;
    /// Floor sprites (puddles, footprints) draw as decals; others are sorted transparent surfaces.
    RenderQueue queue = RenderQueue::Transparent;

    float alpha() const { return color.a; }
    void SetAlpha(float a) { color.a = a; }
    /// The world-space box around the sprite's quad.
    Bounds bounds() const;
};

} // namespace engine
