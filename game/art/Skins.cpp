// Skin colours and pattern textures.
#include "engine/render/Canvas2D.h"
#include "engine/render/Procedural.h"
#include "game/art/Art.h"

#include <array>
#include <cmath>
#include <map>

using namespace engine;

namespace {

constexpr int kSkinCount = Art::kSkinCount;
constexpr int kFlatSkinCount = Art::kFlatSkinCount;
using Pattern = Art::Pattern;

// One row of the skin table. Flat skins leave accent at its default, and MakeSkin reads accent
// only for patterned ones.
struct SkinDef {
    const char* name;
    Color base;
    Color accent; // pattern colour
};

// Row order carries meaning: the flat colours come first, and the rows after them must follow the
// order of Pattern, because MakeSkin derives the pattern from the id. Keep kSkinCount equal to the
// number of rows: a larger array still compiles but leaves a null name behind.
const std::array<SkinDef, kSkinCount>& Skins() {
    static const std::array<SkinDef, kSkinCount> skins = {{
        {"Sunny Yellow", {1.00f, 0.82f, 0.20f}, {}},
        {"Tomato Red", {0.95f, 0.30f, 0.28f}, {}},
        {"Sky Blue", {0.30f, 0.66f, 0.98f}, {}},
        {"Leaf Green", {0.40f, 0.82f, 0.36f}, {}},
        {"Tangerine", {1.00f, 0.56f, 0.18f}, {}},
        {"Bubblegum", {1.00f, 0.52f, 0.76f}, {}},
        {"Grape", {0.62f, 0.42f, 0.92f}, {}},
        {"Mint", {0.42f, 0.92f, 0.78f}, {}},
        {"Snow", {0.96f, 0.96f, 0.98f}, {}},
        {"Charcoal", {0.30f, 0.32f, 0.38f}, {}},
        {"Cocoa", {0.62f, 0.42f, 0.30f}, {}},
        {"Teal", {0.10f, 0.62f, 0.66f}, {}},
        {"Candy Stripes", {1.00f, 0.96f, 0.94f}, {0.95f, 0.28f, 0.36f}},
        {"Polka Dots", {0.32f, 0.62f, 0.98f}, {1.0f, 1.0f, 1.0f}},
        {"Picnic Checks", {1.00f, 0.98f, 0.92f}, {0.30f, 0.72f, 0.40f}},
        {"Camo", {0.46f, 0.56f, 0.32f}, {0.28f, 0.36f, 0.20f}},
        {"Starry Night", {0.18f, 0.20f, 0.46f}, {1.0f, 0.88f, 0.30f}},
        {"Zigzag", {1.00f, 0.76f, 0.22f}, {0.58f, 0.34f, 0.88f}},
    }};
    return skins;
}

int ClampSkin(int id) {
    return id < 0 ? 0 : (id >= kSkinCount ? kSkinCount - 1 : id);
}

// Indexes the table unchecked, so id must already be within 0 to kSkinCount - 1. The texture
// starts filled with the base colour and the switch paints the accent over it.
TexturePtr MakeSkin(int id) {
    const SkinDef& d = Skins()[static_cast<size_t>(id)];
    const int n = 64;
    auto tex = std::make_shared<Texture2D>(n, n, d.base, d.name);
    if (id < kFlatSkinCount) {
        // Flat colours still get a faint speckle so large bodies don't look plastic.
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x) {
                // Dividing by 4 spreads each noise cell over four pixels, so the 64 pixels span 16
                // cells, the same number as is passed in. The id is passed last so that skins ask
                // for different speckles.
                const float v =
                    0.97f + 0.03f * Procedural::ValueNoise(x / 4.0f, y / 4.0f, 16, static_cast<uint32_t>(id));
                tex->SetPixel(x, y, {d.base.r * v, d.base.g * v, d.base.b * v, 1});
            }
        }
        tex->Apply();
        return tex;
    }
    Canvas2D c(*tex);
    // The first id after the flat skins becomes Pattern value 0, the next one 1, and so on.
    const auto pattern = static_cast<Pattern>(id - kFlatSkinCount);
    switch (pattern) {
    case Pattern::Stripes:
        for (int i = 0; i < 4; ++i) {
            const float y = 8.0f + 16.0f * static_cast<float>(i);
            // Stripes are 8 pixels high with 8 between them: 4 to 12, 20 to 28 and so on to 60.
            // The 4 pixels left at the top and bottom join into one full gap when tiled. Running 2
            // pixels past both sides keeps the rounded ends out of the picture.
            c.RoundRect(-2, y - 4, n + 2, y + 4, 1, d.accent);
        }
        break;
    case Pattern::Dots:
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                // Odd rows move by half the 16 pixel spacing. Their last dot lands at 8 + 48 + 8 =
                // 64, right on the edge, so its other half is drawn at x = 0.
                const float ox = (j % 2) * 8.0f;
                c.Circle(8.0f + 16.0f * i + ox, 8.0f + 16.0f * j, 4.5f, d.accent);
                if (i == 3 && ox > 0) {
                    c.Circle(ox - 8.0f, 8.0f + 16.0f * j, 4.5f, d.accent); // wrap around the seam
                }
            }
        }
        break;
    case Pattern::Checks:
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x) {
                // Squares are 8 pixels wide: (0, 0) gets the accent, (8, 0) the mix and (8, 8) the
                // base. The cloth repeats every 16 pixels, which divides 64, so it tiles without a
                // break.
                const bool a = (x / 8) % 2 == 0, b = (y / 8) % 2 == 0;
                Color col = d.base;
                if (a && b) {
                    col = d.accent;
                } else if (a || b) {
                    col = Color::Lerp(d.base, d.accent, 0.45f);
                }
                tex->SetPixel(x, y, col);
            }
        }
        tex->Apply();
        break;
    case Pattern::Camo:
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x) {
                const float v = Procedural::ValueNoise(x / 10.0f, y / 10.0f, 6, 21);
                const float w = Procedural::ValueNoise(x / 7.0f + 3, y / 7.0f, 9, 22);
                Color col = d.base;
                // The accent test comes first, so dark patches cover the sand-coloured ones where
                // both noises are high.
                if (v > 0.58f) {
                    col = d.accent;
                } else if (w > 0.66f) {
                    col = {0.70f, 0.62f, 0.42f, 1};
                }
                tex->SetPixel(x, y, col);
            }
        }
        tex->Apply();
        break;
    case Pattern::Stars:
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                const float cx = 11.0f + 21.0f * i + (j % 2) * 10.0f, cy = 11.0f + 21.0f * j;
                c.Star(std::fmod(cx, static_cast<float>(n)), cy, 6.5f, 2.8f, d.accent);
            }
        }
        c.Circle(30, 20, 1.2f, Color::white());
        c.Circle(52, 44, 1.2f, Color::white());
        c.Circle(6, 56, 1.2f, Color::white());
        break;
    case Pattern::Zigzag:
        for (int band = 0; band < 4; ++band) {
            const float y = 8.0f + 16.0f * band;
            for (int k = 0; k < 8; ++k) {
                const float x0 = 8.0f * k, x1 = x0 + 8.0f;
                // Neighbouring segments slope in opposite ways, so each starts where the last one
                // ended: k = 0 ends at y + 3 and k = 1 starts there. Eight segments end at x = 64
                // on y - 3, the height they began at, so the line meets itself across the seam.
                const float ya = (k % 2 == 0) ? y - 3 : y + 3, yb = (k % 2 == 0) ? y + 3 : y - 3;
                c.Line({x0, ya}, {x1, yb}, 4.0f, d.accent);
            }
        }
        break;
    }
    return tex;
}

} // namespace

std::string Art::SkinName(int id) {
    return Skins()[static_cast<size_t>(ClampSkin(id))].name;
}

// For a patterned skin this is the ground colour, not the accent.
Color Art::SkinColor(int id) {
    return Skins()[static_cast<size_t>(ClampSkin(id))].base;
}

TexturePtr Art::SkinTexture(int id) {
    // Every skin is made at once and copied into one atlas (6 x 3 tiles with wrapped
    // gutters against filtering bleed), so characters of any skins draw together.
    static const std::array<TexturePtr, kSkinCount> skins = [] {
        std::array<TexturePtr, kSkinCount> all;
        // A cell is 72 pixels, which makes the atlas 432 x 216 with room for 18 skins. More skins
        // need more rows here, or their tiles fall outside the atlas.
        constexpr int tile = 64, gutter = 4, cell = tile + 2 * gutter, cols = 6, rows = 3;
        auto atlas = std::make_shared<Texture2D>(cols * cell, rows * cell, Color::white(), "SkinAtlas");
        atlas->repeat = false;
        const float w = static_cast<float>(atlas->width()), h = static_cast<float>(atlas->height());
        for (int i = 0; i < kSkinCount; ++i) {
            all[static_cast<size_t>(i)] = MakeSkin(i);
            const Texture2D& t = *all[static_cast<size_t>(i)];
            const int col = i % cols, row = i / cols;
            // The loop runs from -4 to 67 and wraps into the tile: -4 reads pixel 60 and 67 reads
            // pixel 3. Adding tile first matters because % of a negative number is negative in
            // C++.
            for (int gy = -gutter; gy < tile + gutter; ++gy) {
                for (int gx = -gutter; gx < tile + gutter; ++gx) {
                    atlas->SetPixel(col * cell + gutter + gx, row * cell + gutter + gy,
                                    t.GetPixel((gx + tile) % tile, (gy + tile) % tile));
                }
            }
            Texture2D& skin = *all[static_cast<size_t>(i)];
            skin.atlas = atlas;
            // Offset and scale cover the tile without its gutter. Rows are laid out from the top,
            // but the offset is measured from the bottom, hence h minus the tile's lower edge.
            // Skin 7 sits at column 1, row 1: (76 / 432, (216 - 140) / 216).
            skin.atlasOffset = {static_cast<float>(col * cell + gutter) / w,
                                (h - static_cast<float>(row * cell + gutter + tile)) / h};
            skin.atlasScale = {tile / w, tile / h};
        }
        atlas->Apply();
        return all;
    }();
    return skins[static_cast<size_t>(ClampSkin(id))];
}

// Each call makes a new material, while the texture behind it is shared by everyone using that
// skin.
MaterialPtr Art::SkinMaterial(int skin) {
    auto m = std::make_shared<Material>(Color::white(), "Skin");
    m->mainTexture = SkinTexture(skin);
    return m;
}
