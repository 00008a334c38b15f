#pragma once
// Images the UI draws: a Texture (RGBA pixels kept on the CPU, uploaded by
// the renderer when it changes) and a Sprite (a region of a texture with an
// optional nine-slice border). Both are immutable once shared, except the
// font's glyph atlas, which grows and bumps its version.
#include "engine/ui/UiTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Texture {
public:
    /// A texture of width x height pixels, rows from the top, 4 bytes (RGBA) each.
    /// Empty or mismatched pixel data gives an opaque white texture of that size.
    static std::shared_ptr<Texture> FromPixels(int width, int height, std::vector<uint8_t> rgba);
    /// Loads a PNG file; nullptr and a reason in *error when it cannot be read.
    static std::shared_ptr<Texture> Load(const std::string& path, std::string* error = nullptr);
    /// The 1x1 white texture plain-colour images are drawn with.
    static const std::shared_ptr<Texture>& White();

    int width() const { return w; }
    int height() const { return h; }
    const std::vector<uint8_t>& pixels() const { return rgba; }
    /// Bumped on every change of the pixels; the renderer re-uploads when it differs.
    uint64_t version() const { return pixelVersion; }

    /// Writes a block of pixels (used by the glyph atlas). Out-of-range parts are cut.
    void Write(int x, int y, int blockWidth, int blockHeight, const uint8_t* blockRgba);
    /// Grows the texture, keeping the pixels already there (new area transparent).
    void Resize(int newWidth, int newHeight);
    void Clear();

private:
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    uint64_t pixelVersion = 1;
};

struct Sprite {
    std::shared_ptr<Texture> texture;
    /// Region of the texture in pixels, (x, y) = its top-left corner.
    Rect rect;
    /// Nine-slice borders in pixels: left, bottom, right, top.
    float borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;

    /// A sprite covering the whole texture.
    static std::shared_ptr<Sprite> Create(const std::shared_ptr<Texture>& texture);
    static std::shared_ptr<Sprite> Create(const std::shared_ptr<Texture>& texture, Rect pixelRect);
    /// Loads content/sprites/<name>.png; nullptr and a logged error when missing.
    static std::shared_ptr<Sprite> Load(const std::string& name);

    /// Size in pixels (= canvas units at native size).
    Vector2 size() const { return rect.size(); }
    bool hasBorder() const { return borderLeft > 0 || borderBottom > 0 || borderRight > 0 || borderTop > 0; }
    /// Texture coordinate of a point given as a fraction of the sprite (0,0 = lower-left).
    Vector2 UvAt(Vector2 fraction) const;
};

} // namespace engine
