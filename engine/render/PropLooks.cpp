/*
 * Turns a level prop into what is drawn: mesh, scale, texture, queue and shadow radius. For
 * answers from the slot remembered on the prop, then from a map over the prop's properties, and
 * only then has Resolve work the look out. Resolve takes meshes and textures from caches shared
 * between props; the textures are painted in code from the style name. The style also affects the
 * queue, so changing it can alter how a prop is sorted and not just its pattern.
 */
#include "engine/render/PropLooks.h"

#include "engine/render/Primitives.h"
#include "engine/render/Procedural.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Rounds to the nearest step: 1.02 m gives 20 and 1.03 m gives 21.
int Quantize(float v) {
    return static_cast<int>(std::lround(v * 20.0f));
} // 5 cm steps

enum class Family {
    Plain,
    Tiles,
    Grass,
    Planks,
    Fabric,
    Stone,
    Brick,
    Plaster,
    Metal,
    Leafy,
    Fence,
    Water,
    Puddle,
    Hole,
    LightShaft
};

// Level designers name looks freely; related names share one procedural texture.
Family FamilyOf(const std::string& style) {
    // Built on the first call and kept. The match is exact, including upper and lower case, and an
    // unlisted name falls back to Plain, which has no texture.
    static const std::map<std::string, Family> families = {
        {"floor", Family::Tiles},   {"tiles", Family::Tiles},     {"grass", Family::Grass},
        {"lawn", Family::Grass},    {"planks", Family::Planks},   {"crate", Family::Planks},
        {"bench", Family::Planks},  {"table", Family::Planks},    {"desk", Family::Planks},
        {"cart", Family::Planks},   {"barrel", Family::Planks},   {"stall", Family::Planks},
        {"cabin", Family::Planks},  {"shelf", Family::Planks},    {"furniture", Family::Planks},
        {"bed", Family::Fabric},    {"mast", Family::Planks},     {"carpet", Family::Fabric},
        {"rug", Family::Fabric},    {"sofa", Family::Fabric},     {"awning", Family::Fabric},
        {"sail", Family::Fabric},   {"stone", Family::Stone},     {"cobbles", Family::Stone},
        {"gravel", Family::Stone},  {"path", Family::Stone},      {"concrete", Family::Plaster},
        {"pillar", Family::Stone},  {"tower", Family::Stone},     {"fountain", Family::Stone},
        {"well", Family::Stone},    {"brick", Family::Brick},     {"plaster", Family::Plaster},
        {"wall", Family::Plaster},  {"roof", Family::Brick},      {"metal", Family::Metal},
        {"locker", Family::Metal},  {"container", Family::Metal}, {"lamp", Family::Metal},
        {"rail", Family::Metal},    {"leaves", Family::Leafy},    {"hedge", Family::Leafy},
        {"tree", Family::Leafy},    {"bush", Family::Leafy},      {"flower", Family::Leafy},
        {"hay", Family::Grass},     {"fence", Family::Fence},     {"water", Family::Water},
        {"puddle", Family::Puddle}, {"hole", Family::Hole},       {"lightshaft", Family::LightShaft},
    };
    auto it = families.find(style);
    return it == families.end() ? Family::Plain : it->second;
}

// Distance to the nearest seam of a jittered cell grid (cobbles, stones), 0…1 of a cell.
float CellSeam(float x, float y, int cells, uint32_t seed) {
    // Larger than the distance to a point in the nine cells searched, so the first two points
    // replace both values.
    float best = 9, second = 9;
    const int cx = static_cast<int>(std::floor(x)), cy = static_cast<int>(std::floor(y));
    for (int j = -1; j <= 1; ++j) {
        for (int i = -1; i <= 1; ++i) {
            const int gx = cx + i, gy = cy + j;
            // The hash uses the wrapped cell while the position uses the unwrapped one, so the
            // points left of the texture's edge repeat those at its right and the pattern tiles.
            const int wx = ((gx % cells) + cells) % cells, wy = ((gy % cells) + cells) % cells;
            const float px = static_cast<float>(gx) + 0.2f + 0.6f * Procedural::Hash(wx, wy, seed);
            const float py = static_cast<float>(gy) + 0.2f + 0.6f * Procedural::Hash(wx, wy, seed + 1);
            const float d = std::hypot(px - x, py - y);
            if (d < best) {
                second = best;
                best = d;
            } else if (d < second) {
                second = d;
            }
        }
    }
    // The gap between the two nearest distances: 0 where a spot is equally far from two points,
    // which is the seam, and growing towards a stone's middle.
    return second - best;
}

// Paints one 64 by 64 texture for a style. Noise and hashes have fixed seeds, so a style looks the
// same on every run. A plain style returns null, which a material draws as white.
TexturePtr MakeStyleTexture(const std::string& style) {
    using Procedural::Hash;
    using Procedural::ValueNoise;
    const Family family = FamilyOf(style);
    if (family == Family::Plain) {
        return nullptr;
    }
    const int n = 64;
    auto tex = std::make_shared<Texture2D>(n, n, Color::white(), style);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const float fx = static_cast<float>(x), fy = static_cast<float>(y);
            float v = 1.0f;
            Color c{1, 1, 1, 1};
            switch (family) {
            case Family::Tiles: // soft two-tone tiles with a thin grout line
                // Tiles are 32 pixels wide, so the texture holds a two by two checker that repeats
                // without a break.
                v = ((x / 32) + (y / 32)) % 2 == 0 ? 1.0f : 0.9f;
                if (x % 32 == 0 || y % 32 == 0) {
                    v *= 0.88f;
                }
                // 64 pixels divided by 8 are 8 noise cells, equal to the period, so the noise
                // joins at the edges.
                v *= 0.97f + 0.03f * ValueNoise(fx / 8, fy / 8, 8, 3);
                break;
            case Family::Grass:
                v = 0.9f + 0.1f * ValueNoise(fx / 8, fy / 8, 8, 41);
                // Two seeds give independent speckles: about 7 in 100 pixels turn lighter, and
                // about 5 in 100 of the others darker.
                if (Hash(x, y, 42) > 0.93f) {
                    v += 0.08f;
                } else if (Hash(x, y, 43) > 0.95f) {
                    v -= 0.08f;
                }
                break;
            case Family::Planks: { // boards across the texture, grain along them, dark gaps
                const int board = y / 16;
                // One hash per board sets its overall tone. The grain changes slowly along x and
                // quickly along y, and the board number in the seed keeps boards from sharing it.
                v = 0.88f + 0.08f * Hash(board, 0, 2) +
                    0.05f * ValueNoise(fx / 16, fy / 2, 4, 4 + static_cast<uint32_t>(board));
                if (y % 16 == 0) {
                    v *= 0.72f;
                }
                // One end joint per board, shifted by 23 pixels each time so they do not line up:
                // x is 0, 41, 18 and 59 for boards 0 to 3.
                if ((x + board * 23) % 64 == 0) {
                    v *= 0.8f;
                }
                break;
            }
            case Family::Fabric:
                v = 0.95f + 0.03f * (((x / 2) + (y / 2)) % 2) + 0.03f * ValueNoise(fx / 10, fy / 10, 6, 5);
                if (x % 32 < 2 || y % 32 < 2) {
                    v *= 0.93f;
                }
                break;
            case Family::Stone: {
                // The grid is 4 cells of 16 pixels, matching the texture's width, so the stones
                // wrap.
                const float seam = CellSeam(fx / 16, fy / 16, 4, 7);
                v = (0.86f + 0.12f * Hash(x / 16, y / 16, 8)) * (seam < 0.08f ? 0.75f : 1.0f);
                v *= 0.96f + 0.04f * ValueNoise(fx / 4, fy / 4, 16, 9);
                break;
            }
            case Family::Brick: {
                const int row = y / 8;
                // Odd rows shift by half a brick: upright joints fall at x = 0, 16, 32 and 48 in
                // row 0 and at 8, 24, 40 and 56 in row 1.
                const int bx = (x + (row % 2) * 8) / 16;
                const bool mortar = y % 8 == 0 || (x + (row % 2) * 8) % 16 == 0;
                v = mortar ? 1.12f : 0.9f + 0.1f * Hash(bx, row, 10);
                break;
            }
            case Family::Plaster:
                v = 0.95f + 0.05f * ValueNoise(fx / 12, fy / 12, 5, 11);
                if (y < 4) {
                    v *= 0.9f; // a darker skirting at the foot of the wall
                }
                break;
            case Family::Metal:
                // Eight whole waves across the width, one ridge every 8 pixels, so the left and
                // right edges match.
                v = 0.9f + 0.08f * std::sin(fx / 64.0f * 2.0f * Mathf::PI * 8.0f);
                break;
            case Family::Leafy:
                v = 0.78f + 0.22f * ValueNoise(fx / 6, fy / 6, 11, 7);
                // Hashing blocks of 4 by 4 pixels makes leaf-sized highlights instead of single
                // bright dots.
                if (Hash(x / 4, y / 4, 9) > 0.86f) {
                    v += 0.12f;
                }
                break;
            case Family::Fence: { // upright pickets with two rails
                const bool gap = x % 16 >= 14;
                const bool rail = (y >= 14 && y < 20) || (y >= 44 && y < 50);
                // A rail hides the gaps it crosses. Gaps are only darker, not see-through.
                v = rail ? 0.86f : (gap ? 0.8f : 0.97f + 0.03f * ValueNoise(fx / 4, fy / 16, 16, 13));
                break;
            }
            case Family::Water: {
                const float shine = ValueNoise(fx / 5, fy / 10, 13, 12) > 0.72f ? 1.18f : 1.0f;
                c = {shine, shine, 1, 0.85f};
                break;
            }
            case Family::Puddle: {
                const float dx = (fx + 0.5f) / n - 0.5f, dy = (fy + 0.5f) / n - 0.5f;
                // 0 at the centre, 1 at the middle of each side and about 1.41 in the corners.
                const float r = std::sqrt(dx * dx + dy * dy) * 2;
                const float wobble = 0.9f + 0.1f * ValueNoise(fx / 8, fy / 8, 8, 11);
                // Fades over a twelfth of the radius: with wobble 0.95 the puddle is full up to
                // about 0.867 and gone at 0.95. Wobble stays at or below 1, so the outline closes
                // inside the texture.
                const float edge = Mathf::Clamp01((wobble - r) * 12.0f);
                const float shine = ValueNoise(fx / 5, fy / 10, 13, 12) > 0.7f ? 1.2f : 1.0f;
                c = {0.55f * shine, 0.8f * shine, 1.0f, 0.75f * edge};
                break;
            }
            case Family::Hole: {
                const float dx = (fx + 0.5f) / n - 0.5f, dy = (fy + 0.5f) / n - 0.5f;
                const float r = std::sqrt(dx * dx + dy * dy) * 2;
                // Slats are 6 rows on and 6 off, and stop at 0.72 to leave a dark ring before the
                // bright rim that starts at 0.8. Outside radius 1 the alpha is 0.
                const bool slat = (y / 6) % 2 == 0 && r < 0.72f;
                v = slat ? 0.12f : (r > 0.8f ? 1.0f : 0.25f);
                c = {v, v, v * 1.1f, r < 1.0f ? 1.0f : 0.0f};
                break;
            }
            case Family::LightShaft: { // vertical streaks, bright at the base (the last row)
                // The noise row is fixed at 0, so brightness varies only with x and each streak
                // runs the full height.
                const float streak = 0.6f + 0.4f * ValueNoise(fx / 6, 0, 11, 14);
                const float fade = (fy + 1) / n;
                c = {1, 1, 0.85f, streak * fade * 0.8f};
                break;
            }
            case Family::Plain:
                break;
            }
            // These four families set colour and alpha themselves; the others set only the
            // brightness v. A new family that writes c must be listed here, or its colour is
            // overwritten with grey.
            if (family != Family::Water && family != Family::Puddle && family != Family::Hole &&
                family != Family::LightShaft) {
                c = {v, v, v, 1};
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
    // Tests for the entry and not for a non-null texture, so a plain style's null is remembered
    // too. The key is the style name: "floor" and "tiles" get separate textures with equal pixels.
    if (it == textures.end()) {
        it = textures.emplace(style, MakeStyleTexture(style)).first;
    }
    return it->second;
}

MeshPtr PropLooks::OpenTube() {
    if (!tube) {
        // A unit tube (1 m across and high, centred) without caps: light shafts.
        Mesh m("OpenTube");
        // Built by hand because Primitives::Cylinder adds caps. The column at s = 16 repeats the
        // first with u = 1.
        const int seg = 16;
        std::vector<Vector3> p, nn;
        std::vector<Vector2> uv;
        std::vector<int> t;
        for (int s = 0; s <= seg; ++s) {
            const float a = 2 * Mathf::PI * static_cast<float>(s) / seg;
            const Vector3 d{std::sin(a), 0, std::cos(a)};
            for (int k = 0; k < 2; ++k) {
                p.push_back(d * 0.5f + Vector3{0, k == 0 ? -0.5f : 0.5f, 0});
                nn.push_back(d);
                uv.emplace_back(static_cast<float>(s) / seg, static_cast<float>(k));
            }
        }
        for (int s = 0; s < seg; ++s) {
            const int a = s * 2;
            // a and a + 1 are the bottom and top of this column, a + 2 and a + 3 those of the
            // next.
            t.insert(t.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
        }
        m.SetVertices(p);
        m.SetNormals(nn);
        m.SetUVs(uv);
        m.SetTriangles(t);
        tube = std::make_shared<Mesh>(std::move(m));
    }
    return tube;
}

// Shapes that can be stretched freely share one mesh, 1 m across, so the prop's size can serve
// directly as the scale. It is built on first use.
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

// For shapes whose rounding would be distorted by scaling. The mesh is built at real size and
// shared by sizes that round to the same 5 cm steps: 1.98 m and 2.02 m both give 40, and whichever
// comes first sets the actual size.
MeshPtr PropLooks::SizedMesh(PropShape shape, Vector3 size) {
    const auto key =
        std::make_tuple(static_cast<int>(shape), Quantize(size.x), Quantize(size.y), Quantize(size.z));
    auto& slot = sizedMeshes[key];
    if (!slot) {
        if (shape == PropShape::Capsule) {
            // The section is a circle, so the wider of x and z sets the diameter.
            // Primitives::Capsule raises a height that is less than this.
            slot =
                std::make_shared<Mesh>(Primitives::Capsule(std::max(size.x, size.z) * 0.5f, size.y, 12, 3));
        } else {
            // A quarter of the smallest side, at most 0.18 m: a 1 by 0.4 by 2 box gets 0.1, a 1 m
            // cube 0.18.
            const float r = std::min({size.x, size.y, size.z}) * 0.25f;
            slot = std::make_shared<Mesh>(Primitives::RoundedBox(size, std::min(r, 0.18f), 2));
        }
    }
    return slot;
}

// Compares sizes exactly, unlike the mesh cache, since the look holds the prop's own scale and
// shadow radius. The string comes last and is compared only when all else agrees.
bool PropLooks::Entry::Matches(const LevelProp& prop) const {
    return prop.shape == shape && prop.size.x == size.x && prop.size.y == size.y && prop.size.z == size.z &&
           prop.transparent == transparent && prop.castsShadow == castsShadow && prop.style == style;
}

const PropLook& PropLooks::For(const LevelProp& prop) {
    LevelProp::LookSlot& slot = prop.lookSlot;
    // The slot may come from another table, or the prop may have changed since, so table, range
    // and properties are all checked before it is used. It holds an index, which stays right as
    // entries grows at the end.
    if (slot.table == this && slot.index < entries.size() && entries[slot.index].Matches(prop)) {
        return entries[slot.index].look;
    }
    EntryKey key{static_cast<int>(prop.shape),
                 prop.size.x,
                 prop.size.y,
                 prop.size.z,
                 prop.style,
                 prop.transparent,
                 prop.castsShadow};
    auto it = entryIndex.find(key);
    if (it == entryIndex.end()) {
        // The entry is stored first, so its index is the new last position. These values must be
        // the ones the key was made from, or Matches and the map would disagree.
        entries.push_back(
            {Resolve(prop), prop.shape, prop.size, prop.style, prop.transparent, prop.castsShadow});
        it = entryIndex.emplace(std::move(key), static_cast<uint32_t>(entries.size() - 1)).first;
    }
    // Refreshed after a map hit as well, so the next call for this prop skips building a key and
    // copying its style string.
    slot = {this, it->second};
    return entries[it->second].look;
}

PropLook PropLooks::Resolve(const LevelProp& prop) {
    PropLook current;
    const Vector3 size = prop.size;
    // These two are already built at real size; scaling them by the size again would apply it
    // twice.
    if (prop.shape == PropShape::RoundedBox || prop.shape == PropShape::Capsule) {
        current.mesh = SizedMesh(prop.shape, size);
        current.meshScale = Vector3::one();
    } else {
        current.mesh = UnitMesh(prop.shape);
        current.meshScale = size;
    }
    const std::string& style = prop.style;
    current.texture = StyleTexture(style);
    const Family family = FamilyOf(style);
    // Floors tile their texture every 2 m; walls along their length and height.
    const float length = std::max(size.x, size.z);
    // Low and over 4 square metres. A 6 by 0.2 by 3 slab counts, and its texture repeats 3 times
    // along x and 1.5 times along z.
    const bool floorLike = size.y < 0.6f && size.x * size.z > 4.0f;
    // At least 0.6 m high, over 2 m long and at least twice as long as thick. A wall 8 m long, 3 m
    // high and 0.3 m thick repeats its texture 4 by 2 times.
    const bool wallLike =
        !floorLike && size.y >= 0.6f && length >= 2.0f * std::min(size.x, size.z) && length > 2.0f;
    if (floorLike && prop.shape != PropShape::Disc) {
        current.uvScale = {std::max(1.0f, size.x / 2.0f), std::max(1.0f, size.z / 2.0f)};
    } else if (wallLike) {
        // Rounded to whole repeats so the pattern is not cut at a wall's end; never below one.
        current.uvScale = {std::max(1.0f, std::round(length / 2.0f)),
                           std::max(1.0f, std::round(size.y / 1.5f))};
    }
    // Runs after the tiling above because it has to override it: a large puddle is floor-like and
    // would otherwise repeat.
    if (family == Family::Puddle || family == Family::Hole) {
        current.queue = RenderQueue::Decal;
        current.uvScale = {1, 1}; // one puddle or vent over the whole area
    } else if (family == Family::Water) {
        current.queue = RenderQueue::Transparent;
    } else if (family == Family::LightShaft) {
        current.queue = RenderQueue::Transparent;
        current.unlit = true;
        current.additive = true;
        current.doubleSided = true;
        current.alpha = 0.6f;
        // The plain cylinder has caps, which would show as glowing discs at both ends of the
        // shaft.
        if (prop.shape == PropShape::Cylinder) {
            current.mesh = OpenTube();
            current.meshScale = size;
        }
    }
    // Raises only opaque looks, so a puddle marked transparent stays in the decal queue.
    if (prop.transparent && current.queue == RenderQueue::Opaque) {
        current.queue = RenderQueue::Transparent;
    }
    // Floors, walls, discs, thin slabs and footprints over 10 square metres get no blob shadow.
    const bool flat =
        floorLike || wallLike || prop.shape == PropShape::Disc || size.y < 0.15f || size.x * size.z > 10.0f;
    if (prop.castsShadow && current.queue == RenderQueue::Opaque && !flat) {
        // Half the footprint's diagonal plus a tenth, so the blob reaches past the corners: a 1 by
        // 1 m prop gets about 0.78 m.
        current.shadowRadius = std::sqrt(size.x * size.x + size.z * size.z) * 0.55f;
    }
    return current;
}

} // namespace engine
