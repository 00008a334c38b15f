/*
 * Builds the triangles of an image, choosing a path by type: nine cells for a sliced sprite with
 * borders, a cut quad or a fan around the centre for a filled one, and a single quad otherwise.
 * Each path works in fractions of the sprite from 0 to 1, which are turned into atlas coordinates
 * only when a vertex is made. MeshState hashes the fields these paths read, so a new field that
 * alters the mesh must be added there too.
 */
#include "engine/ui/Image.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {
namespace {
// Without a sprite, each vertex samples the same middle point of the texture, which gives a flat
// colour.
Vector2 Uv(const Sprite* sprite, Vector2 fraction) {
    return sprite ? sprite->UvAt(fraction) : Vector2{0.5f, 0.5f};
}
} // namespace

const std::shared_ptr<Texture>& Image::mainTexture() const {
    return sprite && sprite->texture ? sprite->texture : Texture::White();
}

uint64_t Image::MeshState() const {
    StateHash h;
    h.Add(Graphic::MeshState()).Add(sprite.get()).Add(type).Add(fillMethod).Add(fillOrigin).Add(fillAmount);
    h.Add(fillClockwise).Add(preserveAspect);
    if (sprite) {
        // The sprite's address alone would miss a sprite edited in place, so the values that shape
        // the mesh are hashed too.
        h.Add(sprite->rect).Add(sprite->borderLeft).Add(sprite->borderBottom).Add(sprite->borderRight);
        h.Add(sprite->borderTop);
        if (sprite->texture) {
            h.Add(sprite->texture->width()).Add(sprite->texture->height());
        }
    }
    return h.value();
}

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!sprite || !rt) {
        return;
    }
    rt->SetSizeWithCurrentAnchors(0, sprite->size().x);
    rt->SetSizeWithCurrentAnchors(1, sprite->size().y);
}

// f0 belongs to the lower-left corner and f1 to the upper-right. The two triangles share the
// diagonal a to d.
void Image::AddQuad(std::vector<UiVertex>& out, Rect r, Vector2 f0, Vector2 f1, Color c) const {
    const Sprite* s = sprite.get();
    const UiVertex a = MakeVertex({r.xMin(), r.yMin()}, Uv(s, {f0.x, f0.y}), c);
    const UiVertex b = MakeVertex({r.xMin(), r.yMax()}, Uv(s, {f0.x, f1.y}), c);
    const UiVertex d = MakeVertex({r.xMax(), r.yMax()}, Uv(s, {f1.x, f1.y}), c);
    const UiVertex e = MakeVertex({r.xMax(), r.yMin()}, Uv(s, {f1.x, f0.y}), c);
    out.insert(out.end(), {a, b, d, a, d, e});
}

void Image::PopulateMesh(std::vector<UiVertex>& out, float alpha) {
    const RectTransform* rt = rectTransform();
    if (!rt) {
        return;
    }
    Rect r = rt->rect();
    Color c = drawColor();
    c.a *= alpha;
    // A sliced image without borders falls through and is drawn as one stretched quad.
    if (type == Type::Sliced && sprite && sprite->hasBorder()) {
        PopulateSliced(out, r, c);
        return;
    }
    if (type == Type::Simple && preserveAspect && sprite && sprite->size().x > 0 && sprite->size().y > 0) {
        // Fits the sprite inside and centres it: a 200 by 100 sprite in a 100 by 100 rectangle has
        // aspect 2, so it becomes 50 high and moves up by 25.
        const float aspect = sprite->size().x / sprite->size().y;
        if (r.width / std::max(r.height, 1e-6f) > aspect) {
            const float w = r.height * aspect;
            r = {r.x + (r.width - w) * 0.5f, r.y, w, r.height};
        } else {
            const float h = r.width / aspect;
            r = {r.x, r.y + (r.height - h) * 0.5f, r.width, h};
        }
    }
    if (type != Type::Filled) {
        AddQuad(out, r, {0, 0}, {1, 1}, c);
        return;
    }
    const float amount = Mathf::Clamp01(fillAmount);
    if (amount <= 0.0f) {
        return;
    }
    switch (fillMethod) {
    case FillMethod::Horizontal: {
        const bool fromRight = fillOrigin == Right;
        // Rectangle and sprite are cut by the same share, so the picture is uncovered, not
        // squeezed. At 0.25 from the right, a width of 200 keeps its last 50 units and fractions
        // 0.75 to 1.
        const float w = r.width * amount;
        const Rect part{fromRight ? r.xMax() - w : r.x, r.y, w, r.height};
        AddQuad(out, part, {fromRight ? 1.0f - amount : 0.0f, 0.0f}, {fromRight ? 1.0f : amount, 1.0f}, c);
        break;
    }
    case FillMethod::Vertical: {
        const bool fromTop = fillOrigin == Top;
        const float h = r.height * amount;
        const Rect part{r.x, fromTop ? r.yMax() - h : r.y, r.width, h};
        AddQuad(out, part, {0.0f, fromTop ? 1.0f - amount : 0.0f}, {1.0f, fromTop ? 1.0f : amount}, c);
        break;
    }
    case FillMethod::Radial360:
        // A full turn needs no fan: one quad covers it with two triangles.
        if (amount >= 1.0f) {
            AddQuad(out, r, {0, 0}, {1, 1}, c);
        } else {
            PopulateRadial(out, r, amount, c);
        }
        break;
    }
}

// Needs a sprite, which PopulateMesh has checked. xs and ys cut the rectangle, fx and fy cut the
// sprite at the matching places.
void Image::PopulateSliced(std::vector<UiVertex>& out, Rect r, Color c) const {
    const Vector2 ss = sprite->size();
    float left = sprite->borderLeft, right = sprite->borderRight;
    float bottom = sprite->borderBottom, top = sprite->borderTop;
    // A rectangle smaller than its borders shrinks the borders, never inverts them.
    if (left + right > r.width && left + right > 0) {
        // Borders of 30 and 30 in a width of 40 are scaled by 40 / 60 to 20 each.
        const float k = r.width / (left + right);
        left *= k;
        right *= k;
    }
    if (bottom + top > r.height && bottom + top > 0) {
        const float k = r.height / (bottom + top);
        bottom *= k;
        top *= k;
    }
    const std::array<float, 4> xs{r.xMin(), r.xMin() + left, r.xMax() - right, r.xMax()};
    const std::array<float, 4> ys{r.yMin(), r.yMin() + bottom, r.yMax() - top, r.yMax()};
    // These use the unshrunk borders, so a shrunk corner shows its whole artwork at a smaller
    // size.
    const std::array<float, 4> fx{0, sprite->borderLeft / ss.x, 1 - sprite->borderRight / ss.x, 1};
    const std::array<float, 4> fy{0, sprite->borderBottom / ss.y, 1 - sprite->borderTop / ss.y, 1};
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            const Rect cell{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
            // Drops cells of missing borders and the middle ones that vanish when borders were
            // shrunk.
            if (cell.width <= 0 || cell.height <= 0) {
                continue;
            }
            AddQuad(out, cell, {fx[i], fy[j]}, {fx[i + 1], fy[j + 1]}, c);
        }
    }
}

// Draws a fan from the centre to an outline that runs along the square's edge from the start angle
// to the end angle, with each corner passed on the way as an extra point.
void Image::PopulateRadial(std::vector<UiVertex>& out, Rect r, float amount, Color c) const {
    static constexpr float originAngles[4] = {-90.0f, 0.0f, 90.0f, 180.0f}; // bottom, right, top, left
    // An origin out of range takes the nearest valid one, so 7 starts at the left.
    const float start = originAngles[std::clamp(fillOrigin, 0, 3)];
    const float sweep = amount * 360.0f;
    // Angles grow counter-clockwise with y up, hence -1 for clockwise.
    const float dir = fillClockwise ? -1.0f : 1.0f;
    // A point on the unit square's edge in the direction of an angle.
    auto edgePoint = [](float degrees) {
        const float a = degrees * Mathf::Deg2Rad;
        const float cx = std::cos(a), cy = std::sin(a);
        // Scales the direction until its longer part is 1: 30 degrees gives (0.87, 0.5), then (1,
        // 0.58).
        const float k = 1.0f / std::max(std::fabs(cx), std::fabs(cy));
        return Vector2{cx * k, cy * k};
    };
    std::array<std::pair<float, Vector2>, 4> corners{};
    int cornerCount = 0;
    for (float cornerAngle : {45.0f, 135.0f, 225.0f, 315.0f}) {
        // Distance from the start in the sweep's direction. Clockwise from the bottom (-90), the
        // corner at 225 gives -315, which wraps to 45.
        const float along = Mathf::Repeat((cornerAngle - start) * dir, 360.0f);
        if (along > 0.0f && along < sweep) {
            const float a = cornerAngle * Mathf::Deg2Rad;
            corners[static_cast<size_t>(cornerCount++)] = {
                along, {std::cos(a) > 0 ? 1.0f : -1.0f, std::sin(a) > 0 ? 1.0f : -1.0f}};
        }
    }
    // The loop above finds corners by angle, not by distance: clockwise from the bottom they come
    // as 225, 135, 45, 315.
    for (int i = 1; i < cornerCount; ++i) { // at most four: order them along the sweep
        for (int k = i;
             k > 0 && corners[static_cast<size_t>(k)].first < corners[static_cast<size_t>(k - 1)].first;
             --k) {
            std::swap(corners[static_cast<size_t>(k)], corners[static_cast<size_t>(k - 1)]);
        }
    }
    // Room for the start, four corners and the end.
    std::array<Vector2, 6> outline{};
    size_t n = 0;
    outline[n++] = edgePoint(start);
    for (int i = 0; i < cornerCount; ++i) {
        outline[n++] = corners[static_cast<size_t>(i)].second;
    }
    outline[n++] = edgePoint(start + dir * sweep);

    const Sprite* s = sprite.get();
    // One fraction sets both position and texture point, so the sprite stays still while the fill
    // changes.
    auto vertex = [&](Vector2 q) {
        const Vector2 fraction{(q.x + 1.0f) * 0.5f, (q.y + 1.0f) * 0.5f};
        return MakeVertex({r.x + r.width * fraction.x, r.y + r.height * fraction.y}, Uv(s, fraction), c);
    };
    const UiVertex centre = vertex({0, 0});
    // A quarter turn clockwise from the bottom has three outline points, bottom middle, lower-left
    // corner and left middle, and so two triangles.
    for (size_t i = 0; i + 1 < n; ++i) {
        out.insert(out.end(), {centre, vertex(outline[i]), vertex(outline[i + 1])});
    }
}

} // namespace engine
