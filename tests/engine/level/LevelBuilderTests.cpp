/*
 * Turns level descriptions into scene objects and navigation meshes and checks both. Prop
 * describes one box; CreateProp makes an object of it under a parent, while BuildNavMesh takes a
 * whole list and needs no objects. The mesh queries are static and use whichever mesh was last
 * made active, so a test sets its mesh before asking and clears it at the end.
 */
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/level/LevelBuilder.h"
#include "engine/navigation/NavMesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Layers.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// The solid flag also picks the name and style, so a test can tell from the created object which
// kind of description it came from.
LevelPropDesc Prop(Vector3 center, Vector3 size, bool solid, float yaw = 0.0f) {
    LevelPropDesc d;
    d.name = solid ? "Wall" : "Rug";
    d.center = center;
    d.size = size;
    d.solid = solid;
    d.yawDegrees = yaw;
    d.color = Color(0.2f, 0.4f, 0.6f, 1.0f);
    d.style = solid ? "wall" : "rug";
    return d;
}

} // namespace

TEST(LevelBuilder, SolidPropsGetALevelColliderAndDecorationsDoNot) {
    World world;
    Scene* scene = world.CreateScene("props");
    GameObject* root = GameObject::Create("Root", scene);
    GameObject* wall =
        LevelBuilder::CreateProp(Prop({1, 1.25f, 2}, {4, 2.5f, 1}, true, 90), root->transform());
    GameObject* rug = LevelBuilder::CreateProp(Prop({0, 0.01f, 0}, {2, 0.02f, 3}, false), root->transform());

    EXPECT_EQ(wall->name(), "Wall");
    EXPECT_EQ(wall->layer, Layers::Level);
    ASSERT_NE(wall->GetComponent<BoxCollider>(), nullptr);
    // The collider keeps the unrotated size. The yaw is carried by the transform, so swapping X
    // and Z here as well would turn the box twice.
    EXPECT_EQ(wall->GetComponent<BoxCollider>()->size, Vector3(4, 2.5f, 1));
    EXPECT_EQ(wall->transform()->position(), Vector3(1, 1.25f, 2));
    // Yaw 90 turns the wall's long side (+X) onto Z.
    EXPECT_EQ(wall->transform()->right(), Vector3(0, 0, -1));
    const LevelProp* look = wall->GetComponent<LevelProp>();
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->style, "wall");
    EXPECT_EQ(look->color, Color(0.2f, 0.4f, 0.6f, 1.0f));

    EXPECT_EQ(rug->GetComponent<BoxCollider>(), nullptr);
    EXPECT_EQ(rug->layer, Layers::Default);
    EXPECT_NE(rug->GetComponent<LevelProp>(), nullptr);
}

TEST(LevelBuilder, TheMeshCoversFloorsAndLeavesRoomAroundObstacles) {
    World world;
    // A 10 m square floor with its top at 0, a 2 m block in the middle and a rug that blocks nothing.
    const std::vector<LevelPropDesc> props = {Prop({0, -0.1f, 0}, {10, 0.2f, 10}, true),
                                              Prop({0, 1, 0}, {2, 2, 2}, true),
                                              Prop({3, 0.01f, 3}, {2, 0.02f, 2}, false)};
    auto mesh = LevelBuilder::BuildNavMesh(props);
    ASSERT_TRUE(mesh) << mesh.error().reason;
    NavMesh::SetActive(*mesh);
    NavMeshHit hit;
    EXPECT_TRUE(NavMesh::SamplePosition({3, 0, 3}, &hit, 0.5f)); // on the rug
    EXPECT_NEAR(hit.position.y, 0.0f, 0.3f);
    // The block spans -1 to 1, so a search of 0.5 m from its middle ends inside it.
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, &hit, 0.5f));    // inside the block
    // The floor ends at x = 5. A search of 0.3 m from 4.9 reaches back to 4.6 and must still find
    // no mesh.
    EXPECT_FALSE(NavMesh::SamplePosition({4.9f, 0, 0}, &hit, 0.3f)); // kept off the edge by the agent radius
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({-3, 0, 0}, {3, 0, 0}, &path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    // A straight line would have just its two end points, so further corners show a detour.
    EXPECT_GT(path.corners.size(), 2u); // around the block, not through it
    NavMesh::SetActive(nullptr);
}

TEST(LevelBuilder, AnEqualLevelSharesItsMeshAndAnyChangeBuildsANewOne) {
    World world;
    const std::vector<LevelPropDesc> room = {Prop({0, -0.1f, 0}, {12, 0.2f, 12}, true),
                                             Prop({2, 1, 2}, {2, 2, 2}, true)};
    std::vector<LevelPropDesc> moved = room;
    moved[1].center.x = 4.0f;
    std::vector<LevelPropDesc> withRug = room; // a decoration is not in the mesh
    withRug.push_back(Prop({-3, 0.01f, -3}, {2, 0.02f, 2}, false));

    auto first = LevelBuilder::BuildNavMesh(room);
    auto again = LevelBuilder::BuildNavMesh(room);
    auto other = LevelBuilder::BuildNavMesh(moved);
    auto decorated = LevelBuilder::BuildNavMesh(withRug);
    ASSERT_TRUE(first && again && other && decorated);
    // Compares addresses, not contents: the equal rooms must share one mesh object, and the added
    // rug must not lead to another.
    EXPECT_EQ(first->get(), again->get());
    EXPECT_EQ(first->get(), decorated->get());
    EXPECT_NE(first->get(), other->get());
    // Inside the first block, a metre clear of the moved one.
    NavMeshHit hit;
    NavMesh::SetActive(*first);
    // The first block covers x from 1 to 3, so the point lies in its middle. The moved one covers
    // 3 to 5, so the same point is open floor on the other mesh.
    EXPECT_FALSE(NavMesh::SamplePosition({2, 0, 2}, &hit, 0.5f));
    NavMesh::SetActive(*other);
    EXPECT_TRUE(NavMesh::SamplePosition({2, 0, 2}, &hit, 0.5f));
    // The active mesh is shared state that outlives this test's local variables, so it is cleared
    // before they go.
    NavMesh::SetActive(nullptr);
}
