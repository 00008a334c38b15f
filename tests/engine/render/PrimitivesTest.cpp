/*
 * Checks the generated primitive shapes and the Mesh class that holds them. One parameterized test
 * runs the same geometry rules over a table of shapes, so a new shape needs only a new row. The
 * Mesh tests then cover versions, appending, triangle indices without a vertex, and bounds that
 * follow the vertices.
 */
#include "engine/render/Primitives.h"

#include <functional>
#include <gtest/gtest.h>

using namespace engine;

namespace {

struct PrimitiveCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores, as GoogleTest requires.
    const char* name;
    std::function<Mesh()> make;
    Vector3 size; // expected bounds
};

// GoogleTest finds this by argument lookup and uses it to show the parameter in messages instead
// of its raw bytes.
void PrintTo(const PrimitiveCase& c, std::ostream* os) {
    *os << c.name;
}

class PrimitiveShapes : public testing::TestWithParam<PrimitiveCase> {};

// Every shape: valid indices, unit normals, outward-facing clockwise triangles, the promised size.
TEST_P(PrimitiveShapes, AreClosedOutwardAndSized) {
    const PrimitiveCase& c = GetParam();
    const Mesh m = c.make();
    // These are ASSERTs because the loops below index normals and vertices by triangle index;
    // going on after a failure could read out of range.
    ASSERT_GT(m.triangleCount(), 0);
    ASSERT_EQ(m.normals().size(), m.vertices().size());
    ASSERT_EQ(m.uv().size(), m.vertices().size());
    for (int i : m.triangles()) {
        ASSERT_GE(i, 0);
        ASSERT_LT(i, m.vertexCount());
    }
    for (const auto& n : m.normals()) {
        EXPECT_NEAR(n.magnitude(), 1.0f, 1e-3f);
    }
    const auto& p = m.vertices();
    const auto& n = m.normals();
    const auto& t = m.triangles();
    for (size_t k = 0; k < t.size(); k += 3) {
        const size_t a = static_cast<size_t>(t[k]), b = static_cast<size_t>(t[k + 1]),
                     d = static_cast<size_t>(t[k + 2]);
        // For a clockwise triangle this product points outwards: (0,0,0), (0,1,0), (1,0,0) gives
        // (0,0,-1), towards the viewer at -Z. Only its sign against the normals matters, so
        // neither vector is normalized. A triangle without area gives zero and fails too.
        const Vector3 face = Vector3::Cross(p[b] - p[a], p[d] - p[a]);
        const Vector3 avg = n[a] + n[b] + n[d];
        EXPECT_GT(Vector3::Dot(face, avg), 0.0f) << c.name << " triangle " << k / 3 << " winds inwards";
    }
    const Vector3 size = m.bounds().size();
    EXPECT_NEAR(size.x, c.size.x, 1e-3f) << c.name;
    EXPECT_NEAR(size.y, c.size.y, 1e-3f) << c.name;
    EXPECT_NEAR(size.z, c.size.z, 2e-2f) << c.name;
}

// Sizes are full extents. The torus spans 2 * (0.5 + 0.1) = 1.2 across and 2 * 0.1 = 0.2 in
// height, and the capsule's height of 2 includes its caps. The over-round box asks for a radius of
// 5 on a unit box and must still measure 1.
INSTANTIATE_TEST_SUITE_P(
    All, PrimitiveShapes,
    testing::Values(
        PrimitiveCase{"Box",
                      [] {
                          return Primitives::Box({2, 1, 3});
                      },
                      {2, 1, 3}},
        PrimitiveCase{"RoundedBox",
                      [] {
                          return Primitives::RoundedBox({2, 1, 3}, 0.2f, 2);
                      },
                      {2, 1, 3}},
        PrimitiveCase{"RoundedBoxOverRound",
                      [] {
                          return Primitives::RoundedBox({1, 1, 1}, 5.0f, 3);
                      },
                      {1, 1, 1}},
        PrimitiveCase{"Capsule", [] { return Primitives::Capsule(0.5f, 2.0f, 16, 4); }, {1, 2, 1}},
        PrimitiveCase{"Cylinder", [] { return Primitives::Cylinder(0.5f, 1.5f, 16); }, {1, 1.5f, 1}},
        PrimitiveCase{"Sphere", [] { return Primitives::Sphere(0.5f, 16, 10); }, {1, 1, 1}},
        PrimitiveCase{"Cone", [] { return Primitives::Cone(0.5f, 1.0f, 16); }, {1, 1, 1}},
        PrimitiveCase{"Disc", [] { return Primitives::Disc(0.5f, 24); }, {1, 0, 1}},
        PrimitiveCase{"Quad",
                      [] {
                          return Primitives::Quad({2, 1});
                      },
                      {2, 1, 0}},
        PrimitiveCase{"Torus", [] { return Primitives::Torus(0.5f, 0.1f, 20, 8); }, {1.2f, 0.2f, 1.2f}}),
    [](const testing::TestParamInfo<PrimitiveCase>& info) { return std::string(info.param.name); });

TEST(Mesh, ChangesMoveTheVersionAndAppendKeepsChannelsAligned) {
    Mesh m;
    const auto v0 = m.version();
    m.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    m.SetTriangles({0, 1, 2});
    EXPECT_GT(m.version(), v0);
    m.RecalculateNormals();
    // Clockwise seen from -Z: the face looks at -Z.
    EXPECT_EQ(m.normals()[0], Vector3(0, 0, -1));

    Mesh merged;
    merged.Append(Primitives::Quad(), Matrix4x4::TRS({0, 0, 2}, Quaternion::identity(), {2, 2, 2}), {1, 0, 0},
                  0.0f);
    merged.Append(m, Matrix4x4::identity());
    ASSERT_EQ(merged.vertexCount(), 7);
    EXPECT_EQ(merged.colors().size(), 7u);
    EXPECT_EQ(merged.normals().size(), 7u);
    // The quad's four vertices come first, so colors 0-3 are its own and 4-6 belong to m. m never
    // had colors set, so Append must fill in white with weight 1 to keep the channels equally
    // long.
    EXPECT_EQ(merged.colors()[0], Color(1, 0, 0, 0)); // tint and material weight
    EXPECT_EQ(merged.colors()[4], Color(1, 1, 1, 1));
    // m's last index 2 moves up by the quad's 4 vertices to 6.
    EXPECT_EQ(merged.triangles().back(), 6); // indices shifted past the first part
    EXPECT_NEAR(merged.bounds().size().x, 2.0f, 1e-4f);
    EXPECT_EQ(merged.subMeshes().size(), 1u);
}

} // namespace

#include "engine/core/Log.h"

namespace {

TEST(Mesh, TrianglesNamingMissingVerticesAreReportedAndNotDrawn) {
    // Must exist before the mesh is given its bad triangles, so that the error is captured.
    LogCapture log;
    Mesh m("Fan");
    m.SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 1}});
    m.SetTriangles({0, 1, 2, 0, 2, 3}); // vertex 3 does not exist
    EXPECT_FALSE(m.drawable());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Mesh Fan: triangle index 3"));
    // The missing vertex arriving makes it drawable again, quietly.
    m.SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}});
    EXPECT_TRUE(m.drawable());
    // Fewer vertices before their new triangles (a rebuild) is no error.
    m.SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 1}});
    m.SetTriangles({0, 1, 2});
    EXPECT_TRUE(m.drawable());
    // Counts over the whole test: neither the repair nor the moment when three vertices met the
    // old index 3 may have logged a second error.
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

} // namespace

TEST(Mesh, BoundsFollowEveryChangeOfTheVertices) {
    Mesh fan;
    fan.dynamic = true;
    const Vector3 first[] = {{0, 0, 0}, {2, 0, 1}, {-1, 0, 3}};
    const Vector3 second[] = {{0, 0, 0}, {4, 1, -2}};
    fan.SetVertices(first, 3);
    // x runs from -1 to 2 and z from 0 to 3, while y is flat.
    EXPECT_EQ(fan.bounds().size(), Vector3(3, 0, 3));
    fan.SetVertices(second, 2);
    fan.SetVertices(second, 2); // read only after two writes: the last one counts
    const Mesh& seen = fan;
    EXPECT_EQ(seen.bounds().center, Vector3(2, 0.5f, -1));
    EXPECT_EQ(seen.bounds().size(), Vector3(4, 1, 2));
    // A single vertex gives a box of no size centred on that vertex, not on the origin.
    fan.SetVertices(std::vector<Vector3>{{1, 1, 1}});
    EXPECT_EQ(fan.bounds().size(), Vector3::zero());
    EXPECT_EQ(fan.bounds().center, Vector3(1, 1, 1));
    fan.SetVertices(first, 3);
    // Clearing must bring the centre back to zero instead of leaving the last box behind.
    fan.Clear();
    EXPECT_EQ(fan.bounds().size(), Vector3::zero());
    EXPECT_EQ(fan.bounds().center, Vector3::zero());
}
