// Hooks that destroy or move other objects while the engine is walking its
// lists: the walk must never reach a freed object, and every hook runs once.
#include "Recorder.h"
#include "engine/core/World.h"

#include <functional>
#include <gtest/gtest.h>

using engine::GameObject;
using engine::Object;
using engine::Ref;
using engine::Scene;
using engine::World;
using testing_support::Recorder;

namespace {
using Lines = std::vector<std::string>;

// Runs a caller-given action from one hook.
struct Hook : engine::Component {
    // Set on the component AddComponent returns, so it takes effect only where Awake is held back:
    // during a scene build or on an object that is still inactive.
    std::function<void(Hook&)> onAwake;
    std::function<void(Hook&)> onDisable;
    std::function<void(Hook&)> onDestroy;
    void Awake() override {
        // An action is optional; calling an empty std::function would throw.
        if (onAwake) {
            onAwake(*this);
        }
    }
    void OnDisable() override {
        if (onDisable) {
            onDisable(*this);
        }
    }
    void OnDestroy() override {
        if (onDestroy) {
            onDestroy(*this);
        }
    }
};
} // namespace

TEST(HookReentrancy, AnOnDestroyThatDestroysAnotherRootDuringUnloadOrTeardown) {
    std::vector<std::string> journal;
    // Both ways of ending a scene are covered, as each walks the root objects while a's hook
    // removes one of them.
    for (const bool teardown : {false, true}) {
        SCOPED_TRACE(teardown ? "world teardown" : "scene unload");
        journal.clear();
        {
            // The inner block ends the world before the journal is compared; in the teardown round
            // that is what destroys the objects.
            World world;
            world.RegisterBuildScene(1, {"Level", nullptr, [&](Scene&, const std::shared_ptr<void>&) {
                                             GameObject* a = GameObject::Create("a");
                                             GameObject* b = GameObject::Create("b");
                                             b->AddComponent<Recorder>(&journal, "b");
                                             Ref<GameObject> other = b;
                                             // Holds a handle, not a pointer: if b has gone before
                                             // a, get() gives null and DestroyImmediate does
                                             // nothing.
                                             a->AddComponent<Hook>()->onDestroy = [other](Hook&) {
                                                 Object::DestroyImmediate(other.get());
                                             };
                                         }});
            world.LoadScene(1);
            journal.clear();
            if (!teardown) {
                world.UnloadSceneAsync(1);
                // The unload is only requested above and is carried out in this frame.
                world.Step(0.02f);
                EXPECT_EQ(world.GetSceneByBuildIndex(1), nullptr);
            }
        }
        // Each hook once: b is removed by a's hook, and the walk over the scene's roots must not
        // handle it again.
        EXPECT_EQ(journal, (Lines{"b.OnDisable", "b.OnDestroy"}));
    }
}

TEST(HookReentrancy, AChildThatDestroysItsParentFromOnDestroy) {
    std::vector<std::string> journal; // outlives the world, whose teardown still writes to it
    World world;
    GameObject* parent = GameObject::Create("p");
    parent->AddComponent<Recorder>(&journal, "p");
    GameObject* child = GameObject::Create("c", parent->transform());
    child->AddComponent<Hook>()->onDestroy = [](Hook& h) {
        // The parent is still reachable from within the child's OnDestroy. Destroying it covers
        // its whole subtree, and so meets the child that is already on its way out.
        Object::DestroyImmediate(h.transform()->parent()->gameObject());
    };
    Ref<GameObject> hp = parent;
    Ref<GameObject> hc = child;
    journal.clear();
    Object::DestroyImmediate(child);
    EXPECT_FALSE(hc);
    EXPECT_FALSE(hp);
    EXPECT_EQ(journal, (Lines{"p.OnDisable", "p.OnDestroy"}));
    // A frame after the event, so that a leftover entry for either object would be met by the walk
    // over the components.
    world.Step(0.02f);
}

TEST(HookReentrancy, AnObjectASceneBuildSendsToAnotherSceneStillWakes) {
    // Kept across loads, or made under a parent of a scene already loaded.
    for (const bool kept : {true, false}) {
        SCOPED_TRACE(kept ? "kept across loads" : "under a parent elsewhere");
        std::vector<std::string> journal; // outlives the world, whose teardown still writes to it
        World world;
        // Lives in a scene that exists before the level is loaded, so parenting to it takes the
        // mover out of the scene being built.
        GameObject* canvas = GameObject::Create("canvas", world.CreateScene("Boot"));
        world.RegisterBuildScene(1, {"Level", nullptr, [&](Scene&, const std::shared_ptr<void>&) {
                                         GameObject* mover = GameObject::Create("mover");
                                         mover->AddComponent<Recorder>(&journal, "mover");
                                         if (kept) {
                                             world.DontDestroyOnLoad(mover);
                                         } else {
                                             // Moved after its Recorder was added but before
                                             // anything has woken, so the object leaves the scene
                                             // with its Awake still owed.
                                             mover->transform()->SetParent(canvas->transform());
                                         }
                                         GameObject::Create("local")->AddComponent<Recorder>(&journal,
                                                                                             "local");
                                     }});
        world.LoadScene(1);
        // The scene's own objects wake first, then those it sent elsewhere.
        EXPECT_EQ(journal, (Lines{"local.Awake", "local.OnEnable", "mover.Awake", "mover.OnEnable"}));
        journal.clear();
        // Half a fixed step, so no FixedUpdate runs and Start comes directly before Update
        // instead.
        world.Step(0.01f);
        // The mover is first here although it woke last: the phases follow the order of creation,
        // not the order of waking.
        EXPECT_EQ(journal, (Lines{"mover.Start", "mover.Update", "local.Start", "local.Update",
                                  "mover.LateUpdate", "local.LateUpdate"}));
    }
}

TEST(HookReentrancy, AnAwakeThatDestroysItsOwnObjectWhileTheSceneWakes) {
    std::vector<std::string> journal; // outlives the world, whose teardown still writes to it
    World world;
    world.RegisterBuildScene(1, {"Level", nullptr, [&](Scene&, const std::shared_ptr<void>&) {
                                     GameObject* g = GameObject::Create("g");
                                     // Can be set after AddComponent because nothing wakes until
                                     // the build function has returned.
                                     g->AddComponent<Hook>()->onAwake = [](Hook& h) {
                                         Object::DestroyImmediate(h.gameObject());
                                     };
                                     // Comes after the hook on the same object, so it is still
                                     // asleep when the object goes.
                                     g->AddComponent<Recorder>(&journal, "g");
                                     GameObject::Create("next")->AddComponent<Recorder>(&journal, "next");
                                 }});
    world.LoadScene(1);
    // Nothing of g is logged, not even OnDestroy: its Recorder was never woken and so has nothing
    // to undo. The object next in line must still wake.
    EXPECT_EQ(journal, (Lines{"next.Awake", "next.OnEnable"}));
    EXPECT_EQ(world.Find("g"), nullptr);
}

TEST(HookReentrancy, AnOnDisableThatDestroysASiblingWhileTheParentIsDeactivated) {
    std::vector<std::string> journal; // outlives the world, whose teardown still writes to it
    World world;
    GameObject* parent = GameObject::Create("p");
    GameObject* a = GameObject::Create("a", parent->transform());
    GameObject* b = GameObject::Create("b", parent->transform());
    b->AddComponent<Recorder>(&journal, "b");
    GameObject* c = GameObject::Create("c", parent->transform());
    c->AddComponent<Recorder>(&journal, "c");
    Ref<GameObject> hb = b;
    // Being the first child, a removes b while the parent is still working through its children,
    // with b the next in line.
    a->AddComponent<Hook>()->onDisable = [hb](Hook&) { Object::DestroyImmediate(hb.get()); };
    journal.clear();
    parent->SetActive(false);
    EXPECT_FALSE(hb);
    // b is disabled once, by its destruction and not again by the parent, and c behind it is still
    // reached.
    EXPECT_EQ(journal, (Lines{"b.OnDisable", "b.OnDestroy", "c.OnDisable"}));
}

TEST(HookReentrancy, AnOnDisableThatReactivatesItsObjectLeavesEveryComponentRunning) {
    std::vector<std::string> journal; // outlives the world, whose teardown still writes to it
    World world;
    GameObject* g = GameObject::Create("g");
    bool reactivated = false;
    g->AddComponent<Hook>()->onDisable = [&](Hook& h) {
        if (!reactivated) {
            reactivated = true;
            h.gameObject()->SetActive(true);
        }
    };
    g->AddComponent<Recorder>(&journal, "b");
    // Takes Start out of the way, and leaves 0.01 s waiting towards the next fixed step.
    world.Step(0.01f);
    journal.clear();
    g->SetActive(false);
    // The object was switched on again from inside the call above, and that later wish has to win.
    EXPECT_TRUE(g->activeInHierarchy());
    world.Step(0.01f);
    // No OnDisable or OnEnable for b: the outer deactivation stops once the object is active
    // again. The two frames of 0.01 s add up to one fixed step, hence the single FixedUpdate.
    EXPECT_EQ(journal, (Lines{"b.FixedUpdate", "b.Update", "b.LateUpdate"}));
}

TEST(HookReentrancy, AnUnloadHandlerThatAsksForAnotherUnload) {
    World world;
    for (int i = 1; i <= 2; ++i) {
        world.RegisterBuildScene(i, {"Level" + std::to_string(i), nullptr,
                                     [](Scene&, const std::shared_ptr<void>&) { GameObject::Create("x"); }});
        world.LoadScene(i);
    }
    engine::AsyncOperation second;
    world.sceneUnloaded += [&](Scene* s) {
        if (s->buildIndex() == 1) {
            // Requested while the unload of the first scene is being carried out, so the list of
            // pending unloads grows during its own walk.
            second = world.UnloadSceneAsync(2);
        }
    };
    engine::AsyncOperation first = world.UnloadSceneAsync(1);
    world.Step(0.01f);
    EXPECT_TRUE(first->isDone);
    // Empty unless the handler ran. ASSERT, not EXPECT, because the lines below dereference it.
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->isDone); // asked for this frame: done on the next
    world.Step(0.01f);
    EXPECT_TRUE(second->isDone);
    EXPECT_EQ(world.GetSceneByBuildIndex(2), nullptr);
}

TEST(HookReentrancy, AChildMadeUnderADyingParentGoesWithIt) {
    World world;
    GameObject* parent = GameObject::Create("p");
    GameObject* child = GameObject::Create("c", parent->transform());
    Ref<GameObject> spawned;
    child->AddComponent<Hook>()->onDestroy = [&](Hook& h) {
        // The parent is already being destroyed here and its children are being taken down, so
        // this adds one to a list that is being emptied.
        spawned = GameObject::Create("fx", h.transform()->parent());
    };
    Object::DestroyImmediate(parent);
    // Shows that an object really was made: a handle that was never set would also read as missing
    // in the check below.
    ASSERT_TRUE(spawned.instanceId().generation != 0);
    EXPECT_FALSE(spawned); // never left behind with its parent gone
    // Runs a frame so that anything left of the spawned object in the world's lists would be
    // visited.
    world.Step(0.02f);
}

TEST(HookReentrancy, AComponentThatRemovesItselfInAwakeLeavesItsSiblingsToWake) {
    // A second copy of a one-per-object component takes itself out in Awake.
    auto addPair = [](GameObject* g, std::vector<std::string>* journal) {
        // Added ahead of the Recorder, so its removal shifts the list of components just before
        // the Recorder's turn to wake.
        g->AddComponent<Hook>()->onAwake = [](Hook& h) { Object::DestroyImmediate(&h); };
        g->AddComponent<Recorder>(journal, "r");
    };
    for (const bool inBuild : {true, false}) {
        SCOPED_TRACE(inBuild ? "scene build" : "first activation");
        std::vector<std::string> journal; // outlives the world, whose teardown still writes to it
        World world;
        if (inBuild) {
            world.RegisterBuildScene(1, {"Level", nullptr, [&](Scene&, const std::shared_ptr<void>&) {
                                             addPair(GameObject::Create("g"), &journal);
                                         }});
            world.LoadScene(1);
        } else {
            // Starts inactive, which holds Awake back until both components are on. The cast picks
            // the overload that takes a scene over the one that takes a parent transform.
            GameObject* g = GameObject::Create("g", static_cast<Scene*>(nullptr), false);
            addPair(g, &journal);
            g->SetActive(true);
        }
        // The same result on both paths: the sibling wakes exactly once, neither skipped nor woken
        // again.
        EXPECT_EQ(journal, (Lines{"r.Awake", "r.OnEnable"}));
    }
}

TEST(HookReentrancy, ARemovedComponentWhoseOnDestroyDestroysItsObject) {
    std::vector<std::string> journal; // outlives the world, whose teardown still writes to it
    World world;
    GameObject* g = GameObject::Create("g");
    auto* hook = g->AddComponent<Hook>();
    // The object is destroyed from within the removal of one of its own components, so that
    // removal must not touch the object once the hook returns.
    hook->onDestroy = [](Hook& h) { Object::DestroyImmediate(h.gameObject()); };
    g->AddComponent<Recorder>(&journal, "r");
    Ref<GameObject> hg = g;
    journal.clear();
    Object::DestroyImmediate(hook);
    EXPECT_FALSE(hg);
    // The Recorder was not the one being removed; it goes down with the object, and gets each hook
    // once.
    EXPECT_EQ(journal, (Lines{"r.OnDisable", "r.OnDestroy"}));
}

TEST(HookReentrancy, AnObjectMovedOutOfADyingParentByAHookStaysDown) {
    std::vector<std::string> journal; // outlives the world, whose teardown still writes to it
    World world;
    GameObject* parent = GameObject::Create("p");
    GameObject* child = GameObject::Create("c", parent->transform());
    child->AddComponent<Recorder>(&journal, "c");
    // Makes the child a root halfway through its parent's destruction, so it is no longer among
    // the children the parent still has to take down.
    child->AddComponent<Hook>()->onDisable = [](Hook& h) { h.transform()->SetParent(nullptr); };
    Ref<GameObject> hc = child;
    journal.clear();
    Object::DestroyImmediate(parent);
    // Leaving the parent does not save the child: its destruction had begun, and it is completed
    // from wherever it stands.
    EXPECT_FALSE(hc);
    // One pair of hooks only, so the move has neither enabled the Recorder again nor taken it down
    // twice.
    EXPECT_EQ(journal, (Lines{"c.OnDisable", "c.OnDestroy"}));
}
