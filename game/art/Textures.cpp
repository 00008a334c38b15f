// Effect textures and icons. Icons of 3D art are drawn by a small software
// rasteriser (three-quarter view, the same soft lighting as the game) so the
// shop shows exactly the models the game draws.
#include "engine/render/Canvas2D.h"
#include "engine/render/Procedural.h"
#include "engine/render/PropLooks.h"
#include "game/art/Art.h"

#include <algorithm>
#include <cmath>
#include <map>

using namespace engine;

namespace {

using PickupKind = Art::PickupKind;
using Currency = Art::Currency;

// Returns the cached texture for key, calling make(key) the first time. Callers keep a map each,
// since several of them use key 0 for different pictures. A null result is not remembered, so make
// would run again on the next call.
TexturePtr Once(std::map<int, TexturePtr>& cache, int key, TexturePtr (*make)(int)) {
    auto& slot = cache[key];
    if (!slot) {
        slot = make(key);
    }
    return slot;
}

// Draws a mesh into an icon: yaw/pitch view, fit to the icon, z-buffered,
// hemisphere + sun shading; material colour and texture apply by vertex weight.
void RasterMesh(Texture2D& tex, const Mesh& mesh, const Texture2D* skin, float yaw, float pitch) {
    // The width serves for both sides, so the target must be square.
    const int n = tex.width();
    // Turning the mesh by the inverse of the camera's rotation gives the same picture as moving
    // the camera around it.
    const Quaternion view = Quaternion::Inverse(Quaternion::Euler(pitch, yaw, 0));
    const auto& pos = mesh.vertices();
    std::vector<Vector3> p(pos.size());
    Vector3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (size_t i = 0; i < pos.size(); ++i) {
        p[i] = view * pos[i];
        lo = Vector3::Min(lo, p[i]);
        hi = Vector3::Max(hi, p[i]);
    }
    const float span = std::max(hi.x - lo.x, hi.y - lo.y);
    // The larger of width and height fills 80% of the icon: about 102 of 128 pixels, leaving some
    // 13 on each side, enough for the outline. A mesh without extent, or without vertices, falls
    // back to 1 instead of dividing by zero or going negative.
    const float scale = span > 0 ? n * 0.8f / span : 1.0f;
    const Vector3 mid = (lo + hi) * 0.5f;
    std::vector<float> depth(static_cast<size_t>(n) * n, 1e9f);
    // The sun is turned into view space because the normals it is compared with are turned there
    // too.
    const Vector3 sun = (view * Vector3{-0.4f, 0.8f, -0.5f}).normalized();
    const auto& nrm = mesh.normals();
    const auto& uv = mesh.uv();
    const auto& col = mesh.colors();
    const auto& tri = mesh.triangles();
    auto screen = [&](const Vector3& v) {
        // Image rows grow downwards, so y is flipped. z stays unscaled, as it is only compared
        // with other depths.
        return Vector3{(v.x - mid.x) * scale + n * 0.5f, n * 0.5f - (v.y - mid.y) * scale, v.z};
    };
    for (size_t t = 0; t + 2 < tri.size(); t += 3) {
        const size_t i0 = static_cast<size_t>(tri[t]), i1 = static_cast<size_t>(tri[t + 1]),
                     i2 = static_cast<size_t>(tri[t + 2]);
        const Vector3 a = screen(p[i0]), b = screen(p[i1]), c = screen(p[i2]);
        // Twice the signed area of the triangle. Its sign depends on the winding, and both signs
        // are drawn, so back faces are hidden by depth alone. Slivers are skipped because the
        // weights below divide by this value.
        const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        if (std::fabs(area) < 1e-6f) {
            continue;
        }
        const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
        const int x1 = std::min(n - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
        const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
        const int y1 = std::min(n - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const float px = x + 0.5f, py = y + 0.5f;
                // Barycentric weights at the pixel's centre. Dividing by the signed area makes
                // them positive inside the triangle for either winding, and taking w2 as the
                // remainder makes them sum to 1.
                float w0 = ((b.x - px) * (c.y - py) - (b.y - py) * (c.x - px)) / area;
                float w1 = ((c.x - px) * (a.y - py) - (c.y - py) * (a.x - px)) / area;
                float w2 = 1.0f - w0 - w1;
                if (w0 < 0 || w1 < 0 || w2 < 0) {
                    continue;
                }
                const float z = a.z * w0 + b.z * w1 + c.z * w2;
                float& dz = depth[static_cast<size_t>(y) * n + static_cast<size_t>(x)];
                // Smaller z is nearer. On a tie the triangle drawn first keeps the pixel.
                if (z >= dz) {
                    continue;
                }
                dz = z;
                auto lerp3 = [&](auto getter) { return getter(i0) * w0 + getter(i1) * w1 + getter(i2) * w2; };
                // Blended normals come out shorter than 1, so the result is normalised after the
                // turn. A mesh lacking normals is lit as if it faced up.
                const Vector3 nn = (view * lerp3([&](size_t i) {
                                        return i < nrm.size() ? nrm[i] : Vector3::up();
                                    })).normalized();
                const Color vc0 = i0 < col.size() ? col[i0] : Color::white();
                const Color vc1 = i1 < col.size() ? col[i1] : Color::white();
                const Color vc2 = i2 < col.size() ? col[i2] : Color::white();
                Color vc{vc0.r * w0 + vc1.r * w1 + vc2.r * w2, vc0.g * w0 + vc1.g * w1 + vc2.g * w2,
                         vc0.b * w0 + vc1.b * w1 + vc2.b * w2, vc0.a * w0 + vc1.a * w1 + vc2.a * w2};
                Color base{vc.r, vc.g, vc.b, 1};
                // Vertex alpha says how much of the skin shows: 0 keeps the plain vertex colour, 1
                // multiplies it fully by the texture, 0.5 lies halfway. It never makes the icon
                // itself transparent.
                if (skin && vc.a > 0.0f) {
                    const Vector2 u0 = i0 < uv.size() ? uv[i0] : Vector2::zero();
                    const Vector2 u1 = i1 < uv.size() ? uv[i1] : Vector2::zero();
                    const Vector2 u2 = i2 < uv.size() ? uv[i2] : Vector2::zero();
                    const Vector2 u = u0 * w0 + u1 * w1 + u2 * w2;
                    const Color s = skin->Sample(u.x, u.y);
                    base = Color::Lerp(base, {vc.r * s.r, vc.g * s.g, vc.b * s.b, 1}, vc.a);
                }
                // Light wraps past the edge of the lit side: facing the sun gives 1, at right
                // angles 0.35 / 1.35, about 0.26, and it reaches 0 only at a dot product of -0.35.
                const float sunlight = Mathf::Clamp01((Vector3::Dot(nn, sun) + 0.35f) / 1.35f);
                const float hemi = nn.y * 0.5f + 0.5f;
                const float ambient = 0.45f + 0.2f * hemi;
                // Ambient runs from 0.45 to 0.65 and the sun adds up to 0.55, so light can rise to
                // 1.2 and lift a colour above its base value.
                const float light = ambient + 0.55f * sunlight;
                tex.SetPixel(x, y, {base.r * light, base.g * light, base.b * light, 1});
            }
        }
    }
    // A soft white outline makes icons read on any background.
    std::vector<uint8_t> inside(static_cast<size_t>(n) * n);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            // Coverage is copied before any outline is drawn. The outline's own alpha of 0.95
            // would pass this test, so reading the texture while writing it would let the outline
            // spread across the icon.
            inside[static_cast<size_t>(y) * n + static_cast<size_t>(x)] = tex.GetPixel(x, y).a > 0.5f;
        }
    }
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            if (inside[static_cast<size_t>(y) * n + static_cast<size_t>(x)]) {
                continue;
            }
            bool near = false;
            for (int dy = -3; dy <= 3 && !near; ++dy) {
                for (int dx = -3; dx <= 3 && !near; ++dx) {
                    const int xx = x + dx, yy = y + dy;
                    // The outline reaches 3 pixels in a round shape: an offset of (3, 0) counts,
                    // (3, 1) gives 10 and does not. The bounds are tested before the index is
                    // used.
                    near = xx >= 0 && yy >= 0 && xx < n && yy < n && dx * dx + dy * dy <= 9 &&
                           inside[static_cast<size_t>(yy) * n + static_cast<size_t>(xx)];
                }
            }
            if (near) {
                tex.SetPixel(x, y, {1, 1, 1, 0.95f});
            }
        }
    }
    tex.Apply();
}

// The background must start clear, since RasterMesh leaves uncovered pixels alone and tells the
// shape from the background by alpha.
TexturePtr IconOf(const Mesh& mesh, const Texture2D* skin, float yaw, float pitch, const char* name) {
    auto tex = std::make_shared<Texture2D>(128, 128, Color::clear(), name);
    tex->mipmaps = true;
    RasterMesh(*tex, mesh, skin, yaw, pitch);
    return tex;
}

TexturePtr MakeFootprint(int) {
    // The background is white with zero alpha, so blending at the edges does not pull in a dark
    // colour.
    auto tex = std::make_shared<Texture2D>(32, 48, Color{1, 1, 1, 0}, "Footprint");
    Canvas2D c(*tex);
    c.Ellipse(16, 30, 9, 14, Color::white());
    for (int i = 0; i < 4; ++i) {
        // The toes stand 5.3 pixels apart, the middle two 2 pixels higher than the outer ones.
        c.Circle(8.0f + i * 5.3f, 9.0f - (i == 1 || i == 2 ? 2.0f : 0.0f), 2.6f, Color::white());
    }
    tex->repeat = false;
    return tex;
}

TexturePtr MakeSuspicion(int alerted) {
    auto tex = std::make_shared<Texture2D>(64, 64, Color::clear(), alerted ? "Alert" : "Suspicious");
    Canvas2D c(*tex);
    const Color bubble = alerted ? Color{1.0f, 0.32f, 0.28f} : Color{1.0f, 0.82f, 0.2f};
    // Later shapes cover earlier ones: the white bubble and tail go first, then smaller coloured
    // ones, which leaves a white rim of 3.5 pixels around the circle.
    c.Circle(32, 28, 24, Color::white());
    c.Polygon({{24, 48}, {40, 48}, {30, 61}}, Color::white());
    c.Circle(32, 28, 20.5f, bubble);
    c.Polygon({{26, 45}, {38, 45}, {30.5f, 56}}, bubble);
    const Color ink{0.15f, 0.12f, 0.2f};
    if (alerted) {
        c.RoundRect(28.5f, 12, 35.5f, 33, 3.5f, ink);
        c.Circle(32, 40, 3.8f, ink);
    } else {
        for (int i = 0; i < 10; ++i) { // the hook of the "?"
            // Ten chords of 24 degrees go from -200 to 40 degrees. With y pointing down, -90 is
            // the top, so the hook starts at the left, passes over the top and ends at the lower
            // right.
            const float a0 = (-200.0f + i * 24.0f) * Mathf::Deg2Rad,
                        a1 = (-200.0f + (i + 1) * 24.0f) * Mathf::Deg2Rad;
            c.Line({32 + std::cos(a0) * 8, 20 + std::sin(a0) * 8},
                   {32 + std::cos(a1) * 8, 20 + std::sin(a1) * 8}, 6, ink);
        }
        c.Line({32, 28}, {32, 33}, 6, ink);
        c.Circle(32, 40.5f, 3.6f, ink);
    }
    tex->repeat = false;
    return tex;
}

TexturePtr MakeShaftTexture(int) {
    const int n = 32;
    auto tex = std::make_shared<Texture2D>(n, n, Color::white(), "LightShaft");
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            // The noise changes every 4 pixels across but only every 16 down, which draws it out
            // into upright streaks.
            const float streak = 0.55f + 0.45f * Procedural::ValueNoise(x / 4.0f, y / 16.0f, 8, 31);
            const float fade =
                static_cast<float>(y + 1) / n; // rows from the top: the last row is the tube's base
            // The power makes the fade steeper than a straight line: the last row has a factor of
            // 1, the sixteenth (fade 0.5) about 0.35, and the top row almost nothing.
            tex->SetPixel(
                x, y, {1, 0.97f, 0.8f, streak * std::pow(fade, 1.5f)}); // bright at the vent, fading upwards
        }
    }
    tex->Apply();
    return tex;
}

// The view cone's pattern, white with alpha (the material gives the hue):
// radial bands, dense and light in turn, and a nearly solid rim where the
// rays end. Plain alpha blending of a thin red over green grass gives brown,
// so the dense bands are strong enough to stay red on any floor while the
// light ones let the floor show; the bands and the rim also mark the cone by
// shape, not by hue alone. u runs across the fan, v from the eye (0) to the
// rays' ends (1).
TexturePtr MakeViewCone(int) {
    const int w = 64, h = 32;
    auto tex = std::make_shared<Texture2D>(w, h, Color::white(), "ViewCone");
    // Without repeat, filtering at v = 1 cannot mix the rim with the eye's end of the texture.
    tex->repeat = false;
    tex->mipmaps = false;
    for (int y = 0; y < h; ++y) {
        const float v = 1.0f - (static_cast<float>(y) + 0.5f) / h; // rows run from the top
        for (int x = 0; x < w; ++x) {
            // Bands are 4 texels wide, giving eight dense and eight light ones across the fan.
            const bool dense = (x / 4) % 2 == 0;
            float alpha = (dense ? 0.72f : 0.46f) + 0.12f * v;
            // The rim is tested before the gap, as its values pass both tests. With 32 rows, the
            // top four (v from 0.98 to 0.89) form the rim and the fifth (0.86) is the gap.
            if (v > 0.88f) {
                alpha = 0.96f;
            } else if (v > 0.83f) {
                alpha = 0.3f; // a thin gap sets the rim off from the fill
            }
            tex->SetPixel(x, y, {1, 1, 1, alpha});
        }
    }
    tex->Apply();
    return tex;
}

TexturePtr MakeCurrency(int which) {
    auto tex = std::make_shared<Texture2D>(128, 128, Color::clear(), which == 0 ? "GoldIcon" : "KeyIcon");
    Canvas2D c(*tex);
    if (which == 0) {
        // The dark disc is larger and 4 pixels lower. Both discs touch y = 10 at the top, but the
        // dark one shows 8 pixels below the light one, like the coin's thickness.
        c.Circle(64, 64, 54, {0.85f, 0.55f, 0.1f});
        c.Circle(64, 60, 50, {1.0f, 0.8f, 0.2f});
        c.Ring(64, 60, 38, 5, {1.0f, 0.92f, 0.5f});
        c.Star(64, 62, 24, 10, {1.0f, 0.95f, 0.7f});
    } else {
        const Color gold{1.0f, 0.78f, 0.2f}, dark{0.85f, 0.55f, 0.1f};
        // The dark ring lies 2 pixels down and right of the gold one drawn over it, which gives
        // the bow a shaded edge.
        c.Ring(44, 44, 22, 14, dark);
        c.Ring(42, 42, 22, 12, gold);
        c.Line({56, 56}, {104, 104}, 14, gold);
        c.Line({88, 88}, {100, 76}, 12, gold);
        c.Line({100, 100}, {112, 88}, 12, gold);
    }
    return tex;
}

} // namespace

TexturePtr Art::FootprintTexture() {
    static std::map<int, TexturePtr> c;
    return Once(c, 0, MakeFootprint);
}
TexturePtr Art::SuspicionTexture(bool alerted) {
    static std::map<int, TexturePtr> c;
    return Once(c, alerted ? 1 : 0, MakeSuspicion);
}
TexturePtr Art::ViewConeTexture() {
    static std::map<int, TexturePtr> c;
    return Once(c, 0, MakeViewCone);
}
TexturePtr Art::LightShaftTexture() {
    static std::map<int, TexturePtr> c;
    return Once(c, 0, MakeShaftTexture);
}
TexturePtr Art::CurrencyIcon(Currency currency) {
    static std::map<int, TexturePtr> c;
    // The enumerator's value is both cache key and choice of picture: 0 draws the coin, anything
    // else the key.
    return Once(c, static_cast<int>(currency), MakeCurrency);
}

TexturePtr Art::PuddleTexture() {
    // Declared before the texture so that it exists when StyleTexture is called on it, and static
    // so that it lives on with the result.
    static PropLooks looks;
    static TexturePtr t = looks.StyleTexture("puddle");
    return t;
}
TexturePtr Art::HoleTexture() {
    static PropLooks looks;
    static TexturePtr t = looks.StyleTexture("hole");
    return t;
}

TexturePtr Art::SkinIcon(int id) {
    static std::map<int, TexturePtr> c;
    auto& slot = c[id];
    if (!slot) {
        // SkinTexture holds its skins in a static array, so the raw pointer stays valid while the
        // icon is drawn. It also clamps the id, whereas the cache here uses the id as given.
        slot = IconOf(*CharacterPreviewMesh(), SkinTexture(id).get(), 200, 12, "SkinIcon");
    }
    return slot;
}
TexturePtr Art::HatIcon(int id) {
    static std::map<int, TexturePtr> c;
    auto& slot = c[id];
    if (!slot) {
        // With no skin passed, the hat is coloured by its vertex colours alone, whatever their
        // alpha.
        slot = IconOf(*HatMesh(id), nullptr, 200, 20, "HatIcon");
    }
    return slot;
}
TexturePtr Art::PetIcon(int id) {
    static std::map<int, TexturePtr> c;
    auto& slot = c[id];
    if (!slot) {
        slot = IconOf(*PetMesh(id), nullptr, 215, 15, "PetIcon");
    }
    return slot;
}
TexturePtr Art::PickupIcon(PickupKind kind) {
    static std::map<int, TexturePtr> c;
    auto& slot = c[static_cast<int>(kind)];
    if (!slot) {
        slot = IconOf(*PickupMesh(kind), nullptr, 180, 10, "PickupIcon");
    }
    return slot;
}
