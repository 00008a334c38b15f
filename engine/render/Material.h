#pragma once
// How a surface is drawn: colour, main texture with its offset and scale (the
// offset scrolls for water and light shafts), and the queue it goes in.
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/render/Texture2D.h"

#include <memory>
#include <string>

namespace engine {

/// Draw order of a frame: opaque first; flat ground decals (blob shadows,
/// puddles, footprints) with no depth write; then transparent surfaces sorted
/// back to front.
enum class RenderQueue { Opaque = 0, Decal = 1, Transparent = 2 };

class Material {
public:
    Material() = default;
    explicit Material(Color c, std::string materialName = {}) : name(std::move(materialName)), color(c) {}

    std::string name;
    Color color = Color::white();
    TexturePtr mainTexture;          // none: plain white
    Vector2 mainTextureOffset{0, 0}; // texture units, wraps
    Vector2 mainTextureScale{1, 1};
    RenderQueue queue = RenderQueue::Opaque;
    bool unlit = false; // ignores the light (effects, icons, shadows)
    bool doubleSided = false;
    bool additive = false; // transparent glow (light shafts, trails)
    bool fresnel = false;  // transparent in the middle, solid at the silhouette (outlines)

    bool transparent() const { return queue != RenderQueue::Opaque; }
    /// Makes the material transparent (sorted) or back to opaque.
    void SetTransparent(bool on) { queue = on ? RenderQueue::Transparent : RenderQueue::Opaque; }
};

using MaterialPtr = std::shared_ptr<Material>;

} // namespace engine
