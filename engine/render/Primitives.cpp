/*
 * Generates the basic shapes as meshes. Each shape gathers vertices and triangles in a local
 * Builder, which settles the winding from the normals and finally moves its arrays into a Mesh.
 * Capsule, cylinder, sphere and cone describe a profile from bottom to top that Revolve turns
 * around Y, with Cap closing flat ends; the boxes, quad and torus place their own grids. Vertices
 * are repeated where normals or texture coordinates break, so hard edges stay hard and a texture
 * can meet itself at the seam.
 */
#include "engine/render/Primitives.h"

#include <algorithm>
#include <cmath>

namespace engine::Primitives {

namespace {

constexpr float kPi = Mathf::PI;

// Collects vertices and triangles; Tri puts each triangle in clockwise order
// seen from the side its outward hint points to.
struct Builder {
    // Positions, normals and texture coordinates run in parallel: entry i of each belongs to
    // vertex i. Add them through Vertex to keep the lengths equal.
    std::vector<Vector3> p, n;
    std::vector<Vector2> uv;
    std::vector<int> t;

    int Vertex(Vector3 pos, Vector3 normal, Vector2 tex) {
        p.push_back(pos);
        n.push_back(normal);
        uv.push_back(tex);
        return static_cast<int>(p.size()) - 1;
    }
    void Tri(int a, int b, int c, Vector3 outward) {
        const Vector3 pa = p[static_cast<size_t>(a)], pb = p[static_cast<size_t>(b)],
                      pc = p[static_cast<size_t>(c)];
        // With the left-handed clockwise rule this product points out of the front face. If it
        // opposes the hint, two corners are swapped, so callers may pass corners in either
        // direction.
        const Vector3 f = Vector3::Cross(pb - pa, pc - pa);
        // Compares the squared length, so triangles whose cross product is shorter than 1e-7 are
        // dropped.
        if (f.sqrMagnitude() < 1e-14f) {
            return; // degenerate (a pole): no area to draw
        }
        if (Vector3::Dot(f, outward) >= 0.0f) {
            t.insert(t.end(), {a, b, c});
        } else {
            t.insert(t.end(), {a, c, b});
        }
    }
    void Quad(int a, int b, int c, int d) { // a-b-c-d around, outward from their normals
        // The sum of the corner normals serves as the hint; its length does not matter, only which
        // side it lies on.
        const Vector3 o = n[static_cast<size_t>(a)] + n[static_cast<size_t>(b)] + n[static_cast<size_t>(c)] +
                          n[static_cast<size_t>(d)];
        Tri(a, b, c, o);
        Tri(a, c, d, o);
    }
    // Moves the arrays out, so a Builder makes one mesh. Vertices go in before triangles,
    // otherwise the index check would report an error against an empty mesh.
    Mesh Build(const char* name) {
        Mesh m(name);
        m.SetVertices(std::move(p));
        m.SetNormals(std::move(n));
        m.SetUVs(std::move(uv));
        m.SetTriangles(std::move(t));
        return m;
    }
};

// A surface of revolution around Y from a profile of (radius, height, normal) points.
struct ProfilePoint {
    float r, y;
    Vector2 normal; // (outward radial, up)
    float v;
};

// Adds one ring of vertices per profile point and joins neighbouring rings with quads. Vertices
// are appended after those already in the builder, hence the base offset.
void Revolve(Builder& b, const std::vector<ProfilePoint>& profile, int segments) {
    const int base = static_cast<int>(b.p.size());
    for (size_t i = 0; i < profile.size(); ++i) {
        // Runs one step past the last segment: the first and last columns share a position but
        // have u 0 and 1. With 16 segments a ring holds 17 vertices.
        for (int s = 0; s <= segments; ++s) {
            const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const float cx = std::sin(a), cz = std::cos(a);
            const ProfilePoint& q = profile[i];
            b.Vertex({cx * q.r, q.y, cz * q.r},
                     Vector3{cx * q.normal.x, q.normal.y, cz * q.normal.x}.normalized(),
                     {static_cast<float>(s) / static_cast<float>(segments), q.v});
        }
    }
    const int stride = segments + 1;
    for (size_t i = 0; i + 1 < profile.size(); ++i) {
        for (int s = 0; s < segments; ++s) {
            const int a = base + static_cast<int>(i) * stride + s;
            const int c = base + static_cast<int>(i + 1) * stride + s;
            // At a pole one ring shrinks to a point, so one of the quad's two triangles has no
            // area and Tri drops it.
            b.Quad(a, a + 1, c + 1, c);
        }
    }
}

// `up` is 1 or -1 and sets both the normal and, through Tri, the side the disc is seen from. The
// rim has its own vertices, so shading does not blend into the side wall.
void Cap(Builder& b, float radius, float y, float up, int segments) {
    const Vector3 normal{0, up, 0};
    const int centre = b.Vertex({0, y, 0}, normal, {0.5f, 0.5f});
    const int first = static_cast<int>(b.p.size());
    for (int s = 0; s <= segments; ++s) {
        const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
        b.Vertex({std::sin(a) * radius, y, std::cos(a) * radius}, normal,
                 {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)});
    }
    for (int s = 0; s < segments; ++s) {
        b.Tri(centre, first + s, first + s + 1, normal);
    }
}

} // namespace

Mesh Box(Vector3 size) {
    Builder b;
    const Vector3 h = size * 0.5f;
    const Vector3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vector3& nrm : normals) {
        // Two axes spanning the face: on the sides u runs around and v up, so pictures stand upright.
        const bool flat = std::fabs(nrm.y) > 0.5f;
        // Top and bottom faces need their own axes, since a v pointing up would lie along their
        // normal and the cross product would be zero.
        const Vector3 v = flat ? Vector3{0, 0, 1} : Vector3{0, 1, 0};
        const Vector3 u = flat ? Vector3{1, 0, 0} : Vector3::Cross(v, nrm);
        Vector3 corners[4];
        const float su[4] = {-1, 1, 1, -1}, sv[4] = {-1, -1, 1, 1};
        int idx[4];
        for (int k = 0; k < 4; ++k) {
            // Works on a cube from -1 to 1 and then scales by the half size. For size (2, 4, 6)
            // the first corner of the +X face is (1, -1, 1), which becomes (1, -2, 3).
            corners[k] = Vector3::Scale(nrm + u * su[k] + v * sv[k], h);
            idx[k] = b.Vertex(corners[k], nrm, {(su[k] + 1) * 0.5f, (sv[k] + 1) * 0.5f});
        }
        b.Quad(idx[0], idx[1], idx[2], idx[3]);
    }
    return b.Build("Box");
}

Mesh RoundedBox(Vector3 size, float radius, int segments) {
    // At least one segment, because the sample angles divide by it.
    segments = std::clamp(segments, 1, 8);
    const Vector3 e = size * 0.5f;
    // A radius above half the smallest side would make the inner box negative and turn the clamp
    // ranges below upside down.
    radius = std::clamp(radius, 0.0f, std::min({e.x, e.y, e.z}));
    const Vector3 inner = e - Vector3::one() * radius;
    // Sample positions along one axis: the two rounded bands and the flat middle between them.
    auto samples = [&](float half, float in) {
        // Gives 2 * (segments + 1) positions in rising order. With half side 1, radius 0.2 and 2
        // segments they are -1, -0.941, -0.8, 0.8, 0.941 and 1; the step from -0.8 to 0.8 is the
        // flat middle.
        std::vector<float> s;
        for (int j = 0; j <= segments; ++j) {
            s.push_back(-in -
                        radius * std::cos(static_cast<float>(j) * kPi * 0.5f / static_cast<float>(segments)));
        }
        for (int j = 0; j <= segments; ++j) {
            s.push_back(in +
                        radius * std::sin(static_cast<float>(j) * kPi * 0.5f / static_cast<float>(segments)));
        }
        (void)half;
        return s;
    };
    const std::vector<float> sx = samples(e.x, inner.x), sy = samples(e.y, inner.y),
                             sz = samples(e.z, inner.z);
    Builder b;
    for (int axis = 0; axis < 3; ++axis) {
        for (int sign = -1; sign <= 1; sign += 2) {
            // u runs along z on the X faces and along x elsewhere; v runs up on the sides.
            const std::vector<float>& su = axis == 0 ? sz : sx;
            const std::vector<float>& sv = axis == 1 ? sz : sy;
            const int base = static_cast<int>(b.p.size());
            Vector3 faceNormal{};
            (axis == 0 ? faceNormal.x : axis == 1 ? faceNormal.y : faceNormal.z) = static_cast<float>(sign);
            for (size_t i = 0; i < su.size(); ++i) {
                for (size_t j = 0; j < sv.size(); ++j) {
                    Vector3 pt;
                    if (axis == 0) {
                        pt = {sign * e.x, sv[j], su[i]};
                    } else if (axis == 1) {
                        pt = {su[i], sign * e.y, sv[j]};
                    } else {
                        pt = {su[i], sv[j], sign * e.z};
                    }
                    // The nearest point of the inner box; the surface lies `radius` away from it.
                    // For a cube of side 2 with radius 0.2, the face point (1, 0.941, 0.8) has its
                    // nearest point at (0.8, 0.8, 0.8) and moves to about (0.963, 0.915, 0.8).
                    // Neighbouring faces sample their shared edge alike, so they meet there with
                    // equal positions and normals.
                    const Vector3 q{std::clamp(pt.x, -inner.x, inner.x), std::clamp(pt.y, -inner.y, inner.y),
                                    std::clamp(pt.z, -inner.z, inner.z)};
                    const Vector3 d = pt - q;
                    // With radius 0 the point lies on the inner box and gives no direction, so the
                    // face's own normal is used.
                    const Vector3 nrm = d.sqrMagnitude() > 1e-12f ? d.normalized() : faceNormal;
                    const Vector3 pos = radius > 0.0f ? q + nrm * radius : pt;
                    const float uu = static_cast<float>(i) / static_cast<float>(su.size() - 1);
                    const float vv = static_cast<float>(j) / static_cast<float>(sv.size() - 1);
                    b.Vertex(pos, nrm, {uu, vv});
                }
            }
            const int stride = static_cast<int>(sv.size());
            for (int i = 0; i + 1 < static_cast<int>(su.size()); ++i) {
                for (int j = 0; j + 1 < stride; ++j) {
                    const int a = base + i * stride + j;
                    b.Quad(a, a + 1, a + stride + 1, a + stride);
                }
            }
        }
    }
    return b.Build("RoundedBox");
}

Mesh Capsule(float radius, float height, int segments, int rings) {
    // Keeps the straight part from going negative; at exactly two radii the capsule is a sphere.
    height = std::max(height, 2.0f * radius);
    rings = std::max(rings, 2);
    const float half = height * 0.5f - radius;
    std::vector<ProfilePoint> profile;
    for (int i = 0; i <= rings; ++i) { // bottom hemisphere, pole to equator
        const float a = -kPi * 0.5f + kPi * 0.5f * static_cast<float>(i) / static_cast<float>(rings);
        profile.push_back(
            {std::cos(a) * radius, -half + std::sin(a) * radius, {std::cos(a), std::sin(a)}, 0});
    }
    // The equator is listed in both hemispheres, at -half and +half, and the strip between these
    // two rings is the straight wall. When half is 0 the strip has no area and is dropped.
    for (int i = 0; i <= rings; ++i) { // top hemisphere, equator to pole
        const float a = kPi * 0.5f * static_cast<float>(i) / static_cast<float>(rings);
        profile.push_back({std::cos(a) * radius, half + std::sin(a) * radius, {std::cos(a), std::sin(a)}, 0});
    }
    for (auto& q : profile) {
        // v follows height, not ring number, so the wall gets its true share: with radius 0.5 and
        // height 2 it spans 0.25 to 0.75.
        q.v = (q.y + height * 0.5f) / height;
    }
    Builder b;
    Revolve(b, profile, segments);
    return b.Build("Capsule");
}

Mesh Cylinder(float radius, float height, int segments) {
    Builder b;
    const float h = height * 0.5f;
    Revolve(b, {{radius, -h, {1, 0}, 0}, {radius, h, {1, 0}, 1}}, segments);
    Cap(b, radius, h, 1, segments);
    Cap(b, radius, -h, -1, segments);
    return b.Build("Cylinder");
}

Mesh Sphere(float radius, int segments, int rings) {
    rings = std::max(rings, 3);
    std::vector<ProfilePoint> profile;
    for (int i = 0; i <= rings; ++i) {
        const float a = -kPi * 0.5f + kPi * static_cast<float>(i) / static_cast<float>(rings);
        profile.push_back({std::cos(a) * radius,
                           std::sin(a) * radius,
                           {std::cos(a), std::sin(a)},
                           static_cast<float>(i) / static_cast<float>(rings)});
    }
    Builder b;
    Revolve(b, profile, segments);
    return b.Build("Sphere");
}

Mesh Cone(float radius, float height, int segments) {
    Builder b;
    const float h = height * 0.5f;
    const float slope = radius / std::max(height, 1e-6f);
    // Square to the slanted side: radius 0.5 and height 1 give (1, 0.5), normalised to about
    // (0.894, 0.447). The tip ring keeps one vertex per column so each can hold its own normal.
    const Vector2 sideNormal = Vector2{1.0f, slope}.normalized();
    Revolve(b, {{radius, -h, sideNormal, 0}, {0.0f, h, sideNormal, 1}}, segments);
    Cap(b, radius, -h, -1, segments);
    return b.Build("Cone");
}

Mesh Disc(float radius, int segments) {
    Builder b;
    // Only the upper side is built; there are no triangles facing down.
    Cap(b, radius, 0.0f, 1, segments);
    return b.Build("Disc");
}

Mesh Quad(Vector2 size) {
    Builder b;
    const float hx = size.x * 0.5f, hy = size.y * 0.5f;
    const Vector3 n{0, 0, -1};
    const int a = b.Vertex({-hx, -hy, 0}, n, {0, 0});
    const int c = b.Vertex({hx, -hy, 0}, n, {1, 0});
    const int d = b.Vertex({hx, hy, 0}, n, {1, 1});
    const int e = b.Vertex({-hx, hy, 0}, n, {0, 1});
    b.Quad(a, c, d, e);
    return b.Build("Quad");
}

Mesh Torus(float radius, float tube, int segments, int sides) {
    Builder b;
    for (int s = 0; s <= segments; ++s) {
        const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
        const Vector3 dir{std::sin(a), 0, std::cos(a)};
        for (int k = 0; k <= sides; ++k) {
            const float c = 2.0f * kPi * static_cast<float>(k) / static_cast<float>(sides);
            // Turns from the outward direction towards up around the tube's own centre line, which
            // is a circle of `radius`. Both loops repeat their first step at the end, so 20
            // segments and 8 sides give 21 * 9 = 189 vertices.
            const Vector3 nrm = dir * std::cos(c) + Vector3::up() * std::sin(c);
            b.Vertex(dir * radius + nrm * tube, nrm,
                     {static_cast<float>(s) / static_cast<float>(segments),
                      static_cast<float>(k) / static_cast<float>(sides)});
        }
    }
    const int stride = sides + 1;
    for (int s = 0; s < segments; ++s) {
        for (int k = 0; k < sides; ++k) {
            const int a = s * stride + k;
            b.Quad(a, a + 1, a + stride + 1, a + stride);
        }
    }
    return b.Build("Torus");
}

} // namespace engine::Primitives
