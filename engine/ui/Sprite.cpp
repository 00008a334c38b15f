/*
 * Holds the CPU side of UI images: textures are filled from a pixel vector or a decoded PNG,
 * edited in place, and cut into sprites whose regions UvAt turns into texture coordinates.
 * FromPixels sets a texture's size and pixels together, so the buffer holds width x height x 4
 * bytes, and the in-place edits rely on that. Each edit raises pixelVersion, the renderer's cue to
 * upload again.
 */
#include "engine/ui/Sprite.h"

#include "engine/core/Log.h"
#include "engine/core/Paths.h"

#include <algorithm>
#include <cstring>

// Private copy of the PNG decoder: static functions only, so no other module's
// stb_image can clash with it at link time.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine {

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, std::vector<uint8_t> pixels) {
    auto t = std::make_shared<Texture>();
    // Sizes below 1 are raised to 1, so a 0x0 request with no pixels becomes one white pixel
    // rather than an empty buffer.
    t->w = std::max(width, 1);
    t->h = std::max(height, 1);
    const size_t bytes = static_cast<size_t>(t->w) * static_cast<size_t>(t->h) * 4;
    if (pixels.size() != bytes) {
        pixels.assign(bytes, 255);
    }
    t->rgba = std::move(pixels);
    return t;
}

std::shared_ptr<Texture> Texture::Load(const std::string& path, std::string* error) {
    int w = 0, h = 0, channels = 0;
    // The last argument asks for 4 channels whatever the file holds, so the copy below can count w
    // * h * 4 bytes. It must be made before stbi_image_free releases data.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!data) {
        if (error) {
            *error = Format("cannot read the image {0}: {1}", path, stbi_failure_reason());
        }
        return nullptr;
    }
    std::vector<uint8_t> pixels(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(data);
    return FromPixels(w, h, std::move(pixels));
}

const std::shared_ptr<Texture>& Texture::White() {
    static const std::shared_ptr<Texture> white = FromPixels(1, 1, {255, 255, 255, 255});
    return white;
}

void Texture::Write(int x, int y, int blockWidth, int blockHeight, const uint8_t* blockRgba) {
    for (int row = 0; row < blockHeight; ++row) {
        const int ty = y + row;
        if (ty < 0 || ty >= h) {
            continue;
        }
        // Columns are clipped to the texture and the source start moves by the same amount: x = -2
        // with a block 5 wide gives x0 = 0 and x1 = 3, so 3 pixels are copied from source column
        // 2.
        const int x0 = std::max(x, 0);
        const int x1 = std::min(x + blockWidth, w);
        if (x1 <= x0) {
            continue;
        }
        std::memcpy(&rgba[(static_cast<size_t>(ty) * w + x0) * 4],
                    blockRgba + (static_cast<size_t>(row) * blockWidth + (x0 - x)) * 4,
                    static_cast<size_t>(x1 - x0) * 4);
    }
    ++pixelVersion;
}

// Never shrinks: a 64x64 texture asked for 32x128 becomes 64x128. Rows are copied one at a time
// because the row length changes, and w and h keep the old size until that is done.
void Texture::Resize(int newWidth, int newHeight) {
    newWidth = std::max(newWidth, w);
    newHeight = std::max(newHeight, h);
    std::vector<uint8_t> grown(static_cast<size_t>(newWidth) * newHeight * 4, 0);
    for (int row = 0; row < h; ++row) {
        std::memcpy(&grown[static_cast<size_t>(row) * newWidth * 4], &rgba[static_cast<size_t>(row) * w * 4],
                    static_cast<size_t>(w) * 4);
    }
    rgba = std::move(grown);
    w = newWidth;
    h = newHeight;
    ++pixelVersion;
}

void Texture::Clear() {
    std::fill(rgba.begin(), rgba.end(), uint8_t{0});
    ++pixelVersion;
}

std::shared_ptr<Sprite> Sprite::Create(const std::shared_ptr<Texture>& texture) {
    const Rect r{0, 0, static_cast<float>(texture ? texture->width() : 1),
                 static_cast<float>(texture ? texture->height() : 1)};
    return Create(texture, r);
}

std::shared_ptr<Sprite> Sprite::Create(const std::shared_ptr<Texture>& texture, Rect pixelRect) {
    auto s = std::make_shared<Sprite>();
    s->texture = texture ? texture : Texture::White();
    s->rect = pixelRect;
    return s;
}

std::shared_ptr<Sprite> Sprite::Load(const std::string& name) {
    std::string error;
    auto texture = Texture::Load(ContentPath("sprites/" + name + ".png"), &error);
    if (!texture) {
        Log::Error(Format("The sprite '{0}' could not be loaded ({1})", name, error));
        return nullptr;
    }
    return Create(texture);
}

// For a rect of (10, 20, 30, 40) in a 100x100 texture, fraction (0, 0) gives (0.1, 0.6) and (1, 1)
// gives (0.4, 0.2).
Vector2 Sprite::UvAt(Vector2 fraction) const {
    const auto tw = static_cast<float>(texture ? texture->width() : 1);
    const auto th = static_cast<float>(texture ? texture->height() : 1);
    // Texture rows run from the top, the sprite's fraction from the bottom.
    return {(rect.x + rect.width * fraction.x) / tw, (rect.y + rect.height * (1.0f - fraction.y)) / th};
}

} // namespace engine
