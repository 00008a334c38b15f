#pragma once
// Small value types shared by the UI: rectangles and the vertex the UI mesh is
// made of. UI space is canvas units (the 1080x1920 reference), +X right, +Y up.
#include "engine/math/Color.h"
#include "engine/math/Vector.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace engine {

/// Axis-aligned rectangle: (x, y) is the lower-left corner.
struct Rect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;

    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// Edges included, so a tap exactly on a border counts.
    bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    bool operator==(const Rect&) const = default;
};

/// One vertex of the UI mesh: position (local or canvas units), texture
/// coordinate (0,0 = top-left of the texture) and a straight-alpha colour.
struct UiVertex {
    float x, y;
    float u, v;
    uint8_t r, g, b, a;
};

inline uint8_t ToByte(float c) {
    // Clamped to [0, 1] first, so adding a half before truncating rounds to nearest.
    return static_cast<uint8_t>(Mathf::Clamp01(c) * 255.0f + 0.5f); // NOLINT(bugprone-incorrect-roundings)
}

inline UiVertex MakeVertex(Vector2 p, Vector2 uv, Color c) {
    return {p.x, p.y, uv.x, uv.y, ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

/// Folds plain values (no padding inside) into a 64-bit FNV-1a hash: what a
/// graphic's mesh depends on, compared between frames to see whether it changed.
class StateHash {
public:
    template <typename T>
    requires std::is_trivially_copyable_v<T> StateHash& Add(const T& value) {
        if constexpr (std::is_pointer_v<T>) {
            return Add(reinterpret_cast<uintptr_t>(value)); // the address itself
        } else {
            unsigned char bytes[sizeof(T)];
            std::memcpy(bytes, &value, sizeof(T));
            for (unsigned char b : bytes) {
                hash = (hash ^ b) * 1099511628211ull;
            }
            return *this;
        }
    }
    uint64_t value() const { return hash; }

private:
    uint64_t hash = 14695981039346656037ull;
};

inline Color Multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

} // namespace engine
