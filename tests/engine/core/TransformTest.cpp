// Parent/child poses and sibling order.
#include "engine/core/World.h"

#include <gtest/gtest.h>

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

// Compares transform poses, sibling order, cached world poses and version numbers with values
// worked out by hand. Each test creates its World before any object, then changes a parent or an
// ancestor and reads the result from a descendant. Poses compose from the root down: local offsets
// are scaled and rotated by the ancestors before their positions are added.
TEST(Transform, ChildPosesComposeThroughTheParentAndReparentingKeepsTheWorldPose) {
    engine::World world;
    GameObject* parent = GameObject::Create("p");
    parent->transform()->SetPosition({10, 0, 0});
    parent->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
    GameObject* child = GameObject::Create("c", parent->transform());
    child->transform()->SetLocalPosition({0, 0, 2});
    // Yaw 90 turns +Z onto +X, so the local offset (0, 0, 2) becomes (2, 0, 0), and the parent's
    // (10, 0, 0) makes it 12. The inverse below takes the same steps backwards.
    EXPECT_EQ(child->transform()->position(), Vector3(12, 0, 0));
    EXPECT_EQ(child->transform()->forward(), Vector3::right());
    EXPECT_EQ(parent->transform()->InverseTransformPoint({12, 0, 0}), Vector3(0, 0, 2));

    // With true the world pose is kept, so the local pose has to be rewritten: with no parent
    // left, it becomes position 12 and yaw 90.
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
    // The order was a, b, c and is now b, c, a, which puts a at index 2 and b at 0. Moving c to 0
    // below gives c, b, a.
    EXPECT_EQ(root->transform()->GetChild(2), a->transform());
    EXPECT_EQ(b->transform()->GetSiblingIndex(), 0);
    c->transform()->SetSiblingIndex(0);
    EXPECT_EQ(root->transform()->GetChild(0), c->transform());
    EXPECT_EQ(root->transform()->Find("b"), b->transform());
}

TEST(Transform, CachedWorldPosesFollowEveryChangeOfAnAncestor) {
    engine::World world;
    GameObject* root = GameObject::Create("root");
    GameObject* mid = GameObject::Create("mid", root->transform());
    GameObject* leaf = GameObject::Create("leaf", mid->transform());
    mid->transform()->SetLocalPosition({0, 0, 1});
    leaf->transform()->SetLocalPosition({0, 0, 1});
    engine::Transform* t = leaf->transform();
    EXPECT_EQ(t->position(), Vector3(0, 0, 2)); // fills the cache

    // Each change reaches the leaf through the cache: position, rotation, scale, re-parenting.
    root->transform()->SetPosition({5, 0, 0});
    EXPECT_EQ(t->position(), Vector3(5, 0, 2));
    root->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
    // The leaf lies 2 along the root's forward axis, which now points to +X: 5 + 2 = 7.
    EXPECT_EQ(t->position(), Vector3(7, 0, 0));
    EXPECT_EQ(t->forward(), Vector3::right());
    mid->transform()->SetLocalScale({2, 2, 2});
    // The scale of mid stretches what is below it but not its own offset: 5 + 1 + 2 * 1 = 8. A
    // point 1 ahead of the leaf is scaled as well and lands at 8 + 2 = 10.
    EXPECT_EQ(t->position(), Vector3(8, 0, 0));
    EXPECT_EQ(t->lossyScale(), Vector3(2, 2, 2));
    EXPECT_EQ(t->localToWorldMatrix().MultiplyPoint({0, 0, 1}), Vector3(10, 0, 0));
    GameObject* other = GameObject::Create("other");
    other->transform()->SetPosition({0, 3, 0});
    // With false the local pose is kept, so mid brings its offset of 1 and its scale of 2 under
    // the new parent but loses the root's rotation: 1 + 2 * 1 = 3 along Z, at height 3.
    mid->transform()->SetParent(other->transform(), false);
    EXPECT_EQ(t->position(), Vector3(0, 3, 3));
}

TEST(Transform, TheWorldVersionChangesWithAnAncestorAndNotForTheSameValue) {
    engine::World world;
    GameObject* parent = GameObject::Create("p");
    GameObject* child = GameObject::Create("c", parent->transform());
    GameObject* sibling = GameObject::Create("s");
    const uint32_t before = child->transform()->worldVersion();
    (void)child->transform()->position();

    parent->transform()->SetLocalPosition({1, 0, 0});
    const uint32_t moved = child->transform()->worldVersion();
    EXPECT_NE(moved, before);
    parent->transform()->SetLocalPosition({1, 0, 0});
    // Writing back the value already held must not count as a change, so the version stays equal
    // to moved.
    child->transform()->SetLocalRotation(child->transform()->localRotation());
    EXPECT_EQ(child->transform()->worldVersion(), moved);

    // Two changes before anyone reads still leave the version changed since the last read.
    parent->transform()->SetLocalPosition({2, 0, 0});
    parent->transform()->SetLocalPosition({3, 0, 0});
    EXPECT_NE(child->transform()->worldVersion(), moved);
    EXPECT_EQ(child->transform()->position(), Vector3(3, 0, 0));
    const uint32_t unrelated = sibling->transform()->worldVersion();
    parent->transform()->SetLocalPosition({4, 0, 0});
    EXPECT_EQ(sibling->transform()->worldVersion(), unrelated);

    // A grandchild only ever asked for its version (never its pose) still sees
    // every later change of an ancestor, though changes stop at stale parts.
    GameObject* grandchild = GameObject::Create("g", child->transform());
    uint32_t seen = grandchild->transform()->worldVersion();
    for (float x : {5.0f, 6.0f, 7.0f}) {
        parent->transform()->SetLocalPosition({x, 0, 0});
        parent->transform()->SetLocalPosition({x, 1, 0}); // a second change while the subtree is stale
        // Reading the version has to refresh the stale parts by itself. If just a pose read did
        // so, the changes for x = 6 would stop at parts left stale by x = 5, and now would equal
        // seen.
        const uint32_t now = grandchild->transform()->worldVersion();
        EXPECT_NE(now, seen) << "x=" << x;
        seen = now;
    }
    EXPECT_EQ(grandchild->transform()->position(), Vector3(7, 1, 0));
}
