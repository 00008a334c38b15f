/*
 * Paints each shape by pairing a bounding box with a function that gives the signed distance in
 * pixels from a point to the shape's edge. Fill walks the box, samples that function at pixel
 * centres and turns the distance into coverage, and Blend mixes the colour into the texture.
 * Shapes therefore layer in call order, and the texture's Apply runs once at the end of each shape
 * or clear rather than per pixel.
 */
#include "engine/render/Canvas2D.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Canvas2D::Blend(int x, int y, Color c, float coverage) {
    if (x < 0 || y < 0 || x >= tex.width() || y >= tex.height() || coverage <= 0.0f) {
        return;
    }
    // Source-over blending with colours not premultiplied by alpha, hence the division by outA in
    // mix. A solid colour at coverage 0.5 over an opaque pixel gives an even mix with alpha 1;
    // over an empty pixel it keeps its own colour with alpha 0.5.
    const float a = c.a * Mathf::Clamp01(coverage);
    const Color d = tex.GetPixel(x, y);
    const float outA = a + d.a * (1 - a);
    // Both layers are fully transparent here, and mix would divide by zero.
    if (outA <= 0.0f) {
        return;
    }
    auto mix = [&](float s, float t) { return (s * a + t * d.a * (1 - a)) / outA; };
    tex.SetPixel(x, y, {mix(c.r, d.r), mix(c.g, d.g), mix(c.b, d.b), outA});
}

template <typename Coverage>
void Canvas2D::Fill(float x0, float y0, float x1, float y1, Color c, Coverage coverage) {
    // The box is widened by a pixel for the soft edge, then cut to the texture so that shapes
    // partly or wholly outside cost little.
    const int ix0 = std::max(0, static_cast<int>(std::floor(x0)) - 1);
    const int iy0 = std::max(0, static_cast<int>(std::floor(y0)) - 1);
    const int ix1 = std::min(tex.width() - 1, static_cast<int>(std::ceil(x1)) + 1);
    const int iy1 = std::min(tex.height() - 1, static_cast<int>(std::ceil(y1)) + 1);
    for (int y = iy0; y <= iy1; ++y) {
        for (int x = ix0; x <= ix1; ++x) {
            // Signed distance to the shape edge (negative inside) gives a one-pixel soft edge.
            const float d = coverage(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            // A distance of -0.5 or less gives full coverage, 0 gives half and 0.5 or more gives
            // none.
            Blend(x, y, c, 0.5f - d);
        }
    }
    tex.Apply();
}

void Canvas2D::Clear(Color c) {
    for (int y = 0; y < tex.height(); ++y) {
        for (int x = 0; x < tex.width(); ++x) {
            tex.SetPixel(x, y, c);
        }
    }
    tex.Apply();
}

void Canvas2D::Circle(float cx, float cy, float r, Color c) {
    Fill(cx - r, cy - r, cx + r, cy + r, c, [&](float x, float y) { return std::hypot(x - cx, y - cy) - r; });
}

// The radius runs to the middle of the stroke, so half the width lies on either side of it.
void Canvas2D::Ring(float cx, float cy, float r, float width, Color c) {
    Fill(cx - r - width, cy - r - width, cx + r + width, cy + r + width, c,
         [&](float x, float y) { return std::fabs(std::hypot(x - cx, y - cy) - r) - width * 0.5f; });
}

void Canvas2D::Ellipse(float cx, float cy, float rx, float ry, Color c) {
    Fill(cx - rx, cy - ry, cx + rx, cy + ry, c, [&](float x, float y) {
        const float nx = (x - cx) / rx, ny = (y - cy) / ry;
        // An approximate distance: exact along the shorter axis, softer at the ends of the longer
        // one. With radii 20 and 10, a pixel beyond the long end counts as 0.5. Both radii must be
        // non-zero, as they divide above.
        return (std::sqrt(nx * nx + ny * ny) - 1.0f) * std::min(rx, ry);
    });
}

void Canvas2D::RoundRect(float x0, float y0, float x1, float y1, float radius, Color c) {
    const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
    const float hx = (x1 - x0) * 0.5f - radius, hy = (y1 - y0) * 0.5f - radius;
    Fill(x0, y0, x1, y1, c, [&](float x, float y) {
        const float qx = std::max(std::fabs(x - cx) - hx, 0.0f), qy = std::max(std::fabs(y - cy) - hy, 0.0f);
        return std::hypot(qx, qy) - radius;
    });
}

void Canvas2D::Polygon(const std::vector<Vector2>& pts, Color c) {
    if (pts.size() < 3) {
        return;
    }
    float x0 = pts[0].x, x1 = pts[0].x, y0 = pts[0].y, y1 = pts[0].y;
    for (const auto& p : pts) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    Fill(x0, y0, x1, y1, c, [&](float x, float y) {
        float best = 1e9f;
        bool inside = false;
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            const Vector2 a = pts[j], b = pts[i];
            const Vector2 ab = b - a, ap = Vector2{x, y} - a;
            // The nearest point on the edge, clamped to its ends. The small floor keeps repeated
            // points from dividing by zero.
            const float t = Mathf::Clamp01(Vector2::Dot(ap, ab) / std::max(1e-6f, Vector2::Dot(ab, ab)));
            best = std::min(best, (ap - ab * t).magnitude());
            // Counts edges crossed by a ray towards +x. Treating one end as open counts a shared
            // corner once and skips horizontal edges, whose height difference would be a zero
            // divisor.
            if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) {
                inside = !inside;
            }
        }
        return inside ? -best : best;
    });
}

void Canvas2D::Line(Vector2 a, Vector2 b, float width, Color c) {
    const float h = width * 0.5f;
    Fill(std::min(a.x, b.x) - h, std::min(a.y, b.y) - h, std::max(a.x, b.x) + h, std::max(a.y, b.y) + h, c,
         [&](float x, float y) {
             const Vector2 ab = b - a, ap = Vector2{x, y} - a;
             const float t = Mathf::Clamp01(Vector2::Dot(ap, ab) / std::max(1e-6f, Vector2::Dot(ab, ab)));
             return (ap - ab * t).magnitude() - h;
         });
}

void Canvas2D::Star(float cx, float cy, float outer, float inner, Color c, float rotationDeg) {
    std::vector<Vector2> pts;
    for (int i = 0; i < 10; ++i) {
        // Ten corners 36 degrees apart alternate between the outer and inner radius. With y down,
        // the default of -90 degrees points the first tip up.
        const float a = (rotationDeg + static_cast<float>(i) * 36.0f) * Mathf::Deg2Rad;
        const float r = i % 2 == 0 ? outer : inner;
        pts.emplace_back(cx + std::cos(a) * r, cy + std::sin(a) * r);
    }
    Polygon(pts, c);
}

} // namespace engine
