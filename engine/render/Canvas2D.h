#pragma once
// A tiny anti-aliased painter for procedural textures and icons: circles,
// rings, rounded rectangles, polygons and strokes blended over a Texture2D.
// Coordinates are in pixels, y down.
#include "engine/math/Vector.h"
#include "engine/render/Texture2D.h"

#include <vector>

namespace engine {

class Canvas2D {
public:
    explicit Canvas2D(Texture2D& target) : tex(target) {}

    void Clear(Color c);
    void Circle(float cx, float cy, float r, Color c);
    void Ring(float cx, float cy, float r, float width, Color c);
    void Ellipse(float cx, float cy, float rx, float ry, Color c);
    void RoundRect(float x0, float y0, float x1, float y1, float radius, Color c);
    /// Filled polygon (any winding; even-odd), anti-aliased at the edges.
    void Polygon(const std::vector<Vector2>& points, Color c);
    void Line(Vector2 a, Vector2 b, float width, Color c);
    /// A five-pointed star.
    void Star(float cx, float cy, float outer, float inner, Color c, float rotationDeg = -90.0f);

private:
    template <typename Coverage>
    void Fill(float x0, float y0, float x1, float y1, Color c, Coverage coverage);
    void Blend(int x, int y, Color c, float coverage);
    Texture2D& tex;
};

} // namespace engine
