// The effect pool by template path and the single-instance base: what is
// handed out again, what is queued once, what is destroyed, and how the one
// instance is found or made in each world.
#include "game/flow/SimplePool.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/flow/Singleton.h"

#include <gtest/gtest.h>
#include <string>

using engine::GameObject;
using engine::Quaternion;
using engine::Ref;
using engine::Vector3;

namespace {

// The same text names the template in the world and the pool in SimplePool, so registering,
// spawning and counting must all use it unchanged.
constexpr const char* kSmoke = "Fx/Smoke";

// An empty marker, so that the typed Spawn can be compared with the component found on a known
// copy.
class SmokeFx : public engine::Component {};

// Templates belong to a World, so a test calls this after building its world and before the first
// Spawn or Prewarm. The factory adds only SmokeFx, so a PoolMember found on a spawned copy was put
// there by the pool.
void RegisterSmoke(engine::World& world) {
    world.RegisterTemplate(kSmoke, [] {
        GameObject* g = GameObject::Create("Smoke(Clone)");
        g->AddComponent<SmokeFx>();
        return g;
    });
}

} // namespace

TEST(SimplePool, CountsIdleCopiesQueuesEachOnceAndHandsOutTheLongestIdle) {
    engine::World world;
    RegisterSmoke(world);
    // Counting a path that was never spawned answers 0.
    EXPECT_EQ(SimplePool::GetStackCount(kSmoke), 0);

    GameObject* a = SimplePool::Spawn(kSmoke);
    GameObject* b = SimplePool::Spawn(kSmoke);
    GameObject* c = SimplePool::Spawn(kSmoke);
    ASSERT_TRUE(a && b && c);
    EXPECT_TRUE(a != b && b != c && a != c);
    EXPECT_NE(a->GetComponent<SimplePool::PoolMember>(), nullptr);
    EXPECT_TRUE(a->activeSelf());

    SimplePool::Despawn(a);
    SimplePool::Despawn(b);
    EXPECT_EQ(SimplePool::GetStackCount(kSmoke), 2);
    EXPECT_FALSE(a->activeSelf());

    SimplePool::Despawn(a); // already idle: not queued again
    // Switching it on directly bypasses the pool, so a is active and queued at the same time. The
    // next Despawn must switch it off again yet leave the count at 2, because a second entry would
    // let two later spawns hand out one object.
    a->SetActive(true);     // woken by something else while queued
    SimplePool::Despawn(a);
    EXPECT_EQ(SimplePool::GetStackCount(kSmoke), 2);
    EXPECT_FALSE(a->activeSelf());

    const Vector3 at(1.0f, 2.0f, 3.0f);
    const Quaternion turned = Quaternion::Euler(0.0f, 90.0f, 0.0f);
    // a was queued before b, and its repeated despawns did not move it to the back, so it comes
    // out first. The last argument, false, leaves it inactive, but position and rotation are still
    // applied.
    EXPECT_EQ(SimplePool::Spawn(kSmoke, at, turned, false), a);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_FLOAT_EQ(a->transform()->position().z, 3.0f);
    EXPECT_FLOAT_EQ(Quaternion::Angle(a->transform()->rotation(), turned), 0.0f);
    // The typed form returns the component of the copy instead of the object. It takes the last
    // queued copy, b, and activates it as no flag says otherwise.
    EXPECT_EQ(SimplePool::Spawn<SmokeFx>(kSmoke, Vector3(), Quaternion::identity()),
              b->GetComponent<SmokeFx>());
    EXPECT_TRUE(b->activeSelf());
    EXPECT_EQ(SimplePool::GetStackCount(kSmoke), 0);

    // One spawned inactive still goes back to its pool.
    SimplePool::Despawn(a);
    // a has stayed inactive since it was handed out, so the pool cannot take an inactive object
    // for one already queued: the count goes from 0 to 1.
    EXPECT_EQ(SimplePool::GetStackCount(kSmoke), 1);
    EXPECT_EQ(SimplePool::Spawn(kSmoke), a);
}

TEST(SimplePool, PrewarmingMakesIdleCopiesThatSpawnsHandOutBeforeMakingMore) {
    engine::World world;
    RegisterSmoke(world);
    SimplePool::Prewarm(kSmoke, 3);
    EXPECT_EQ(SimplePool::GetStackCount(kSmoke), 3);
    // The number is a level to reach, not an amount to add: with 3 idle, asking for 2 leaves 3 and
    // not 5.
    SimplePool::Prewarm(kSmoke, 2); // already enough
    EXPECT_EQ(SimplePool::GetStackCount(kSmoke), 3);
    // Taken after prewarming, so the three idle copies are already in the figure. Three spawns
    // leave it unchanged, and the fourth finds the queue empty and raises it by one.
    const size_t objects = world.GetActiveScene()->objectCount();
    GameObject* a = SimplePool::Spawn(kSmoke);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->activeSelf());
    SimplePool::Spawn(kSmoke);
    SimplePool::Spawn(kSmoke);
    EXPECT_EQ(world.GetActiveScene()->objectCount(), objects);
    EXPECT_EQ(SimplePool::GetStackCount(kSmoke), 0);
    SimplePool::Spawn(kSmoke);
    EXPECT_EQ(world.GetActiveScene()->objectCount(), objects + 1);
    SimplePool::Prewarm("Fx/None", 2); // no such template: nothing made, nothing pooled
    EXPECT_EQ(SimplePool::GetStackCount("Fx/None"), 0);
}

TEST(SimplePool, SkipsCopiesDestroyedWhileIdleAndDestroysWhatNoPoolMade) {
    engine::World world;
    RegisterSmoke(world);
    GameObject* a = SimplePool::Spawn(kSmoke);
    GameObject* b = SimplePool::Spawn(kSmoke);
    SimplePool::Despawn(a);
    SimplePool::Despawn(b);
    // This takes effect at once, while the pool still has an entry for a. The count drops from 2
    // to 1, so dead entries are not counted.
    engine::Object::DestroyImmediate(a);
    EXPECT_EQ(SimplePool::GetStackCount(kSmoke), 1);
    // The dead entry of a was queued ahead of b, so Spawn has to pass over it to reach a live
    // copy.
    EXPECT_EQ(SimplePool::Spawn(kSmoke), b);
    GameObject* fresh = SimplePool::Spawn(kSmoke); // the queue is empty: a new copy
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh->GetComponent<SimplePool::PoolMember>(), nullptr);

    // A Ref turns false once its object is destroyed, which makes the final check possible; a raw
    // pointer would dangle.
    Ref<GameObject> stranger = GameObject::Create("Stranger");
    // Made without the pool, so there is no queue to put it in and Despawn destroys it.
    SimplePool::Despawn(stranger.get());
    SimplePool::Despawn(nullptr);
    world.Step(0.016f);
    EXPECT_FALSE(stranger);
}

TEST(SimplePool, AnUnknownTemplateGivesNoneWithAnError) {
    engine::World world;
    engine::LogCapture log;
    EXPECT_EQ(SimplePool::Spawn("Fx/Missing"), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Fx/Missing"));
    EXPECT_EQ(SimplePool::GetStackCount("Fx/Missing"), 0);
}

TEST(SimplePool, ClearingATypeDestroysItsIdleCopiesAndClearingAllForgetsThePools) {
    engine::World world;
    RegisterSmoke(world);
    world.RegisterTemplate("Fx/Spark", [] { return GameObject::Create("Spark"); });
    {
        // Registering a template creates no pool. Nothing has been spawned in this world yet, so
        // clearing only logs.
        engine::LogCapture log;
        SimplePool::ClearAllPoolType(kSmoke);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "pool null"));
    }
    Ref<GameObject> idle = SimplePool::Spawn(kSmoke);
    Ref<GameObject> busy = SimplePool::Spawn(kSmoke);
    SimplePool::Despawn(idle.get());
    {
        // The smoke pool exists by now but this path was never spawned, which takes a different
        // branch with its own message.
        engine::LogCapture log;
        SimplePool::ClearAllPoolType("Fx/Spark");
        EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "not ct,eturn"));
    }
    // Only the queued copy is destroyed. The one still handed out is not touched and stays with
    // its user.
    SimplePool::ClearAllPoolType(kSmoke);
    world.Step(0.016f);
    EXPECT_FALSE(idle);
    ASSERT_TRUE(busy);
    EXPECT_EQ(SimplePool::GetStackCount(kSmoke), 0);

    // A copy whose pool is gone is destroyed when handed back, not kept for nothing.
    Ref<GameObject> spark = SimplePool::Spawn("Fx/Spark");
    // Unlike clearing by type, this drops only the bookkeeping. spark and busy are both still out,
    // and with no pool to rejoin each is destroyed on its Despawn.
    SimplePool::ClearPool();
    EXPECT_TRUE(spark) << "forgetting pools destroys no copy";
    SimplePool::Despawn(spark.get());
    SimplePool::Despawn(busy.get());
    world.Step(0.016f);
    EXPECT_FALSE(spark);
    EXPECT_FALSE(busy);
}

TEST(SimplePool, EachWorldHasItsOwnPools) {
    {
        // This world ends with its block, leaving one idle copy behind. If pools outlived their
        // world, the count below would be 1 and Spawn could hand out an object that no longer
        // exists.
        engine::World world;
        RegisterSmoke(world);
        SimplePool::Despawn(SimplePool::Spawn(kSmoke));
        EXPECT_EQ(SimplePool::GetStackCount(kSmoke), 1);
    }
    engine::World world;
    RegisterSmoke(world);
    EXPECT_EQ(SimplePool::GetStackCount(kSmoke), 0);
    EXPECT_NE(SimplePool::Spawn(kSmoke), nullptr);
}

namespace {

class Jukebox : public Singleton<Jukebox> {
public:
    // The path must match the one in RegisterJukebox, or Instance finds no template to copy.
    static constexpr SingletonAttribute kSingleton{"Audio/Jukebox", true};
    int wakes = 0;

protected:
    // Runs for the copy that takes the place and not for a rejected one, so wakes tells the two
    // apart.
    void OnAwake() override { ++wakes; }
};

/// No attribute: only an existing object can be the instance.
class Scoreboard : public Singleton<Scoreboard> {};

void RegisterJukebox(engine::World& world) {
    world.RegisterTemplate("Audio/Jukebox", [] {
        GameObject* g = GameObject::Create("Jukebox(Clone)");
        g->AddComponent<Jukebox>();
        return g;
    });
}

} // namespace

TEST(Singleton, WithNoObjectMakesExactlyOneCopyOfTheTemplateNamedAfterTheType) {
    engine::World world;
    RegisterJukebox(world);
    // Asking whether there is an instance does not make one; Instance does.
    EXPECT_FALSE(Jukebox::Instantiated());
    Jukebox* first = Jukebox::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Jukebox::Instance(), first);
    EXPECT_TRUE(Jukebox::Instantiated());
    EXPECT_EQ(engine::FindObjectsOfType<Jukebox>(true).size(), 1u);
    // The factory names its object "Jukebox(Clone)", so this name shows that the singleton renamed
    // it.
    EXPECT_EQ(first->gameObject()->name(), "Jukebox");
    EXPECT_EQ(first->gameObject()->scene(), world.dontDestroyScene());
    EXPECT_EQ(first->wakes, 1);
}

TEST(Singleton, TheFirstExistingObjectWinsAndOtherCopiesGo) {
    engine::World world;
    RegisterJukebox(world);
    // Two copies in one scene build: both wake only when the scene is complete.
    world.RegisterBuildScene(1, {"Level", nullptr, [](engine::Scene& scene, std::shared_ptr<void>) {
                                     GameObject::Create("A", &scene)->AddComponent<Jukebox>();
                                     GameObject::Create("B", &scene)->AddComponent<Jukebox>();
                                 }});
    world.LoadScene(1);
    world.Step(0.016f);
    auto alive = engine::FindObjectsOfType<Jukebox>(true);
    ASSERT_EQ(alive.size(), 1u) << "the later copy destroys itself on waking";
    EXPECT_EQ(alive[0]->gameObject()->name(), "A");
    EXPECT_EQ(Jukebox::Instance(), alive[0]);
    EXPECT_EQ(alive[0]->wakes, 1);

    // A copy that wakes while another holds the place destroys itself, even
    // with the stored instance cleared.
    Jukebox::SetInstance(nullptr);
    EXPECT_FALSE(Jukebox::Instantiated());
    Ref<GameObject> late = GameObject::Create("C");
    // The object is active, so the component wakes inside this call and the check for duplicates
    // has run before the next line.
    late->AddComponent<Jukebox>();
    // The copy is marked here but exists until the next Step, so its component can still be read.
    EXPECT_TRUE(late->GetComponent<Jukebox>()->IsDestroy());
    EXPECT_EQ(late->GetComponent<Jukebox>()->wakes, 0);
    // late is still waiting to be destroyed at this point, so the search must pass over it and
    // settle on the older copy.
    EXPECT_EQ(Jukebox::Instance(), alive[0]);
    world.Step(0.016f);
    EXPECT_FALSE(late);
    EXPECT_EQ(engine::FindObjectsOfType<Jukebox>(true).size(), 1u);
}

TEST(Singleton, ResolvingAmongCopiesNotYetAwakeKeepsTheFirstAndDestroysTheRestAtOnce) {
    engine::World world;
    Scoreboard* resolved = nullptr;
    size_t countAfterResolve = 0;
    world.RegisterBuildScene(1, {"Level", nullptr, [&](engine::Scene& scene, std::shared_ptr<void>) {
                                     GameObject::Create("A", &scene)->AddComponent<Scoreboard>();
                                     GameObject::Create("B", &scene)->AddComponent<Scoreboard>();
                                     // Neither copy has woken during the build, so the search
                                     // itself has to choose. It keeps A, which was added first,
                                     // and removes B before returning, as the count taken on the
                                     // next line shows.
                                     resolved = Scoreboard::Instance();
                                     countAfterResolve = engine::FindObjectsOfType<Scoreboard>(true).size();
                                 }});
    world.LoadScene(1);
    ASSERT_NE(resolved, nullptr);
    EXPECT_EQ(resolved->gameObject()->name(), "A");
    EXPECT_EQ(countAfterResolve, 1u);
    EXPECT_EQ(Scoreboard::Instance(), resolved);
}

TEST(Singleton, NothingToFindAndNoTemplateGivesNoneAndRemembersNothing) {
    engine::World world;
    EXPECT_EQ(Scoreboard::Instance(), nullptr);
    {
        engine::LogCapture log;
        // The template is not registered in this test, so the path of the attribute leads nowhere:
        // an error naming it is logged and the answer is null.
        EXPECT_EQ(Jukebox::Instance(), nullptr);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Audio/Jukebox"));
    }
    EXPECT_FALSE(Scoreboard::Instantiated());
    // The failed search above was not remembered, so an object made later is still found.
    Scoreboard* made = GameObject::Create("Board")->AddComponent<Scoreboard>();
    EXPECT_EQ(Scoreboard::Instance(), made);
    EXPECT_EQ(made->gameObject()->scene(), world.GetActiveScene()) << "no attribute: not kept across loads";
}

TEST(Singleton, ADestroyedInstanceIsResolvedAgainAndEachWorldHasItsOwn) {
    {
        engine::World world;
        RegisterJukebox(world);
        Jukebox* first = Jukebox::Instance();
        // first dangles from here on. The stored instance must notice the loss, or Instance would
        // return a dead pointer.
        engine::Object::DestroyImmediate(first->gameObject());
        EXPECT_FALSE(Jukebox::Instantiated());
        Jukebox* second = Jukebox::Instance();
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(engine::FindObjectsOfType<Jukebox>(true).size(), 1u);
    }
    engine::World world;
    // The earlier world still held a Jukebox when it ended, and none of that carries over.
    EXPECT_FALSE(Jukebox::Instantiated());
    RegisterJukebox(world);
    ASSERT_NE(Jukebox::Instance(), nullptr);
    EXPECT_EQ(engine::FindObjectsOfType<Jukebox>(true).size(), 1u);
}
