// The capsule mover: sliding along walls, stopping in corners, never passing
// through thin walls, standing on floors.
#include "PhysicsScene.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

#include <gtest/gtest.h>
#include <vector>

using namespace engine;
using physics_test::Box;

namespace {

CharacterController* Mover(Vector3 feet) {
    auto* go = GameObject::Create("player");
    go->layer = Layers::Character;
    go->transform()->SetPosition(feet);
    auto* cc = go->AddComponent<CharacterController>();
    cc->radius = 0.5f;
    cc->height = 2.0f;
    cc->center = {0, 1, 0};
    cc->skinWidth = 0.05f;
    return cc;
}

struct Wall {
    Vector3 center;
    Vector3 size;
    float yaw;
};

} // namespace

TEST(CharacterController, MovesSlideAndStopAsWallsAllow) {
    // The mover starts with its feet at the origin, 0.1 m above a floor (top at y = -0.1).
    const Wall eastWall{{1.5f, 1, 0}, {0.2f, 2, 10}, 0};  // inner face at x = 1.4
    const Wall northWall{{0, 1, 1.5f}, {10, 2, 0.2f}, 0}; // inner face at z = 1.4
    const Wall thinWall{{0, 1, 3}, {10, 2, 0.02f}, 0};    // 2 cm thick, inner face at z = 2.99
    const Wall turnedWall{{2, 1, 0}, {0.2f, 2, 10}, 45};  // a diagonal wall, face normal (-1, 0, 1)/sqrt2
    struct Case {
        const char* name;
        std::vector<Wall> walls;
        Vector3 motion;
        Vector3 expectedFeet;
        float tolerance;
        CollisionFlags touched;
    };
    const float stopX = 1.4f - 0.5f - 0.05f; // face - radius - skin
    const Case cases[] = {
        {"free motion goes all the way", {}, {3, 0, 2}, {3, 0, 2}, 1e-4f, CollisionFlags::None},
        {"a wall stops the motion into it",
         {eastWall},
         {2, 0, 0},
         {stopX, 0, 0},
         5e-3f,
         CollisionFlags::Sides},
        {"a wall keeps the motion along it",
         {eastWall},
         {2, 0, 1},
         {stopX, 0, 1},
         5e-3f,
         CollisionFlags::Sides},
        {"a corner stops the motion",
         {eastWall, northWall},
         {3, 0, 3},
         {stopX, 0, stopX},
         5e-3f,
         CollisionFlags::Sides},
        {"a thin wall holds at high speed",
         {thinWall},
         {0, 0, 60},
         {0, 0, 2.99f - 0.55f},
         5e-3f,
         CollisionFlags::Sides},
        {"a turned wall deflects along its face",
         {turnedWall},
         {4, 0, 0},
         {0, 0, 0},
         -1.0f,
         CollisionFlags::Sides},
        {"a floor stops a fall skinWidth above it",
         {},
         {0, -3, 0},
         {0, -0.05f, 0},
         5e-3f,
         CollisionFlags::Below},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        Box("floor", {0, -0.6f, 0}, {40, 1, 40});
        for (const Wall& w : c.walls) {
            Box("wall", w.center, w.size, w.yaw);
        }
        CharacterController* cc = Mover({0, 0, 0});
        const CollisionFlags flags = cc->Move(c.motion);
        const Vector3 feet = cc->transform()->position();
        EXPECT_EQ(flags, c.touched);
        EXPECT_EQ(cc->isGrounded(), c.touched == CollisionFlags::Below);
        if (c.tolerance > 0.0f) {
            EXPECT_NEAR(feet.x, c.expectedFeet.x, c.tolerance);
            EXPECT_NEAR(feet.y, c.expectedFeet.y, c.tolerance);
            EXPECT_NEAR(feet.z, c.expectedFeet.z, c.tolerance);
        } else {
            // The diagonal face (normal n) passes 0.1 m from (2, 0, 0): the mover ends
            // radius + skin in front of it, having slid along it towards +Z.
            const Vector3 n = Vector3{-1, 0, 1}.normalized();
            EXPECT_GT(feet.z, 0.5f);
            EXPECT_NEAR(Vector3::Dot(feet - Vector3{2, 0, 0}, n), 0.1f + 0.5f + 0.05f, 5e-3f);
        }
    }
}

TEST(CharacterController, GroundedMoversClimbLowLedgesOnly) {
    struct Case {
        const char* name;
        float ledge;     // height of a kerb 1 m ahead
        float expectedY; // feet height after walking 2 m into it
    } cases[] = {
        {"a kerb below the step offset is climbed", 0.2f, 0.2f},
        {"a ledge above the step offset blocks", 0.5f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        // Floor top at y = -0.05 (the skin below the feet); a kerb from z = 1 on.
        Box("floor", {0, -0.55f, 0}, {40, 1, 40});
        Box("kerb", {0, -0.05f + c.ledge * 0.5f, 3}, {10, c.ledge, 4});
        CharacterController* cc = Mover({0, 0, 0});
        cc->stepOffset = 0.3f;
        cc->Move(Physics::gravity() * 0.02f); // settle: grounded
        ASSERT_TRUE(cc->isGrounded());
        for (int i = 0; i < 50; ++i) {
            cc->Move((Vector3{0, 0, 2} + Physics::gravity()) * 0.02f);
        }
        const Vector3 feet = cc->transform()->position();
        EXPECT_NEAR(feet.y, c.expectedY, 0.01f);
        if (c.ledge < cc->stepOffset) {
            EXPECT_GT(feet.z, 1.5f); // on the kerb, a little slowed by the climb
        } else {
            EXPECT_NEAR(feet.z, 1.0f - 0.55f, 0.01f);
        }
        EXPECT_TRUE(cc->isGrounded());
    }
}

TEST(CharacterController, RepeatedStepsNeverLeaveTheRoom) {
    // A 4 m square room; the mover runs at 8 m/s in changing directions, with gravity.
    World world;
    Box("floor", {0, -0.5f, 0}, {20, 1, 20});
    Box("east", {2.1f, 1, 0}, {0.2f, 2, 4.4f});
    Box("west", {-2.1f, 1, 0}, {0.2f, 2, 4.4f});
    Box("north", {0, 1, 2.1f}, {4.4f, 2, 0.2f}, 0);
    Box("south", {0, 1, -2.1f}, {4.4f, 2, 0.2f}, 0);
    CharacterController* cc = Mover({0, 0.05f, 0});
    for (int frame = 0; frame < 600; ++frame) {
        const float a = frame * 0.37f;
        const Vector3 v{8 * std::cos(a), 0, 8 * std::sin(a)};
        cc->Move((v + Physics::gravity()) * 0.02f);
        const Vector3 p = cc->transform()->position();
        ASSERT_LE(std::fabs(p.x), 2.0f - 0.5f + 1e-3f) << frame;
        ASSERT_LE(std::fabs(p.z), 2.0f - 0.5f + 1e-3f) << frame;
        ASSERT_GE(p.y, -1e-3f) << frame;
    }
    EXPECT_TRUE(cc->isGrounded());
}

TEST(CharacterController, AnotherMoverBlocksAndRaysSeeTheMovedCapsule) {
    World world;
    Box("floor", {0, -0.55f, 0}, {40, 1, 40});
    CharacterController* a = Mover({0, 0, 0});
    CharacterController* b = Mover({3, 0, 0});
    a->Move({5, 0, 0});
    EXPECT_NEAR(a->transform()->position().x, 3 - 1.0f - 0.05f, 5e-3f);
    b->Move({0, 0, 4});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({-3, 1, 4}, {1, 0, 0}, &hit, 10.0f));
    EXPECT_EQ(hit.collider, b);
    EXPECT_NEAR(hit.distance, 5.5f, 1e-3f);
}

TEST(CharacterController, DisabledMoverStaysAndWarns) {
    World world;
    CharacterController* cc = Mover({0, 0, 0});
    cc->SetEnabled(false);
    LogCapture log;
    EXPECT_EQ(cc->Move({1, 0, 0}), CollisionFlags::None);
    EXPECT_EQ(cc->transform()->position(), Vector3(0, 0, 0));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "inactive controller"));
}

// Out of what a capsule overlaps, never pushed by what it only nears: a floor,
// a turned box whose bounds it enters, another capsule, a layer left out.
TEST(CharacterController, DepenetrationPushesOutOfOverlapsOnly) {
    struct Case {
        const char* name;
        Vector3 position; // the probe's centre: radius 0.5, 2 m tall
        int mask;
        Vector3 push; // expected, within 2 mm
    };
    const int all = ~0;
    const float d = 0.70710678f; // along the turned box's face normal (-1, 0, -1) / sqrt 2
    const Case cases[] = {
        {"2 cm above the floor", {0, 1.02f, 0}, all, {0, 0, 0}},
        {"5 cm into the floor", {0, 0.95f, 0}, all, {0, 0.05f, 0}},
        {"in the turned box's bounds, 2 cm off its face", {5 - d * 1.02f, 1.5f, -d * 1.02f}, all, {0, 0, 0}},
        {"4 cm into the turned box's face",
         {5 - d * 0.96f, 1.5f, -d * 0.96f},
         all,
         {-d * 0.04f, 0, -d * 0.04f}},
        {"2 cm clear of another capsule", {-3 - 1.02f, 1.5f, 0}, all, {0, 0, 0}},
        {"6 cm into another capsule", {-3 - 0.94f, 1.5f, 0}, all, {-0.06f, 0, 0}},
        {"into the floor on a layer left out", {0, 0.95f, 0}, ~(1 << Layers::Level), {0, 0, 0}},
    };
    for (const Case& c : cases) {
        World world;
        Box("floor", {0, -0.5f, 0}, {20, 1, 20});
        Box("turned", {5, 1.5f, 0}, {1, 3, 1}, 45.0f);
        physics_test::Capsule("other", {-3, 0.5f, 0});
        auto& physics = World::Current().Service<PhysicsWorld>();
        physics.SyncTransforms();
        const Vector3 push =
            physics.Depenetrate(0.5f, 1.0f, Quaternion::identity(), c.position, nullptr, c.mask);
        EXPECT_NEAR(push.x, c.push.x, 2e-3f) << c.name;
        EXPECT_NEAR(push.y, c.push.y, 2e-3f) << c.name;
        EXPECT_NEAR(push.z, c.push.z, 2e-3f) << c.name;
    }
}
