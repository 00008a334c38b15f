// The 2D track player the suspicion mark drives.
#include "engine/animation/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Plays a named animation on a track of an object's SkeletonAnimation, steps the world until it
// completes, and checks how the object's scale follows it. The state has to be created by
// Initialize before a track can be used.
TEST(SkeletonAnimationTest, PlaysNamedAnimationsOnTracksAndSettlesAtRest) {
    World world;
    GameObject* mark = GameObject::Create("mark", static_cast<Scene*>(nullptr), /*active=*/false);
    // A scale other than 1 shows that the animation works relative to the built scale.
    mark->transform()->SetLocalScale({2, 2, 2});
    auto* anim = mark->AddComponent<SkeletonAnimation>();
    EXPECT_EQ(anim->animationState(), nullptr) << "no state before the object first wakes";
    anim->Initialize(false);
    ASSERT_NE(anim->animationState(), nullptr);
    mark->SetActive(true);

    TrackEntry* entry = anim->animationState()->SetAnimation(0, "appear", false);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(anim->animationState()->GetCurrent(0)->animation, "appear");
    world.Step(0.02f);
    EXPECT_LT(mark->transform()->localScale().x, 2.0f) << "pops in from small";
    // With the step above this makes 0.62 s, enough for "appear" to finish.
    for (int i = 0; i < 30; ++i) {
        world.Step(0.02f);
    }
    EXPECT_TRUE(anim->animationState()->GetCurrent(0)->IsComplete());
    EXPECT_NEAR(mark->transform()->localScale().x, 2.0f, 1e-4f) << "ends at the scale it was built with";

    anim->animationState()->SetAnimation(0, "appear", false);
    // Starts are counted, so replaying a finished animation adds one.
    EXPECT_EQ(anim->animationState()->StartCount("appear"), 2);

    LogCapture log;
    // A failed start returns null and leaves its track empty.
    EXPECT_EQ(anim->animationState()->SetAnimation(1, "vanish", false), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Animation not found: vanish"));
    EXPECT_EQ(anim->animationState()->GetCurrent(1), nullptr);
}

} // namespace
} // namespace engine
