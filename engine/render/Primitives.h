#pragma once
// Low-poly procedural shapes, centred on the origin, sizes in metres. Front
// faces wind clockwise seen from outside (the left-handed convention); every
// vertex has a normal and texture coordinates in 0…1.
#include "engine/render/Mesh.h"

namespace engine::Primitives {

/// Flat-faced box; each face maps the whole texture.
Mesh Box(Vector3 size = Vector3::one());
/// Box with edges and corners rounded by `radius` (clamped to half the smallest side);
/// `segments` steps per quarter round (1…8).
Mesh RoundedBox(Vector3 size, float radius, int segments = 2);
/// Vertical (Y) capsule: total height (at least 2 radius) and radius.
Mesh Capsule(float radius = 0.5f, float height = 2.0f, int segments = 16, int rings = 4);
/// Vertical cylinder with flat caps.
Mesh Cylinder(float radius = 0.5f, float height = 1.0f, int segments = 16);
/// UV sphere: `segments` around, `rings` from pole to pole.
Mesh Sphere(float radius = 0.5f, int segments = 16, int rings = 10);
/// Vertical cone, base at -height/2, tip at +height/2.
Mesh Cone(float radius = 0.5f, float height = 1.0f, int segments = 16);
/// Flat disc in the XZ plane facing +Y; uv (0.5, 0.5) at the centre.
Mesh Disc(float radius = 0.5f, int segments = 24);
/// Quad in the XY plane facing -Z (towards a camera in front of it).
Mesh Quad(Vector2 size = {1, 1});
/// Torus around Y (rings, coins' rims, the rainbow runner's arcs).
Mesh Torus(float radius = 0.5f, float tube = 0.15f, int segments = 20, int sides = 8);

} // namespace engine::Primitives
