#pragma once
// A TrueType font read through SDL2_ttf, with one glyph atlas shared by every
// size: a glyph is rasterised the first time a text needs it and kept. The
// atlas grows when full (its generation changes and texts lay themselves out
// again). Sizes are pixels at canvas scale (a 40 unit text is rasterised at
// 40 pixels). Works headless; needs no window.
#include "engine/ui/Sprite.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

using TTF_Font = struct _TTF_Font; // NOLINT(bugprone-reserved-identifier): SDL_ttf's own name

namespace engine {

struct GlyphInfo {
    float advance = 0.0f;   // pen advance in pixels
    float offsetX = 0.0f;   // bitmap's left edge from the pen
    float offsetTop = 0.0f; // bitmap's top edge below the line's top (ascent line)
    float width = 0.0f, height = 0.0f;
    Vector2 uvMin, uvMax; // in the atlas (uvMin = top-left)
    bool hasBitmap = false;
    int atlasX = 0, atlasY = 0; // bitmap's top-left pixel in the atlas
};

class Font {
public:
    /// The game's font (content/fonts/wqy-microhei-subset.ttf), opened once.
    /// nullptr and an error line when it cannot be opened.
    static std::shared_ptr<Font> Default();
    /// Opens a .ttf file; nullptr and the reason in *error on failure.
    static std::shared_ptr<Font> Load(const std::string& path, std::string* error = nullptr);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// Whether the font has a real glyph for the character (no missing-glyph box).
    bool HasGlyph(char32_t c) const;
    /// The glyph at a pixel size (1…512), rasterised into the atlas on first use.
    const GlyphInfo& Glyph(char32_t c, int pixelSize);
    float Kerning(char32_t previous, char32_t c, int pixelSize);
    float Ascent(int pixelSize);
    float Descent(int pixelSize); // positive, below the baseline
    float LineHeight(int pixelSize);

    const std::shared_ptr<Texture>& atlas() const { return atlasTexture; }
    /// Changes when the atlas is rebuilt; cached layouts are then stale.
    uint64_t atlasGeneration() const { return generation; }
    size_t glyphCount() const { return glyphs.size(); }

private:
    Font() = default;
    TTF_Font* SizeHandle(int pixelSize);
    bool Place(int w, int h, int* x, int* y);
    void ResetAtlas(int width, int height);

    std::vector<uint8_t> fileData;
    std::unordered_map<int, TTF_Font*> sizes;
    std::unordered_map<uint64_t, GlyphInfo> glyphs; // key: size << 32 | code point
    std::shared_ptr<Texture> atlasTexture;
    int shelfX = 0, shelfY = 0, shelfHeight = 0;
    uint64_t generation = 1;
    std::vector<uint8_t> scratch;
};

} // namespace engine
