// Parent/child poses and sibling order.
#include "engine/core/World.h"

#include <gtest/gtest.h>

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

TEST(Transform, ChildPosesComposeThroughTheParentAndReparentingKeepsTheWorldPose) {
    engine::World world;
    GameObject* parent = GameObject::Create("p");
    parent->transform()->SetPosition({10, 0, 0});
    parent->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
    GameObject* child = GameObject::Create("c", parent->transform());
    child->transform()->SetLocalPosition({0, 0, 2});
    EXPECT_EQ(child->transform()->position(), Vector3(12, 0, 0));
    EXPECT_EQ(child->transform()->forward(), Vector3::right());
    EXPECT_EQ(parent->transform()->InverseTransformPoint({12, 0, 0}), Vector3(0, 0, 2));

    child->transform()->SetParent(nullptr, true);
    EXPECT_EQ(child->transform()->position(), Vector3(12, 0, 0));
    EXPECT_NEAR(child->transform()->eulerAngles().y, 90.0f, 1e-3f);
}

TEST(Transform, TheLastSiblingIsLastInOrder) {
    engine::World world;
    GameObject* root = GameObject::Create("root");
    GameObject* a = GameObject::Create("a", root->transform());
    GameObject* b = GameObject::Create("b", root->transform());
    GameObject* c = GameObject::Create("c", root->transform());
    a->transform()->SetAsLastSibling();
    EXPECT_EQ(root->transform()->GetChild(2), a->transform());
    EXPECT_EQ(b->transform()->GetSiblingIndex(), 0);
    c->transform()->SetSiblingIndex(0);
    EXPECT_EQ(root->transform()->GetChild(0), c->transform());
    EXPECT_EQ(root->transform()->Find("b"), b->transform());
}
