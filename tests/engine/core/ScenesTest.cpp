// Build-index scenes: asynchronous additive loads, unloads, objects kept
// across loads, templates and queries over the loaded scenes.
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <latch>
#include <thread>

using engine::GameObject;
using engine::Scene;
using engine::World;

namespace {
// Loads and unloads scenes registered under a build index and checks which objects, scenes and log
// lines result. A registered scene has an optional prepare step, run on a worker, whose payload is
// passed to a build step that creates the objects. Asynchronous requests take effect during a
// later World::Step, so the tests step the world between a request and its checks. The fixture
// loads the boot scene first, so its one Marker object and its scene are part of the counts below.
struct Marker : engine::Component {};

struct Scenes : ::testing::Test {
    World world;
    // Atomic because the prepare step increments it on the worker while the test reads it from its
    // own thread.
    std::atomic<int> prepared{0};
    void SetUp() override {
        // The null prepare step means there is no payload, so this build step leaves its second
        // argument alone.
        world.RegisterBuildScene(0, {"Boot", nullptr, [](Scene&, const std::shared_ptr<void>&) {
                                         GameObject::Create("boot")->AddComponent<Marker>();
                                     }});
        for (int i = 1; i <= 2; ++i) {
            world.RegisterBuildScene(
                i, {"Level" + std::to_string(i),
                    [this, i] {
                        ++prepared;
                        // The payload travels as shared_ptr<void>, which still deletes the int
                        // correctly. The build step has to cast it back to the same type. For i =
                        // 1 it holds 10, which gives the name "level-object-10".
                        return std::static_pointer_cast<void>(std::make_shared<int>(i * 10));
                    },
                    [](Scene& s, const std::shared_ptr<void>& payload) {
                        const int v = *std::static_pointer_cast<int>(payload);
                        GameObject::Create("level-object-" + std::to_string(v))->AddComponent<Marker>();
                    }});
        }
        world.LoadScene(0);
    }
};
} // namespace

TEST_F(Scenes, AnAsynchronousLoadCompletesOnTheNextFrameBesideTheBootScene) {
    auto op = world.LoadSceneAsync(1);
    ASSERT_TRUE(op);
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(world.GetSceneByBuildIndex(1), nullptr);
    world.Step(0.02f);
    EXPECT_TRUE(op->isDone);
    Scene* level = world.GetSceneByBuildIndex(1);
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(level->isLoaded());
    EXPECT_EQ(prepared.load(), 1);
    ASSERT_EQ(level->GetRootGameObjects().size(), 1u);
    EXPECT_EQ(level->GetRootGameObjects()[0]->name(), "level-object-10"); // built from the worker's payload
    EXPECT_NE(world.GetSceneByBuildIndex(0), nullptr);
    EXPECT_EQ(world.FindObjectsOfType<Marker>().size(), 2u);
}

TEST_F(Scenes, ASlowWorkerHoldsTheFrameOnlyWhenLoadsAreDeterministic) {
    struct Ticker : engine::Component {
        int updates = 0;
        void Update() override { ++updates; }
    };
    auto* ticker = GameObject::Create("ticker")->AddComponent<Ticker>();
    for (const bool deterministic : {true, false}) {
        SCOPED_TRACE(deterministic ? "deterministic" : "in the window");
        world.deterministicLoads = deterministic;
        // The prepare step holds this latch by reference, so the worker must be past it before the
        // pass ends. Both branches open it and then wait for the load.
        std::latch gate{1};
        // Registered again in each pass, because the prepare step has to refer to the latch of
        // that pass.
        world.RegisterBuildScene(3,
                                 {"Slow",
                                  [&gate] {
                                      gate.wait();
                                      return std::shared_ptr<void>();
                                  },
                                  [](Scene&, const std::shared_ptr<void>&) { GameObject::Create("slow"); }});
        auto op = world.LoadSceneAsync(3);
        if (deterministic) {
            // The frame after the request waits for the worker.
            std::thread opener([&gate] {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                gate.count_down();
            });
            // Step blocks here until the worker returns, so the latch must be opened from another
            // thread. A count_down placed after this call would never be reached.
            world.Step(0.02f);
            opener.join();
            EXPECT_TRUE(op->isDone);
        } else {
            // Frames run on while the worker is held, then the load completes
            // in the first frame after it is done.
            const int before = ticker->updates;
            for (int i = 0; i < 5; ++i) {
                world.Step(0.02f);
            }
            EXPECT_FALSE(op->isDone);
            EXPECT_EQ(world.GetSceneByBuildIndex(3), nullptr);
            EXPECT_EQ(ticker->updates, before + 5);
            gate.count_down();
            // Opening the latch does not mean the worker has already returned, so frames are
            // stepped until the load is done. The limit of 2000 rounds, each at least 1 ms, makes
            // a stuck load fail the test instead of hanging it.
            for (int i = 0; i < 2000 && !op->isDone; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                world.Step(0.02f);
            }
            EXPECT_TRUE(op->isDone);
        }
        ASSERT_NE(world.GetSceneByBuildIndex(3), nullptr);
        EXPECT_NE(world.Find("slow"), nullptr);
        world.UnloadSceneAsync(3);
        // Carries out the unload, so the next pass finds index 3 free again.
        world.Step(0.02f);
    }
}

TEST_F(Scenes, UnloadingDestroysTheScenesObjectsButKeepsThoseMarkedToStay) {
    world.LoadSceneAsync(1);
    world.Step(0.02f);
    Scene* level = world.GetSceneByBuildIndex(1);
    GameObject* kept = GameObject::Create("kept", level);
    kept->AddComponent<Marker>();
    world.DontDestroyOnLoad(kept);
    // The Ref can be asked after the unload whether the object still exists, which a raw pointer
    // could not tell.
    engine::Ref<GameObject> keptRef = kept;
    auto op = world.UnloadSceneAsync(1);
    world.Step(0.02f);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(world.GetSceneByBuildIndex(1), nullptr);
    EXPECT_TRUE(keptRef);
    EXPECT_EQ(keptRef->scene(), world.dontDestroyScene());
    EXPECT_EQ(world.FindObjectsOfType<Marker>().size(), 2u); // boot + kept
}

TEST_F(Scenes, LoadingTheNextLevelWhileUnloadingThePreviousLeavesOneLevel) {
    world.LoadSceneAsync(1);
    world.Step(0.02f);
    // Both requests are made before a single Step, so the unload and the load have to finish in
    // the same frame.
    world.UnloadSceneAsync(1);
    world.LoadSceneAsync(2);
    world.Step(0.02f);
    EXPECT_EQ(world.GetSceneByBuildIndex(1), nullptr);
    EXPECT_NE(world.GetSceneByBuildIndex(2), nullptr);
    EXPECT_EQ(world.sceneCount(), 2); // boot + level 2
}

TEST_F(Scenes, AnUnknownBuildIndexIsAnErrorNotACrash) {
    engine::LogCapture log;
    EXPECT_EQ(world.LoadSceneAsync(7), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "build index 7"));
}

TEST_F(Scenes, TemplatesAreInstantiatedByResourcePath) {
    world.RegisterTemplate("Pets/PET_1", [] {
        GameObject* g = GameObject::Create("PET_1");
        g->AddComponent<Marker>();
        return g;
    });
    GameObject* parent = GameObject::Create("owner");
    GameObject* pet = world.Instantiate("Pets/PET_1", parent->transform());
    ASSERT_NE(pet, nullptr);
    EXPECT_EQ(pet->transform()->parent(), parent->transform());
    engine::LogCapture log;
    // An unknown path gives null and an error that names the path. The capture starts after the
    // successful call, so it covers this one alone.
    EXPECT_EQ(world.Instantiate("Pets/NOPE"), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Pets/NOPE"));
}

TEST_F(Scenes, FindObjectsOfTypeSkipsInactiveObjectsUnlessAsked) {
    GameObject* hidden = GameObject::Create("hidden");
    hidden->AddComponent<Marker>();
    hidden->SetActive(false);
    // The one found is the boot object. Passing true also brings in the hidden one.
    EXPECT_EQ(world.FindObjectsOfType<Marker>().size(), 1u);
    EXPECT_EQ(world.FindObjectsOfType<Marker>(true).size(), 2u);
}
