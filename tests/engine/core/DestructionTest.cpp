// Deferred and immediate destruction, and the weak handles that observe it.
#include "Recorder.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

using engine::GameObject;
using engine::Object;
using engine::Ref;
using engine::World;
using testing_support::Recorder;

namespace {
using Lines = std::vector<std::string>;
// Each test gets its own world and journal, built afresh by the fixture, so nothing queued or
// logged in one test shows up in the next.
struct Destruction : ::testing::Test {
    // Declared before the world on purpose: members are destroyed in reverse order, so a Recorder
    // still alive at teardown writes its last hooks into a journal that still exists.
    std::vector<std::string> journal;
    World world;
};

struct SelfDestroyer : engine::Component {
    void Update() override { Object::Destroy(gameObject()); }
};
} // namespace

TEST_F(Destruction, DestroyTakesEffectAtTheEndOfTheFrame) {
    GameObject* g = GameObject::Create("a");
    g->AddComponent<Recorder>(&journal, "a");
    Ref<GameObject> handle = g;
    // One whole frame first, so that Start has already run and the list expected below holds only
    // the hooks of the frame in which the object goes.
    world.Step(0.02f);
    journal.clear();
    Object::Destroy(g);
    EXPECT_TRUE(handle); // still there for the rest of the frame
    world.Step(0.02f);
    EXPECT_FALSE(handle);
    // The marked object still gets every phase of the frame; OnDisable and OnDestroy come after
    // LateUpdate.
    EXPECT_EQ(journal, (Lines{"a.FixedUpdate", "a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(Destruction, DestroyingTwiceOrAMissingObjectIsHarmless) {
    GameObject* g = GameObject::Create("a");
    Ref<GameObject> handle = g;
    Object::Destroy(g);
    // The object is already waiting to go at this point, so the second request must not make the
    // frame's end handle it twice.
    Object::Destroy(g);
    world.Step(0.02f);
    // The lookup goes through the handle because g itself dangles after the step; get() turns a
    // missing object into null.
    Object::Destroy(handle.get()); // null now
    Object::DestroyImmediate(nullptr);
    world.Step(0.02f);
    EXPECT_FALSE(handle);
}

TEST_F(Destruction, ChildrenGoWithTheirParentAndHandlesOfAllOfThemReadMissing) {
    GameObject* parent = GameObject::Create("p");
    GameObject* child = GameObject::Create("c", parent->transform());
    GameObject* grandchild = GameObject::Create("g", child->transform());
    auto* rc = grandchild->AddComponent<Recorder>(&journal, "g");
    Ref<GameObject> hc = child;
    Ref<GameObject> hg = grandchild;
    Ref<Recorder> hr = rc;
    // Drops what the Recorder wrote when it was added, so only the hooks of the destruction are
    // compared.
    journal.clear();
    // No Step follows: the whole subtree, two levels down, and the component on it must be gone
    // when this call returns.
    Object::DestroyImmediate(parent);
    EXPECT_FALSE(hc);
    EXPECT_FALSE(hg);
    EXPECT_FALSE(hr);
    EXPECT_EQ(journal, (Lines{"g.OnDisable", "g.OnDestroy"}));
}

TEST_F(Destruction, AStaleHandleNeverReachesANewObjectInTheSameSlot) {
    GameObject* a = GameObject::Create("a");
    Ref<GameObject> stale = a;
    Object::DestroyImmediate(a);
    GameObject* b = GameObject::Create("b"); // likely reuses a's slot
    // The check holds whether or not the slot is reused. If it is, the handle must tell the two
    // objects apart by more than the slot.
    EXPECT_FALSE(stale);
    EXPECT_TRUE(Ref<GameObject>(b));
}

TEST_F(Destruction, AnObjectMayDestroyItselfDuringItsOwnUpdate) {
    GameObject* g = GameObject::Create("a");
    g->AddComponent<SelfDestroyer>();
    Ref<GameObject> handle = g;
    // Destroy only queues the object, so Update returns into a component that still exists, and
    // the removal follows before Step returns.
    world.Step(0.02f);
    EXPECT_FALSE(handle);
    EXPECT_EQ(world.componentCount(), 0u);
}

TEST_F(Destruction, DestroyingOneComponentLeavesTheObject) {
    GameObject* g = GameObject::Create("a");
    auto* r = g->AddComponent<Recorder>(&journal, "a");
    journal.clear();
    Object::Destroy(r);
    world.Step(0.02f);
    // Using g directly is fine here, since only the component was queued and its object lives on.
    EXPECT_EQ(g->GetComponent<Recorder>(), nullptr);
    // Unlike in the first test no frame ran before the Destroy, so the component's Start falls
    // into this frame as well, even though it is already marked to go.
    EXPECT_EQ(journal,
              (Lines{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(Destruction, DelayedDestroyWaitsForGameTime) {
    GameObject* g = GameObject::Create("a");
    Ref<GameObject> handle = g;
    // At 0.02 s a frame, 0.5 s is 25 frames. After 24 of them game time is 0.48 s and the object
    // must still be there.
    Object::Destroy(g, 0.5f);
    for (int i = 0; i < 24; ++i) {
        world.Step(0.02f);
    }
    EXPECT_TRUE(handle);
    world.Step(0.02f);
    // Two frames rather than one, because 25 float additions of 0.02 may land just beside 0.5;
    // 0.52 s is clearly past it.
    world.Step(0.02f);
    EXPECT_FALSE(handle);
}

TEST(DeadHandle, DereferencingItLogsTheTypeAndAbortsInEveryBuild) {
    struct Marker : engine::Component {
        int value = 7;
    };
    // The world is built inside the lambda, so it exists only in the child process in which
    // EXPECT_DEATH runs its statement, and the abort leaves the test process untouched.
    const auto deref = [](bool arrow) {
        World world;
        Ref<Marker> handle = GameObject::Create("m")->AddComponent<Marker>();
        Object::DestroyImmediate(handle.get());
        EXPECT_FALSE(handle);
        return arrow ? handle->value : (*handle).value;
    };
    for (const bool arrow : {true, false}) {
        // The pattern leaves room before Marker because the logged type name may carry a prefix
        // for the enclosing scope. Both operators, arrow and star, have to give the same message.
        EXPECT_DEATH(deref(arrow), "A handle to a destroyed .*Marker was dereferenced");
    }
}

// GetComponent keeps its answers per type: every change of the list must show at once.
TEST_F(Destruction, GetComponentSeesEveryAdditionAndEveryGoing) {
    // First and Second can both be found through Base, while Other and Absent cannot, so a lookup
    // by base type is tested apart from one by exact type.
    struct Base : engine::Component {};
    struct First : Base {};
    struct Second : Base {};
    struct Other : engine::Component {};
    struct Absent : engine::Component {};
    struct Watch : engine::Component {
        engine::Component** out = nullptr;
        void OnDestroy() override { *out = gameObject()->GetComponent<Base>(); }
    };
    GameObject* g = GameObject::Create("a");
    // Asked while the list is still empty, so that a remembered "none" has to be dropped when
    // First is added on the next line.
    EXPECT_EQ(g->GetComponent<Base>(), nullptr);
    auto* first = g->AddComponent<First>();
    EXPECT_EQ(g->GetComponent<Base>(), first);
    auto* second = g->AddComponent<Second>();
    EXPECT_EQ(g->GetComponent<Base>(), first); // the first added still comes first
    EXPECT_EQ(g->GetComponent<Second>(), second);
    EXPECT_EQ(g->GetComponent<Other>(), nullptr);

    Object::Destroy(first); // found until it goes at the frame's end
    EXPECT_EQ(g->GetComponent<Base>(), first);
    world.Step(0.02f);
    EXPECT_EQ(g->GetComponent<Base>(), second);
    EXPECT_EQ(g->GetComponent<First>(), nullptr);

    // More types asked than answers kept: each answer is still right.
    auto* other = g->AddComponent<Other>();
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(g->GetComponent<Other>(), other);
        EXPECT_EQ(g->GetComponent<First>(), nullptr);
        EXPECT_EQ(g->GetComponent<Second>(), second);
        EXPECT_EQ(g->GetComponent<Base>(), second);
        // Every component matches this type. With first gone, second is the earliest left, ahead
        // of other.
        EXPECT_EQ(g->GetComponent<engine::Component>(), second);
        EXPECT_EQ(g->GetComponent<Absent>(), nullptr);
    }

    // A component going with its object is no longer found, even by its siblings' hooks.
    engine::Component* seen = other;
    // seen starts out non-null, so the null expected at the end can only come from OnDestroy
    // having run and found no Base.
    g->AddComponent<Watch>()->out = &seen;
    EXPECT_EQ(g->GetComponent<Base>(), second);
    Object::DestroyImmediate(g);
    EXPECT_EQ(seen, nullptr);
}
