/*
 * A small RGBA value type with named constants, blending, tolerant comparison and hex parsing. The
 * constructor and WithAlpha store what they are given without clamping, so keeping components in
 * range is up to the caller.
 */
#pragma once
// Linear RGBA colour, components in 0…1.
#include "engine/math/Mathf.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

struct Color {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }

    static Color Lerp(Color x, Color y, float t) {
        t = Mathf::Clamp01(t);
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    /// Parses "#RRGGBB" or "#RRGGBBAA"; nothing for any other text.
    static std::optional<Color> FromHex(std::string_view hex);
    Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    // The tolerance is far below one 8-bit step (about 0.0039), so neighbouring hex colours stay
    // distinct. Such equality is not transitive, which rules it out as the basis for hashing or
    // sorting.
    bool operator==(const Color& o) const {
        return std::fabs(r - o.r) < 1e-4f && std::fabs(g - o.g) < 1e-4f && std::fabs(b - o.b) < 1e-4f &&
               std::fabs(a - o.a) < 1e-4f;
    }
};

inline std::optional<Color> Color::FromHex(std::string_view hex) {
    // The empty test must come first, since hex[0] is read next.
    if (hex.empty() || hex[0] != '#' || (hex.size() != 7 && hex.size() != 9)) {
        return std::nullopt;
    }
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') {
            return c - '0';
        }
        if (c >= 'a' && c <= 'f') {
            return c - 'a' + 10;
        }
        if (c >= 'A' && c <= 'F') {
            return c - 'A' + 10;
        }
        return -1;
    };
    // Alpha starts at 1 and keeps that value when the text has only six digits.
    float parts[4] = {1, 1, 1, 1};
    const size_t n = (hex.size() - 1) / 2;
    for (size_t i = 0; i < n; ++i) {
        const int hi = nibble(hex[1 + i * 2]);
        const int lo = nibble(hex[2 + i * 2]);
        if (hi < 0 || lo < 0) {
            return std::nullopt;
        }
        // "#FF8000" gives 1, 128 / 255 (about 0.502) and 0, with alpha 1.
        parts[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return Color{parts[0], parts[1], parts[2], parts[3]};
}

} // namespace engine
