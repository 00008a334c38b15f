// The camera's three views and its follow, on a bare camera, player and level.
#include "game/flow/CameraController.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/flow/LevelManager.h"

#include <gtest/gtest.h>

using engine::Vector3;

namespace {
constexpr float kFrame = 1.0f / 60.0f;

// Compares axis by axis but prints both whole vectors, so a failure on one axis still shows where
// the camera was.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << actual << " vs " << expected;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << actual << " vs " << expected;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << actual << " vs " << expected;
}

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        camera->audioListener =
            engine::GameObject::Create("AudioListener")->AddComponent<engine::AudioListener>();
        Step(); // started
    }
    void Step(int frames = 1, float dt = kFrame) {
        for (int i = 0; i < frames; ++i) {
            world.Step(dt);
        }
    }
    Vector3 At() const { return camera->transform()->position(); }
    float Pitch() const { return camera->transform()->eulerAngles().x; }
    /// The player at `p`, followed from the in-game view.
    void FollowFrom(Vector3 p) {
        player->SetPosition(p);
        camera->SetTargetFollow(player);
        // Puts the camera exactly where following wants it, so a test starts with no distance to
        // catch up. The target is set before following is switched on, since the other order logs
        // an error.
        camera->transform()->SetPosition(p + camera->positionOffsetIngame);
        camera->SetFollow(true);
    }

    // Members are built in declaration order, and the initialisers of camera and player already
    // create game objects, so the world has to come first.
    engine::World world;
    CameraController* camera = engine::GameObject::Create("Main Camera")->AddComponent<CameraController>();
    engine::Transform* player = engine::GameObject::Create("Player")->transform();
};
} // namespace

TEST_F(CameraTest, TheLobbyGlideEndsAboveThePlayAreaAfterOneSecondAndThenReportsDone) {
    auto* level = engine::GameObject::Create("LevelManager")->AddComponent<LevelManager>();
    // The depth of 30 is not 0 on purpose: a glide that used it would miss the expected end point.
    level->mapCenter = {10, 0, 30};
    level->mapSize = 40;
    // Following and a fly-in are both running beforehand, so the lobby set-up has something to
    // stop.
    FollowFrom({3, 0, 3});
    camera->RunAnimationWhenPlay(); // a fly-in under way is forgotten
    int done = 0;
    camera->SetupCameraInLobby(level, [&] { ++done; });
    EXPECT_FALSE(camera->isFollowing);
    EXPECT_FALSE(camera->moveToPositionTween.IsActive());
    // 59 frames are 0.983 s, just short of the end. Two more make 1.017 s, which leaves a frame of
    // room for rounding in the summed time.
    Step(59);
    EXPECT_EQ(done, 0);
    Step(2);
    EXPECT_EQ(done, 1);
    ExpectNear(At(), {10, 40, -40}); // the centre's depth is not used
    EXPECT_NEAR(Pitch(), 45.0f, 1e-3f);
    // Another second shows that the callback is not repeated and that the end of the glide does
    // not turn following on.
    Step(60);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(camera->isFollowing);
}

TEST_F(CameraTest, TheLobbyWithoutALevelLeavesTheCameraAndReportsDoneAtOnce) {
    camera->transform()->SetPosition({1, 2, 3});
    int done = 0;
    camera->SetupCameraInLobby(nullptr, [&] { ++done; });
    EXPECT_EQ(done, 1);
    // 90 frames are 1.5 s, longer than the one-second glide, so a glide started by mistake would
    // have moved the camera.
    Step(90);
    ExpectNear(At(), {1, 2, 3});
}

TEST_F(CameraTest, ThePrestartViewLooksSteeplyDownOnThePlayerAndLeavesFollowAlone) {
    player->SetPosition({4, 0, -6});
    camera->SetTargetFollow(player);
    camera->SetupCameraModeSeekPrestartGame();
    Step(31);
    ExpectNear(At(), Vector3{4, 0, -6} + camera->positionOffsetPrestart);
    EXPECT_NEAR(Pitch(), 66.0f, 1e-3f);
    EXPECT_FALSE(camera->isFollowing);
}

TEST_F(CameraTest, TheFlyInBendsTowardsAMovingPlayerAndEndsOnItOnTimeThenFollows) {
    camera->transform()->SetPosition({0, 40, -40});
    player->SetPosition({0, 0, 0});
    camera->SetTargetFollow(player);
    camera->RunAnimationWhenPlay();
    // Read before the player moves, so the speed limit below is based on the goal as it stood at
    // the start.
    const Vector3 firstGoal = camera->cameraPosition;
    // The fastest an eased move over 0.5 s goes, plus the player's own pace.
    const float maxStep = 2.0f * (firstGoal - At()).magnitude() / 0.5f * kFrame * 1.05f + 0.2f;
    Vector3 before = At();
    const auto walk = [&] {
        // The step is 0.13 units long, the root of 0.12² + 0.05², which the extra 0.2 in maxStep
        // covers.
        player->SetPosition(player->position() + Vector3{0.12f, 0, 0.05f}); // 7.8 units/s
        Step();
    };
    // 29 frames are 0.483 s; the walk after the loop is the thirtieth and completes the half
    // second.
    for (int frame = 0; frame < 29; ++frame) {
        walk();
        EXPECT_LE((At() - before).magnitude(), maxStep) << "frame " << frame;
        before = At();
        EXPECT_FALSE(camera->isFollowing) << "frame " << frame;
    }
    walk(); // 0.5 s
    EXPECT_TRUE(camera->isFollowing);
    // After 30 steps the player is 3.9 units from where it began, so a flight to the first goal
    // would end visibly off.
    ExpectNear(At(), player->position() + camera->positionOffsetIngame);
    EXPECT_NEAR(Pitch(), 38.0f, 1e-3f);
}

TEST_F(CameraTest, FollowingKeepsAFixedHeightAndCatchesUpAtMost125UnitsASecond) {
    struct Case {
        const char* what;
        Vector3 from, to;
        int frames;
        Vector3 expectedOffsetFromTo; // where the camera is after `frames`, from to + in-game offset
    };
    const Vector3 off = camera->positionOffsetIngame;
    // About 2.083 units a frame. A jump of 100 units therefore leaves 97.9 after one frame and
    // takes 48 frames to close, while a sideways step of 0.1 is closed within a single frame.
    const float perFrame = 125.0f * kFrame;
    const Case cases[] = {
        {"a step up keeps the height", {0, 0, 0}, {0.1f, 3, 0}, 4, {0, -3, 0}},
        {"a jump far away is caught up with at the cap", {0, 0, 0}, {100, 0, 0}, 1, {perFrame - 100, 0, 0}},
        {"and reached after 0.8 s", {0, 0, 0}, {100, 0, 0}, 48, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts player and camera back for each case, so no distance is carried over from the one
        // before.
        FollowFrom(c.from);
        player->SetPosition(c.to);
        Step(c.frames);
        ExpectNear(At(), c.to + off + c.expectedOffsetFromTo, 1e-2f);
        EXPECT_FLOAT_EQ(At().y, off.y);
    }
}

TEST_F(CameraTest, TheListenerStaysOnTheTargetEveryFrameOnceOneIsSet) {
    engine::Transform* ears = camera->audioListener->transform();
    ears->SetPosition({9, 9, 9});
    Step(3);
    ExpectNear(ears->position(), {9, 9, 9}); // no target: left where it is
    player->SetPosition({2, 0, 5});
    // Following is not switched on in this test; a target alone is enough for the listener to
    // move.
    camera->SetTargetFollow(player);
    Step();
    ExpectNear(ears->position(), {2, 0, 5});
    player->SetPosition({-7, 1, 4});
    Step();
    // The listener takes the target's height as well, unlike the following camera, which keeps its
    // own.
    ExpectNear(ears->position(), {-7, 1, 4});
}

TEST_F(CameraTest, FollowingWithoutATargetIsReportedAndSwitchedOnAllTheSame) {
    engine::LogCapture log;
    camera->transform()->SetPosition({1, 2, 3});
    camera->SetFollow(true);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "isFollow is set to true but there is no target is set! "
                             "SetTargetFollow must be called first!"));
    EXPECT_TRUE(camera->isFollowing);
    // With following on but no target, the steps must leave the camera in place.
    Step(5);
    ExpectNear(At(), {1, 2, 3});
    camera->SetFollow(false);
    EXPECT_FALSE(camera->isFollowing);
    // One error in total: neither the five steps without a target nor switching off adds another.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
}
