#pragma once
// An RGBA8 image kept on the CPU (rows from the top; texture coordinate v
// runs up from the bottom row, so pictures show upright) and uploaded by the
// renderer on first use or after a change. Textures repeat by default so
// scrolling offsets wrap.
#include "engine/math/Color.h"
#include "engine/math/Vector.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Texture2D {
public:
    enum class Filter { Nearest, Linear };

    /// A width x height image filled with one colour; sizes below 1 become 1.
    Texture2D(int width, int height, Color fill = Color::white(), std::string name = {});

    int width() const { return w; }
    int height() const { return h; }
    const std::vector<uint8_t>& pixels() const { return data; }
    std::string name;
    Filter filter = Filter::Linear;
    bool repeat = true;
    bool mipmaps = true;
    /// When set, the same picture also sits in `atlas` at the uv rectangle
    /// (atlasOffset, atlasScale); the renderer then draws from the atlas so objects
    /// with different skins still batch into one draw. Such textures don't repeat.
    std::shared_ptr<Texture2D> atlas;
    Vector2 atlasOffset{0, 0};
    Vector2 atlasScale{1, 1};

    void SetPixel(int x, int y, Color c);
    Color GetPixel(int x, int y) const;
    /// Colour at texture coordinates (wrapping), nearest texel.
    Color Sample(float u, float v) const;
    uint64_t version() const { return changeVersion; }
    /// Call after a batch of SetPixel so the renderer re-uploads.
    void Apply() { ++changeVersion; }

private:
    int w, h;
    std::vector<uint8_t> data;
    uint64_t changeVersion = 1;
};

using TexturePtr = std::shared_ptr<Texture2D>;

} // namespace engine
