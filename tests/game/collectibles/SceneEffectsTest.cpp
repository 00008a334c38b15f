// Scene effects: texture scrolling from the material's own start, pooled
// effects going back after their time on every use, and the spin rate.
#include "game/collectibles/SceneEffects.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/flow/SimplePool.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace {

constexpr float kFrame = 0.02f;

// Rounds to the nearest whole frame, because a quotient such as 0.6 / 0.02 can come out just under
// 30 in floats and the cast alone would drop a frame. 1.4 s gives 70 steps.
void Advance(engine::World& world, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) {
        world.Step(kFrame);
    }
}

} // namespace

// The expected offset is start plus speed times 2 s: 0.25 + 0.1 * 2 = 0.45 and 0.5 - 0.2 * 2 =
// 0.1. The last case ends at 2, so the offset is not wrapped into 0..1.
TEST(SceneEffects, ScrollingStartsFromTheMaterialsOffsetAndLeavesSharedCopiesStill) {
    struct Case {
        Vector2 start, speed, after2s;
    };
    for (const Case k : {Case{{0.25f, 0.5f}, {0, 0}, {0.25f, 0.5f}},
                         Case{{0.25f, 0.5f}, {0.1f, -0.2f}, {0.45f, 0.1f}}, Case{{0, 0}, {1, 0}, {2, 0}}}) {
        engine::World world;
        auto shared = std::make_shared<engine::Material>();
        shared->mainTextureOffset = k.start;
        GameObject* a = GameObject::Create("Scrolling");
        auto* r = a->AddComponent<engine::MeshRenderer>(shared);
        auto* scroll = a->AddComponent<AutoScrollUV>();
        scroll->scrollSpeed = k.speed;
        GameObject::Create("SameMaterial")->AddComponent<engine::MeshRenderer>(shared);
        Advance(world, 2.0f);
        // Read through the renderer, since scrolling has to give it a material of its own; the
        // shared one, which the second object also uses, must keep its start value.
        const Vector2 now = r->sharedMaterial(0)->mainTextureOffset;
        EXPECT_NEAR(now.x, k.after2s.x, 1e-3f);
        EXPECT_NEAR(now.y, k.after2s.y, 1e-3f);
        EXPECT_FLOAT_EQ(shared->mainTextureOffset.x, k.start.x);
        EXPECT_FLOAT_EQ(shared->mainTextureOffset.y, k.start.y);
    }
}

TEST(SceneEffects, APooledEffectGoesBackAfterItsTimeEachTimeItIsTaken) {
    for (const float time : {1.5f, 0.4f}) {
        engine::World world;
        world.RegisterTemplate("Fx/Test", [time] {
            GameObject* g = GameObject::Create("Fx");
            g->SetActive(false); // set up before its first enabling
            g->AddComponent<AutoDestructor>()->timeDestroy = time;
            return g;
        });
        GameObject* fx = SimplePool::Spawn("Fx/Test");
        // With a time of 1.5 s, a round checks at 1.4 s and at 1.6 s, on either side of the
        // return. The idle second must not count towards the next use, which begins at the Spawn
        // closing the round.
        for (int use = 0; use < 3; ++use) {
            Advance(world, time - 0.1f);
            EXPECT_TRUE(fx->activeSelf()) << time << " " << use;
            Advance(world, 0.2f);
            EXPECT_FALSE(fx->activeSelf()) << time << " " << use;
            EXPECT_EQ(SimplePool::GetStackCount("Fx/Test"), 1);
            Advance(world, 1.0f);
            ASSERT_EQ(SimplePool::Spawn("Fx/Test"), fx); // the same copy, scheduled anew
        }
    }
}

TEST(SceneEffects, AnEffectSentBackEarlyIsNotSentBackAgainWhenReused) {
    engine::World world;
    world.RegisterTemplate("Fx/Test", [] {
        GameObject* g = GameObject::Create("Fx");
        g->AddComponent<AutoDestructor>();
        return g;
    });
    GameObject* fx = SimplePool::Spawn("Fx/Test");
    Advance(world, 1.0f);
    SimplePool::Despawn(fx);
    ASSERT_EQ(SimplePool::Spawn("Fx/Test"), fx);
    // The default time lies between 1 s and 1.6 s, so a schedule left over from the first enabling
    // would fire during this step and hide the copy too early.
    Advance(world, 1.0f); // 2 s after the first enabling, 1 s after the second
    EXPECT_TRUE(fx->activeSelf());
    Advance(world, 0.6f);
    EXPECT_FALSE(fx->activeSelf());
}

TEST(SceneEffects, AnEffectNotForThePoolIsDestroyed) {
    engine::World world;
    GameObject* fx = GameObject::Create("Fx");
    fx->SetActive(false);
    auto* d = fx->AddComponent<AutoDestructor>();
    d->isPutToPool = false;
    d->timeDestroy = 0.5f;
    fx->SetActive(true);
    // A Ref tests false once its object is destroyed, whereas the raw fx pointer would dangle.
    const engine::Ref<GameObject> ref = fx;
    Advance(world, 0.6f);
    EXPECT_FALSE(ref);
}

TEST(SceneEffects, TheDefaultSpinnerTurnsOnceAboutItsVerticalAxisEveryThreeSeconds) {
    engine::World world;
    GameObject* g = GameObject::Create("Spinning");
    g->AddComponent<Spinner>();
    // One turn in 3 s is 120 degrees per second, so 0.8 s gives 96.
    Advance(world, 0.8f);
    EXPECT_NEAR(g->transform()->eulerAngles().y, 96.0f, 0.1f);
    Advance(world, 2.2f);
    // After 3 s the angle may read near 0 or near 360, so the heading is compared instead.
    const Vector3 forward = g->transform()->forward();
    EXPECT_NEAR(forward.z, 1.0f, 1e-3f);
    EXPECT_NEAR(forward.x, 0.0f, 1e-2f);
}
