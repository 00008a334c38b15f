/*
 * Stores colours as four bytes per texel, row by row, and converts to and from floats on access.
 * Writes outside the image are dropped while reads clamp to its border, and Sample wraps its
 * coordinates before reading through GetPixel.
 */
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Rounds to the nearest byte instead of truncating, so 0.5 becomes 128.
uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::lround(Mathf::Clamp01(v) * 255.0f));
}
} // namespace

// The size of data may use w and h because they are declared before it.
Texture2D::Texture2D(int width, int height, Color fill, std::string textureName)
    : name(std::move(textureName)), w(std::max(1, width)), h(std::max(1, height)),
      data(static_cast<size_t>(w) * static_cast<size_t>(h) * 4) {
    for (size_t i = 0; i < data.size(); i += 4) {
        data[i] = ToByte(fill.r);
        data[i + 1] = ToByte(fill.g);
        data[i + 2] = ToByte(fill.b);
        data[i + 3] = ToByte(fill.a);
    }
}

void Texture2D::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= w || y >= h) {
        return;
    }
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
    data[i] = ToByte(c.r);
    data[i + 1] = ToByte(c.g);
    data[i + 2] = ToByte(c.b);
    data[i + 3] = ToByte(c.a);
}

Color Texture2D::GetPixel(int x, int y) const {
    x = std::clamp(x, 0, w - 1);
    y = std::clamp(y, 0, h - 1);
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
    return {data[i] / 255.0f, data[i + 1] / 255.0f, data[i + 2] / 255.0f, data[i + 3] / 255.0f};
}

Color Texture2D::Sample(float u, float v) const {
    // Keeps only the fraction, so -0.25 becomes 0.75 and 1 becomes 0.
    u -= std::floor(u);
    v -= std::floor(v);
    // v runs up from the bottom row; rows are stored from the top.
    return GetPixel(static_cast<int>(u * static_cast<float>(w)),
                    h - 1 - static_cast<int>(v * static_cast<float>(h)));
}

} // namespace engine
