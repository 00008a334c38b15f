/*
 * Rasterises characters into one RGBA atlas texture and answers metric queries through SDL_ttf
 * handles, one per pixel size, that read a single in-memory copy of the font file. A glyph request
 * checks the cache first; on a miss it renders the character, trims it to its inked box, finds a
 * spot on a shelf and writes the pixels there. Finding a spot can double the atlas height, and a
 * full atlas is started again from empty. Both raise the generation, after which texture
 * coordinates copied by callers are stale.
 */
#include "engine/ui/Font.h"

#include "engine/core/Log.h"
#include "engine/core/Paths.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <algorithm>
#include <fstream>
#include <iterator>

namespace engine {
namespace {
constexpr int kPadding = 2; // keeps neighbours apart in the first mipmap level too
// Only the height ever grows, so the width stays 512 for the font's whole life.
constexpr int kAtlasStart = 512;
// Limit for the height, reached in three doublings: 512, 1024, 2048, 4096.
constexpr int kAtlasMax = 4096;
// The size Load opens to prove the file parses; HasGlyph relies on that handle being there.
constexpr int kProbeSize = 32;

// The size takes the high 32 bits, so 'A' (65) at 40 pixels is 40 << 32 | 65 and no two pairs
// collide.
uint64_t Key(char32_t c, int size) {
    return (static_cast<uint64_t>(size) << 32) | static_cast<uint64_t>(c);
}

// TTF_Init counts its calls, so the check keeps a second font from raising the count again.
bool EnsureTtf(std::string* error) {
    if (TTF_WasInit() > 0) {
        return true;
    }
    if (TTF_Init() != 0) {
        if (error) {
            *error = std::string("cannot start the font system: ") + TTF_GetError();
        }
        return false;
    }
    return true;
}
} // namespace

std::shared_ptr<Font> Font::Default() {
    static std::shared_ptr<Font> font;
    static bool tried = false;
    if (!tried) {
        // Set before loading, so a failure is logged once and later calls return nullptr without
        // touching the file again.
        tried = true;
        std::string error;
        font = Load(ContentPath("fonts/wqy-microhei-subset.ttf"), &error);
        if (!font) {
            Log::Error(Format("The UI font could not be opened: {0}", error));
        }
    }
    return font;
}

std::shared_ptr<Font> Font::Load(const std::string& path, std::string* error) {
    if (!EnsureTtf(error)) {
        return nullptr;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) {
            *error = "cannot read " + path;
        }
        return nullptr;
    }
    std::shared_ptr<Font> font(new Font());
    // The handles keep reading from this buffer while they are open, so it must not change or move
    // after the first SizeHandle call.
    font->fileData.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!font->SizeHandle(kProbeSize)) {
        if (error) {
            *error = Format("{0} is not a usable font: {1}", path, TTF_GetError());
        }
        return nullptr;
    }
    // Creates the texture that Place and Glyph use without a null check.
    font->ResetAtlas(kAtlasStart, kAtlasStart);
    return font;
}

Font::~Font() {
    // Members are destroyed after this body, so fileData still exists while the handles close.
    for (auto& [size, handle] : sizes) {
        TTF_CloseFont(handle);
    }
}

// Opens a handle on first use and keeps it until the destructor. A failure is not remembered, so
// the next call tries again.
TTF_Font* Font::SizeHandle(int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, 512);
    auto it = sizes.find(pixelSize);
    if (it != sizes.end()) {
        return it->second;
    }
    // SDL does not copy the memory. The 1 passed below hands rw to SDL_ttf, which frees it even
    // when opening fails.
    SDL_RWops* rw = SDL_RWFromConstMem(fileData.data(), static_cast<int>(fileData.size()));
    TTF_Font* handle = rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
    if (!handle) {
        return nullptr;
    }
    TTF_SetFontHinting(handle, TTF_HINTING_LIGHT);
    TTF_SetFontKerning(handle, 1);
    sizes.emplace(pixelSize, handle);
    return handle;
}

// Being const it cannot open a size, so it asks the probe handle; coverage does not depend on the
// size.
bool Font::HasGlyph(char32_t c) const {
    auto it = sizes.find(kProbeSize);
    return it != sizes.end() && TTF_GlyphIsProvided32(it->second, static_cast<Uint32>(c)) != 0;
}

float Font::Ascent(int pixelSize) {
    TTF_Font* f = SizeHandle(pixelSize);
    return f ? static_cast<float>(TTF_FontAscent(f)) : 0.0f;
}

float Font::Descent(int pixelSize) {
    TTF_Font* f = SizeHandle(pixelSize);
    // SDL_ttf reports depth below the baseline as negative, so -9 becomes 9.
    return f ? static_cast<float>(-TTF_FontDescent(f)) : 0.0f;
}

float Font::LineHeight(int pixelSize) {
    TTF_Font* f = SizeHandle(pixelSize);
    return f ? static_cast<float>(TTF_FontLineSkip(f)) : 0.0f;
}

float Font::Kerning(char32_t previous, char32_t c, int pixelSize) {
    if (previous < 0x80 && c < 0x80) {
        TTF_Font* f = SizeHandle(pixelSize);
        return f ? static_cast<float>(TTF_GetFontKerningSizeGlyphs32(f, static_cast<Uint32>(previous),
                                                                     static_cast<Uint32>(c)))
                 : 0.0f;
    }
    return 0.0f; // the CJK faces carry kerning for Latin pairs only
}

// Makes a new texture instead of clearing the old one, so a kept atlas() pointer still shows the
// old pixels. The cached glyphs must go too, since they name places in that texture, and
// references from Glyph dangle afterwards.
void Font::ResetAtlas(int width, int height) {
    atlasTexture =
        Texture::FromPixels(width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4, 0));
    shelfX = shelfY = shelfHeight = 0;
    glyphs.clear();
    ++generation;
}

// Packs boxes left to right on shelves. With 512 across and shelfX at 500, a box 20 wide does not
// fit, so a new shelf starts below the tallest box of the last one plus the padding.
bool Font::Place(int w, int h, int* x, int* y) {
    const int aw = atlasTexture->width();
    if (w + kPadding > aw) {
        return false;
    }
    if (shelfX + w + kPadding > aw) {
        shelfY += shelfHeight + kPadding;
        shelfX = 0;
        shelfHeight = 0;
    }
    // A loop, because a tall box may need more than one doubling.
    while (shelfY + h + kPadding > atlasTexture->height()) {
        if (atlasTexture->height() >= kAtlasMax) {
            return false;
        }
        // Grow downwards: pixels keep their place, normalised coordinates change.
        atlasTexture->Resize(aw, atlasTexture->height() * 2);
        const auto ah = static_cast<float>(atlasTexture->height());
        // atlasY stays true but its fraction does not: a top at pixel 256 goes from 0.5 to 0.25
        // when the height grows from 512 to 1024.
        for (auto& [key, g] : glyphs) {
            g.uvMin.y = static_cast<float>(g.atlasY) / ah;
            g.uvMax.y = (static_cast<float>(g.atlasY) + g.height) / ah;
        }
        ++generation;
    }
    *x = shelfX;
    *y = shelfY;
    shelfX += w + kPadding;
    shelfHeight = std::max(shelfHeight, h);
    return true;
}

// Characters without a bitmap are cached as well, so they are not rendered again. The returned
// reference survives later insertions but not an atlas reset, which any later miss may cause.
const GlyphInfo& Font::Glyph(char32_t c, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, 512);
    const uint64_t key = Key(c, pixelSize);
    if (auto it = glyphs.find(key); it != glyphs.end()) {
        return it->second;
    }
    GlyphInfo info;
    bool noRoom = false;
    TTF_Font* f = SizeHandle(pixelSize);
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (f && TTF_GlyphMetrics32(f, static_cast<Uint32>(c), &minx, &maxx, &miny, &maxy, &advance) == 0) {
        info.advance = static_cast<float>(advance);
    }
    // Rendered in white and converted to RGBA32, which puts alpha in byte 3 of each pixel on every
    // platform.
    SDL_Surface* rendered =
        f ? TTF_RenderGlyph32_Blended(f, static_cast<Uint32>(c), SDL_Color{255, 255, 255, 255}) : nullptr;
    SDL_Surface* surface = rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (rendered) {
        SDL_FreeSurface(rendered);
    }
    if (surface) {
        SDL_LockSurface(surface);
        const auto* px = static_cast<const uint8_t*>(surface->pixels);
        // Keep only the inked part of the bitmap.
        int x0 = surface->w, y0 = surface->h, x1 = -1, y1 = -1;
        for (int y = 0; y < surface->h; ++y) {
            // Rows are pitch bytes apart, which can be more than width times 4.
            const uint8_t* row = px + static_cast<size_t>(y) * surface->pitch;
            for (int x = 0; x < surface->w; ++x) {
                if (row[x * 4 + 3] != 0) {
                    x0 = std::min(x0, x);
                    x1 = std::max(x1, x);
                    y0 = std::min(y0, y);
                    y1 = std::max(y1, y);
                }
            }
        }
        int ax = 0, ay = 0;
        // A space leaves x1 at -1, so it takes no atlas room and keeps only its advance.
        const bool inked = x1 >= x0 && y1 >= y0;
        noRoom = inked && !Place(x1 - x0 + 1, y1 - y0 + 1, &ax, &ay);
        if (inked && !noRoom) {
            const int w = x1 - x0 + 1, h = y1 - y0 + 1;
            // Colour is white even where alpha is 0, so filtering does not darken the edges.
            scratch.assign(static_cast<size_t>(w) * h * 4, 255);
            for (int y = 0; y < h; ++y) {
                const uint8_t* row = px + static_cast<size_t>(y0 + y) * surface->pitch;
                for (int x = 0; x < w; ++x) {
                    scratch[(static_cast<size_t>(y) * w + x) * 4 + 3] = row[(x0 + x) * 4 + 3];
                }
            }
            atlasTexture->Write(ax, ay, w, h, scratch.data());
            // Read after Place, which may have changed the height.
            const auto aw = static_cast<float>(atlasTexture->width());
            const auto ah = static_cast<float>(atlasTexture->height());
            info.hasBitmap = true;
            info.atlasX = ax;
            info.atlasY = ay;
            info.width = static_cast<float>(w);
            info.height = static_cast<float>(h);
            // A glyph reaching left of the pen is drawn shifted right by the renderer.
            info.offsetX = static_cast<float>(x0 + std::min(0, minx));
            info.offsetTop = static_cast<float>(y0);
            info.uvMin = {static_cast<float>(ax) / aw, static_cast<float>(ay) / ah};
            info.uvMax = {static_cast<float>(ax + w) / aw, static_cast<float>(ay + h) / ah};
        }
        SDL_UnlockSurface(surface);
        SDL_FreeSurface(surface);
    }
    // The empty check ends the recursion: after a reset the second try either fits or is cached
    // without a bitmap.
    if (noRoom && !glyphs.empty()) {
        // The atlas is full at its largest: start it again (texts lay out anew).
        ResetAtlas(atlasTexture->width(), kAtlasStart);
        return Glyph(c, pixelSize);
    }
    return glyphs.emplace(key, info).first->second;
}

} // namespace engine
