// Building a navigation mesh and the static queries on it.
#include "engine/navigation/NavMesh.h"

#include "TestLevel.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <future>
#include <gtest/gtest.h>

using namespace engine;

// A refused build returns null and puts its reason in the error string. Each case looks only for a
// key phrase, so the rest of the wording can change.
TEST(NavMeshBuilder, BadInputIsAnErrorNotAMesh) {
    NavMeshGeometry wallOnly;
    // The quad rises 3 m over a depth of 0.5 m, far too steep to count as floor, though the
    // geometry itself is valid and not empty.
    wallOnly.AddTriangles({{0, 0, 0}, {0, 3, 0.5f}, {5, 3, 0.5f}, {5, 0, 0}},
                          {0, 1, 2, 0, 2, 3}); // 80 degrees
    NavMeshBuildSettings zeroCell;
    zeroCell.cellSize = 0.0f;
    NavMeshBuildSettings nanRadius;
    nanRadius.agentRadius = NAN;
    struct Case {
        const char* name;
        NavMeshGeometry geometry;
        NavMeshBuildSettings settings;
        const char* reason;
    } cases[] = {
        {"empty geometry", {}, {}, "empty"},
        {"a zero cell size", nav_test::FloorWithBox(), zeroCell, "cell size"},
        {"a radius that is not a number", nav_test::FloorWithBox(), nanRadius, "finite"},
        {"nothing flat to walk on", wallOnly, {}, "no walkable surface"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_EQ(NavMeshBuilder::Build(c.geometry, c.settings, &error), nullptr);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(NavMeshBuilder, GeometryRejectsBadTriangles) {
    LogCapture log;
    NavMeshGeometry g;
    // Two vertices allow only indices 0 and 1.
    EXPECT_FALSE(g.AddTriangles({{0, 0, 0}, {1, 0, 0}}, {0, 1, 2}));
    EXPECT_EQ(g.lastError(), "NavMeshGeometry: index 2 is outside the 2 vertices");
    EXPECT_FALSE(g.AddTriangles({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1}));
    EXPECT_NE(g.lastError().find("not a whole number of triangles"), std::string::npos);
    EXPECT_FALSE(g.AddTriangles({{0, 0, 0}, {INFINITY, 0, 0}, {0, 0, 1}}, {0, 1, 2}));
    EXPECT_NE(g.lastError().find("not a finite number"), std::string::npos);
    EXPECT_FALSE(g.AddBox({0, NAN, 0}, {1, 1, 1}));
    // The same geometry took all four refused calls, so a refused call must leave nothing behind,
    // not even its valid vertices.
    EXPECT_TRUE(g.empty());
    EXPECT_EQ(log.Entries().size(), 0u); // worker-thread safe: nothing logged
}

TEST(NavMeshBuilder, BuildsOnAWorkerThreadEitherWinding) {
    // The loader builds off the main thread; a floor wound clockwise still walks.
    auto built = std::async(std::launch::async, [] {
        NavMeshGeometry g;
        g.AddTriangles({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {0, 1, 2, 0, 2, 3});
        return NavMeshBuilder::Build(g, {}, nullptr);
    });
    auto data = built.get();
    ASSERT_NE(data, nullptr);
    EXPECT_GT(data->polygonCount(), 0);
    EXPECT_NEAR(data->boundsMin().x, -5.0f, 0.6f);
}

// Gives each test its own world with the shared floor-and-box level active. The world is a member,
// so it exists before SetUp makes the mesh active, and a failed build there stops the test body
// from running.
class NavMeshQueries : public testing::Test {
protected:
    void SetUp() override {
        data = nav_test::BuildFloorWithBox();
        ASSERT_NE(data, nullptr);
        NavMesh::SetActive(data);
    }
    World world;
    std::shared_ptr<NavMeshData> data;
};

TEST_F(NavMeshQueries, SamplePositionFindsTheNearestWalkablePoint) {
    struct Case {
        const char* name;
        Vector3 source;
        float maxDistance;
        bool found;
        Vector3 expected; // checked in x and z
        float tolerance;
    } cases[] = {
        {"above open floor: straight below", {5, 0.5f, 5}, 1.0f, true, {5, 0, 5}, 0.01f},
        {"inside the box: its edge, radius out", {1.9f, 0.5f, 0}, 2.0f, true, {2.5f, 0, 0}, 0.3f},
        {"too far from any floor", {5, 6.0f, 5}, 2.0f, false, {}, 0},
        {"outside the level", {30, 0, 0}, 5.0f, false, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavMeshHit hit;
        // The box's side is at x = 2 and the walkable area starts about 0.5 m further out, so a
        // point inside at x = 1.9 should land near 2.5. The point 6 m above the floor misses
        // because its limit is 2 m.
        EXPECT_EQ(NavMesh::SamplePosition(c.source, &hit, c.maxDistance), c.found);
        EXPECT_EQ(hit.hit, c.found);
        if (c.found) {
            EXPECT_NEAR(hit.position.x, c.expected.x, c.tolerance);
            EXPECT_NEAR(hit.position.z, c.expected.z, c.tolerance);
            EXPECT_NEAR(hit.position.y, 0.0f, 0.15f);
            // The distance includes height: a source 0.5 m above open floor is about 0.5 m away,
            // not 0.
            EXPECT_NEAR(hit.distance, Vector3::Distance(c.source, hit.position), 1e-4f);
        } else {
            // On a miss the hit carries the source point back, so callers must check the result
            // before using the position.
            EXPECT_EQ(hit.position, c.source);
        }
    }
}

TEST_F(NavMeshQueries, RaycastReportsTheEdgeThatBlocks) {
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::Raycast({-6, 0, -6}, {6, 0, -6}, &hit)); // open floor
    EXPECT_FALSE(hit.hit);
    // True means the way is blocked, the reverse of a successful query. From x = -6 the ray meets
    // the walkable edge near -2.5, after about 3.5 m.
    EXPECT_TRUE(NavMesh::Raycast({-6, 0, 0}, {6, 0, 0}, &hit)); // through the box
    EXPECT_TRUE(hit.hit);
    EXPECT_NEAR(hit.position.x, -2.5f, 0.3f);
    EXPECT_NEAR(hit.distance, 3.5f, 0.3f);
    // The floor ends at x = -10, but the walkable area stops about 0.5 m short of it.
    EXPECT_TRUE(NavMesh::Raycast({-6, 0, 0}, {-12, 0, 0}, &hit)); // off the level's edge
    EXPECT_NEAR(hit.position.x, -9.5f, 0.3f);
}

TEST_F(NavMeshQueries, PathsGoAroundTheBox) {
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({-6, 0, 0}, {6, 0, 0}, &path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    ASSERT_GE(path.corners.size(), 3u);
    // The straight line is 12 m. Going round by the corners near (-2.5, 2.5) and (2.5, 2.5) takes
    // about 4.3 + 5 + 4.3 = 13.6 m, inside both bounds.
    EXPECT_GT(path.Length(), 12.5f);
    EXPECT_LT(path.Length(), 15.0f);
    // The path still holds the earlier result, so a failed query has to overwrite its status.
    EXPECT_FALSE(NavMesh::CalculatePath({40, 0, 0}, {6, 0, 0}, &path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
}

TEST(NavMeshQueriesWithoutMesh, FailQuietly) {
    World world;
    NavMeshHit hit;
    NavMeshPath path;
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, &hit, 10.0f));
    // With no mesh a raycast reports blocked, so code asking for a clear way does not get one,
    // while the other two queries report failure.
    EXPECT_TRUE(NavMesh::Raycast({0, 0, 0}, {1, 0, 0}, &hit));
    EXPECT_FALSE(NavMesh::CalculatePath({0, 0, 0}, {1, 0, 0}, &path));
}
