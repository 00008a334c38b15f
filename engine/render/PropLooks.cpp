#include "engine/render/PropLooks.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Primitives.h"
#include "engine/render/Procedural.h"

namespace engine {

namespace {

int Quantize(float v) { return static_cast<int>(std::lround(v * 20.0f)); } // 5 cm steps

TexturePtr MakeStyleTexture(const std::string& style) {
    using Procedural::Hash;
    using Procedural::ValueNoise;
    const int n = 64;
    auto tex = std::make_shared<Texture2D>(n, n, Color::white(), style);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const float fx = static_cast<float>(x), fy = static_cast<float>(y);
            float v = 1.0f;
            Color c = Color::white();
            if (style == "floor") {
                // Soft two-tone tiles with a thin grout line.
                const bool alt = ((x / 32) + (y / 32)) % 2 == 0;
                v = alt ? 1.0f : 0.9f;
                if (x % 32 == 0 || y % 32 == 0) {
                    v *= 0.88f;
                }
                v *= 0.97f + 0.03f * ValueNoise(fx / 8, fy / 8, 8, 3);
                c = {v, v, v, 1};
            } else if (style == "wall") {
                // Gentle top-lit bands so long walls don't read as flat slabs.
                v = 0.94f + 0.06f * ValueNoise(fx / 16, fy / 16, 4, 5);
                c = {v, v, v, 1};
            } else if (style == "hedge" || style == "tree" || style == "bush") {
                v = 0.78f + 0.22f * ValueNoise(fx / 6, fy / 6, 11, 7);
                if (Hash(x / 4, y / 4, 9) > 0.86f) {
                    v += 0.12f;
                }
                c = {v, v, v, 1};
            } else if (style == "crate") {
                const int plank = y / 16;
                v = 0.86f + 0.1f * Hash(plank, 0, 2) + 0.04f * ValueNoise(fx / 3, fy / 24, 21, 4);
                if (y % 16 == 0 || x < 3 || x > n - 4) {
                    v *= 0.75f;
                }
                c = {v, v, v, 1};
            } else if (style == "puddle") {
                const float dx = (fx + 0.5f) / n - 0.5f, dy = (fy + 0.5f) / n - 0.5f;
                const float r = std::sqrt(dx * dx + dy * dy) * 2;
                const float wobble = 0.9f + 0.1f * ValueNoise(fx / 8, fy / 8, 8, 11);
                const float edge = Mathf::Clamp01((wobble - r) * 12.0f);
                const float shine = ValueNoise(fx / 5, fy / 10, 13, 12) > 0.7f ? 1.2f : 1.0f;
                c = {0.55f * shine, 0.8f * shine, 1.0f, 0.75f * edge};
            } else if (style == "hole") {
                const float dx = (fx + 0.5f) / n - 0.5f, dy = (fy + 0.5f) / n - 0.5f;
                const float r = std::sqrt(dx * dx + dy * dy) * 2;
                const bool slat = (y / 6) % 2 == 0 && r < 0.72f;
                const float rim = r > 0.8f ? 1.0f : 0.25f;
                v = slat ? 0.12f : rim;
                c = {v, v, v * 1.1f, r < 1.0f ? 1.0f : 0.0f};
            } else if (style == "lightshaft") {
                // Vertical streaks fading out towards the top; the offset scrolls them.
                const float streak = 0.6f + 0.4f * ValueNoise(fx / 6, 0, 11, 14);
                const float fade = (fy + 1) / n; // last row = v 0 = the base
                c = {1, 1, 0.85f, streak * fade * 0.8f};
            } else {
                return nullptr;
            }
            tex->SetPixel(x, y, c);
        }
    }
    tex->Apply();
    return tex;
}

} // namespace

TexturePtr PropLooks::StyleTexture(const std::string& style) {
    auto it = textures.find(style);
    if (it == textures.end()) {
        it = textures.emplace(style, MakeStyleTexture(style)).first;
    }
    return it->second;
}

MeshPtr PropLooks::UnitMesh(PropShape shape) {
    auto& slot = unitMeshes[static_cast<int>(shape)];
    if (!slot) {
        switch (shape) {
        case PropShape::Box:
            slot = std::make_shared<Mesh>(Primitives::Box());
            break;
        case PropShape::Cylinder:
            slot = std::make_shared<Mesh>(Primitives::Cylinder(0.5f, 1.0f, 14));
            break;
        case PropShape::Sphere:
            slot = std::make_shared<Mesh>(Primitives::Sphere(0.5f, 14, 9));
            break;
        case PropShape::Cone:
            slot = std::make_shared<Mesh>(Primitives::Cone(0.5f, 1.0f, 14));
            break;
        case PropShape::Disc:
            slot = std::make_shared<Mesh>(Primitives::Disc(0.5f, 24));
            break;
        default:
            slot = std::make_shared<Mesh>(Primitives::Box());
            break;
        }
    }
    return slot;
}

MeshPtr PropLooks::SizedMesh(PropShape shape, Vector3 size) {
    const auto key = std::make_tuple(static_cast<int>(shape), Quantize(size.x), Quantize(size.y), Quantize(size.z));
    auto& slot = sizedMeshes[key];
    if (!slot) {
        if (shape == PropShape::Capsule) {
            slot = std::make_shared<Mesh>(Primitives::Capsule(std::max(size.x, size.z) * 0.5f, size.y, 12, 3));
        } else {
            const float r = std::min({size.x, size.y, size.z}) * 0.25f;
            slot = std::make_shared<Mesh>(Primitives::RoundedBox(size, std::min(r, 0.18f), 2));
        }
    }
    return slot;
}

const PropLook& PropLooks::For(const LevelProp& prop) {
    current = PropLook{};
    const Vector3 size = prop.size;
    if (prop.shape == PropShape::RoundedBox || prop.shape == PropShape::Capsule) {
        current.mesh = SizedMesh(prop.shape, size);
        current.meshScale = Vector3::one();
    } else {
        current.mesh = UnitMesh(prop.shape);
        current.meshScale = size;
    }
    const std::string& style = prop.style;
    current.texture = StyleTexture(style);
    if (style == "floor") {
        current.uvScale = {std::max(1.0f, size.x / 2.0f), std::max(1.0f, size.z / 2.0f)};
    } else if (style == "wall") {
        current.uvScale = {std::max(1.0f, std::max(size.x, size.z) / 4.0f), 1.0f};
    } else if (style == "puddle") {
        current.queue = RenderQueue::Decal;
    } else if (style == "hole") {
        current.queue = RenderQueue::Decal;
    } else if (style == "lightshaft") {
        current.queue = RenderQueue::Transparent;
        current.unlit = true;
        current.additive = true;
        current.alpha = 0.6f;
    }
    if (prop.transparent && current.queue == RenderQueue::Opaque) {
        current.queue = RenderQueue::Transparent;
    }
    const bool floorLike = style == "floor" || style == "wall" || prop.shape == PropShape::Disc ||
                           size.y < 0.15f || size.x * size.z > 10.0f;
    if (prop.castsShadow && current.queue == RenderQueue::Opaque && !floorLike) {
        current.shadowRadius = std::sqrt(size.x * size.x + size.z * size.z) * 0.55f;
    }
    return current;
}

} // namespace engine
