// Hook order and activation rules of objects and components.
#include "Recorder.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

using engine::GameObject;
using engine::World;
using testing_support::Recorder;

namespace {
// Drives objects and components through creation, activation changes and World::Step, then
// compares the hooks they received, in exact order. Add gives each Recorder a pointer to the
// shared journal, and its hooks append lines such as "a.Awake". Take hands those lines over and
// leaves the journal empty, so a check sees just what happened since the previous Take. A bare
// Take() drops setup lines that the test is not about.
struct Lifecycle : ::testing::Test {
    std::vector<std::string> journal; // outlives the world, which writes to it as it goes
    World world;
    Recorder* Add(GameObject* g, const std::string& tag) { return g->AddComponent<Recorder>(&journal, tag); }
    std::vector<std::string> Take() { return std::exchange(journal, {}); }
};
using Lines = std::vector<std::string>;
} // namespace

TEST_F(Lifecycle, AwakeAndOnEnableRunAtOnceForAnActiveObjectStartBeforeTheFirstUpdate) {
    GameObject* g = GameObject::Create("a");
    Add(g, "a");
    EXPECT_EQ(Take(), (Lines{"a.Awake", "a.OnEnable"}));
    world.Step(0.02f);
    EXPECT_EQ(Take(), (Lines{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
    world.Step(0.02f);
    EXPECT_EQ(Take(), (Lines{"a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(Lifecycle, AnObjectCreatedInactiveAwakesAtItsFirstActivationOnly) {
    GameObject* g = GameObject::Create("a", static_cast<engine::Scene*>(nullptr), false);
    Add(g, "a");
    world.Step(0.02f);
    EXPECT_TRUE(Take().empty());
    g->SetActive(true);
    EXPECT_EQ(Take(), (Lines{"a.Awake", "a.OnEnable"}));
    // The second activation must not add a.Awake: that hook was spent at the first one, so the off
    // and on pair leaves just OnDisable and OnEnable.
    g->SetActive(false);
    g->SetActive(true);
    EXPECT_EQ(Take(), (Lines{"a.OnDisable", "a.OnEnable"}));
}

TEST_F(Lifecycle, HierarchyChangesReachChildrenParentFirst) {
    GameObject* parent = GameObject::Create("p");
    GameObject* child = GameObject::Create("c", parent->transform());
    Add(parent, "p");
    Add(child, "c");
    Take();
    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    EXPECT_EQ(Take(), (Lines{"p.OnDisable", "c.OnDisable"}));
    child->SetActive(false);
    parent->SetActive(true);
    EXPECT_EQ(Take(), (Lines{"p.OnEnable"})); // the child stays off by its own flag
    child->SetActive(true);
    EXPECT_EQ(Take(), (Lines{"c.OnEnable"}));
}

TEST_F(Lifecycle, DisablingAComponentStopsItsUpdatesAndRunsOnDisable) {
    GameObject* g = GameObject::Create("a");
    Recorder* r = Add(g, "a");
    world.Step(0.02f);
    Take();
    r->SetEnabled(false);
    // This frame must add nothing. A hook that still ran would show up after a.OnDisable in the
    // list below.
    world.Step(0.02f);
    EXPECT_EQ(Take(), (Lines{"a.OnDisable"}));
    r->SetEnabled(true);
    EXPECT_EQ(Take(), (Lines{"a.OnEnable"}));
}

TEST_F(Lifecycle, ComponentsRunInCreationOrderWithinEachPhase) {
    GameObject* first = GameObject::Create("1");
    GameObject* second = GameObject::Create("2");
    Add(second, "b"); // created first though on the second object
    Add(first, "a");
    Take();
    world.Step(0.02f);
    // Start is not a pass of its own. It comes right before a component's first FixedUpdate, so b
    // has already had its FixedUpdate when a starts. Update and LateUpdate then each go through
    // both components.
    EXPECT_EQ(Take(), (Lines{"b.Start", "b.FixedUpdate", "a.Start", "a.FixedUpdate", "b.Update", "a.Update",
                             "b.LateUpdate", "a.LateUpdate"}));
}

TEST_F(Lifecycle, AComponentWhoseObjectIsDisabledBeforeItsFirstFrameStartsOnlyWhenItFirstRuns) {
    GameObject* g = GameObject::Create("a");
    Add(g, "a");
    g->SetActive(false);
    world.Step(0.02f);
    // Drops the lines from creation and from the frame stepped while inactive. That frame must not
    // use up Start, which is still expected after the next activation.
    Take();
    g->SetActive(true);
    world.Step(0.02f);
    EXPECT_EQ(Take(), (Lines{"a.OnEnable", "a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(Lifecycle, ObjectsOfABuiltSceneWakeTogetherOnceTheSceneIsComplete) {
    // A component that looks for a sibling added after it must find it in Awake.
    struct Finder : engine::Component {
        bool found = false;
        // Runs the lookup inside Awake itself. If Awake ran at once in AddComponent, as it does on
        // an active object outside a scene build, the Recorder would not be there yet and found
        // would stay false.
        void Awake() override { found = gameObject()->GetComponent<Recorder>() != nullptr; }
    };
    Finder* finder = nullptr;
    world.RegisterBuildScene(1, {"Level", nullptr, [&](engine::Scene&, const std::shared_ptr<void>&) {
                                     GameObject* g = GameObject::Create("x");
                                     finder = g->AddComponent<Finder>();
                                     Add(g, "x");
                                 }});
    world.LoadScene(1);
    ASSERT_NE(finder, nullptr);
    EXPECT_TRUE(finder->found);
    EXPECT_EQ(Take(), (Lines{"x.Awake", "x.OnEnable"}));
}
