// Single tweens: values, timing, rotation modes, punch, jump, path, retargeting,
// control, time scale and the lifetime of their targets.
#include "TweenFixture.h"
#include "engine/core/Component.h"
#include "engine/math/Mathf.h"

#include <cmath>

using namespace engine;

namespace {
// Runs fn once, in its first Update.
struct Starter : Component {
    std::function<void()> fn;
    void Update() override {
        if (fn) {
            auto f = std::move(fn);
            // Cleared before the call: a moved-from function holds no guaranteed state, and f may
            // set fn anew without losing it here.
            fn = nullptr;
            f();
        }
    }
};
} // namespace

TEST_F(TweenTest, AValueTweenStartsOnTheNextFrameAndEndsExactlyOnTime) {
    float value = 2.0f;
    bool done = false;
    auto h = Tweens::To<float>(
                 object, [&] { return value; }, [&](float v) { value = v; }, 4.0f, 1.0f)
                 .SetEase(Ease::Linear)
                 .OnComplete([&] { done = true; });
    world.Step(0.125f); // made before the first frame: moves in it
    EXPECT_FLOAT_EQ(value, 2.25f);
    Steps(6);
    EXPECT_FLOAT_EQ(value, 3.75f);
    EXPECT_FALSE(done);
    world.Step(0.125f);
    EXPECT_EQ(value, 4.0f);
    EXPECT_TRUE(done);
    EXPECT_FALSE(h.IsActive()); // auto-killed

    // Made during a frame (in an Update): the frame it was made in does not move it.
    int count = 0;
    auto* starter = object->AddComponent<Starter>();
    starter->fn = [&] {
        Tweens::To<int>(
            object, [&] { return count; }, [&](int v) { count = v; }, 10, 1.0f)
            .SetEase(Ease::Linear);
    };
    // The starter makes the tween in this frame's Update, so count stays 0 until the next one.
    world.Step(0.125f);
    EXPECT_EQ(count, 0);
    world.Step(0.25f);
    EXPECT_EQ(count, 2); // 2.5 rounds to even
    world.Step(0.125f);
    EXPECT_EQ(count, 4); // 3.75
}

TEST_F(TweenTest, DefaultEaseIsOutQuadAndTheStartIsReadAfterTheDelay) {
    t->SetPosition({0, 0, 0});
    auto h = Tweens::DOMove(t, {4, 0, 0}, 1.0f).SetDelay(0.5f);
    Steps(2); // 0.25 s of the delay
    // Moved during the delay: the tween has to take 2, not 0, as its start.
    t->SetPosition({2, 0, 0});
    Steps(2); // delay over
    ExpectNear(t->position(), {2, 0, 0});
    Steps(4); // half way
    // OutQuad at half time is 0.75, so x = 2 + 2 * 0.75 = 3.5.
    ExpectNear(t->position(), {2 + 2 * 0.75f, 0, 0});
    Steps(4);
    ExpectNear(t->position(), {4, 0, 0}, 0.0f);
    EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenTest, TimeScaleZeroFreezesGameTimeTweensButNotUnscaledOnes) {
    float scaled = 0.0f;
    float unscaled = 0.0f;
    Tweens::To<float>(
        object, [&] { return scaled; }, [&](float v) { scaled = v; }, 1.0f, 1.0f)
        .SetEase(Ease::Linear);
    Tweens::To<float>(
        object, [&] { return unscaled; }, [&](float v) { unscaled = v; }, 1.0f, 1.0f)
        .SetEase(Ease::Linear)
        .SetUpdate(true);
    world.Step(0.25f);
    Time::SetTimeScale(0.0f);
    // Four steps add 0.5 s of real time and no game time, taking only the unscaled value from 0.25
    // to 0.75.
    Steps(4);
    EXPECT_FLOAT_EQ(scaled, 0.25f);
    EXPECT_FLOAT_EQ(unscaled, 0.75f);
    Time::SetTimeScale(0.5f);
    world.Step(0.25f);
    // Half speed: 0.25 s counts as 0.125 s, so 0.25 becomes 0.375.
    EXPECT_FLOAT_EQ(scaled, 0.375f);
}

namespace {
// Unwraps the z angle frame by frame to measure the whole turn.
float TurnAboutZ(TweenTest& test, World& world, Transform* t, float seconds) {
    float previous = t->eulerAngles().z;
    float turned = 0.0f;
    // Two frames more than the tween lasts, so summed rounding cannot cut off its end; a finished
    // tween adds no turn.
    const int frames = static_cast<int>(std::lround(seconds * 60.0f)) + 2;
    for (int i = 0; i < frames; ++i) {
        world.Step(1.0f / 60.0f);
        const float now = t->eulerAngles().z;
        // DeltaAngle gives the signed short difference, so the sum is right only while a frame
        // turns less than 180 degrees. The fastest case here, 2070 degrees in 3 s with InOutCubic,
        // peaks at three times its mean speed, about 34.5 degrees a frame.
        turned += Mathf::DeltaAngle(previous, now);
        previous = now;
    }
    return turned;
}
} // namespace

TEST_F(TweenTest, TheLuckyWheelTurnsFiveTurnsAndEndsOnItsSlot) {
    struct Case {
        float start;
        int slot;
        float change;
    };
    // Each change is the target, 45 * slot - 2160, less the start, then one whole turn nearer
    // zero. For start 45 and slot 3: 135 - 2160 - 45 = -2070, plus 360 gives -1710.
    const Case cases[] = {{0, 0, -1800}, {45, 3, -1710}, {315, 7, -1800}, {90, 1, -1845}, {270, 0, -2070}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.start << " onto slot " << c.slot);
        t->SetEulerAngles({0, 0, c.start});
        auto h = Tweens::DORotate(t, {0, 0, 45.0f * c.slot - 2160.0f}, 3.0f).SetEase(Ease::InOutCubic);
        world.Step(0.0f); // the frame it was made in
        EXPECT_NEAR(TurnAboutZ(*this, world, t, 3.0f), c.change, 0.05f);
        EXPECT_FALSE(h.IsActive());
        // Compared as an angle difference, so 359.9999 and 0 count as near.
        EXPECT_NEAR(Mathf::DeltaAngle(t->eulerAngles().z, std::fmod(45.0f * c.slot, 360.0f)), 0.0f, 1e-3f);
    }
}

TEST_F(TweenTest, FastRotationTakesTheShortWayPerAxis) {
    struct Case {
        float from, to, change;
        RotateMode mode;
    };
    // Fast shifts a difference beyond 180 by a single turn toward zero: 10 to 350 is 340, so -20,
    // and 0 to 720 becomes 360. FastBeyond360 keeps the plain difference, 90 to -90 being -180.
    // LocalAxisAdd takes the value as the turn itself, so 30 with 100 turns by 100.
    const Case cases[] = {
        {10, 350, -20, RotateMode::Fast},
        {350, 10, 20, RotateMode::Fast},
        {0, 90, 90, RotateMode::Fast},
        {0, 270, -90, RotateMode::Fast},
        {0, 720, 360, RotateMode::Fast},
        {0, 720, 720, RotateMode::FastBeyond360},
        {90, -90, -180, RotateMode::FastBeyond360},
        {30, 100, 100, RotateMode::LocalAxisAdd},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << " mode " << static_cast<int>(c.mode));
        t->SetEulerAngles({0, 0, c.from});
        Tweens::DORotate(t, {0, 0, c.to}, 1.0f, c.mode).SetEase(Ease::Linear);
        // Uses up a frame but no tween time, so the measuring starts from the first angle.
        world.Step(0.0f);
        EXPECT_NEAR(TurnAboutZ(*this, world, t, 1.0f), c.change, 0.05f);
    }
}

TEST_F(TweenTest, PunchSwingsAndEndsWhereItStarted) {
    t->SetLocalPosition({1, 2, 3});
    t->SetLocalScale({1, 1, 1});
    Tweens::DOPunchPosition(t, {0, 1, 0}, 0.5f, 5, 0.0f).SetEase(Ease::Linear);
    Tweens::DOPunchScale(t, {1.2f, 1.2f, 1.2f}, 0.5f, 5, 1.0f).SetEase(Ease::Linear);
    float highest = 0.0f;
    float lowestScale = 1.0f;
    for (int i = 0; i < 50; ++i) {
        world.Step(0.01f);
        highest = std::max(highest, t->localPosition().y - 2.0f);
        EXPECT_GE(t->localPosition().y, 2.0f - 1e-5f) << "elasticity 0 never swings past the start";
        lowestScale = std::min(lowestScale, t->localScale().x);
    }
    EXPECT_GT(highest, 0.7f);
    EXPECT_LT(lowestScale, 0.8f) << "elastic swings pass the start";
    ExpectNear(t->localPosition(), {1, 2, 3}, 0.0f);
    ExpectNear(t->localScale(), {1, 1, 1}, 0.0f);

    t->SetLocalEulerAngles({0, 30, 0});
    Tweens::DOPunchRotation(t, {0, 0, 20}, 0.3f);
    // 0.4 s in all, past the end of the 0.3 s punch.
    Steps(4, 0.1f);
    EXPECT_TRUE(t->localRotation() == Quaternion::Euler(0, 30, 0));
}

TEST_F(TweenTest, JumpArcsByItsPowerAndLandsExactlyOnTheEnd) {
    t->SetPosition({0, 0, 0});
    Tweens::DOJump(t, {4, 0, 0}, 2.0f, 2, 1.0f).SetEase(Ease::Linear);
    // Two hops in 1 s take 0.5 s each, so 0.25 s is the top of the first: a quarter of the way in
    // x and the full power of 2 in y.
    Steps(1, 0.25f); // middle of the first hop
    ExpectNear(t->position(), {1, 2, 0});
    Steps(1, 0.25f); // between hops: on the ground line
    ExpectNear(t->position(), {2, 0, 0});
    Steps(2, 0.25f);
    ExpectNear(t->position(), {4, 0, 0}, 0.0f);

    // Into a vent and out: ends on the landing point, whatever the ease does.
    Tweens::DOJump(t, {1, -4, 1}, 5.0f, 1, 0.3f).SetEase(Ease::InExpo);
    Steps(3, 0.1f);
    ExpectNear(t->position(), {1, -4, 1}, 0.0f);
}

TEST_F(TweenTest, PathGoesThroughEveryPointAtConstantSpeedAndLoopsRestart) {
    t->SetPosition({0, 0, 0});
    // Segment lengths 1, 1, 2: the points are reached at 1/4, 1/2 and 1 of the time.
    auto h = Tweens::DOPath(t, {{1, 0, 0}, {1, 0, 1}, {3, 0, 1}}, 4.0f).SetEase(Ease::Linear).SetLoops(2);
    Steps(4, 0.25f);
    ExpectNear(t->position(), {1, 0, 0});
    Steps(2, 0.25f);
    // 1.5 s of 4 s is 1.5 of the path's length of 4: the first segment and half of the second.
    ExpectNear(t->position(), {1, 0, 0.5f});
    Steps(2, 0.25f);
    ExpectNear(t->position(), {1, 0, 1});
    // Sixteen steps, 4 s, close the first pass; the end point is shown and the second pass is
    // still to come.
    Steps(8, 0.25f);
    ExpectNear(t->position(), {3, 0, 1});
    EXPECT_TRUE(h.IsActive());
    Steps(2, 0.25f); // second pass starts over from the first point
    // 0.5 s into the pass, so 0.5 along the first segment from the original start, not from the
    // last point.
    ExpectNear(t->position(), {0.5f, 0, 0});
    Steps(14, 0.25f);
    ExpectNear(t->position(), {3, 0, 1}, 0.0f);
    EXPECT_FALSE(h.IsActive());

    t->SetPosition({0, 0, 0});
    Tweens::DOPath(t, {{1, 0, 1}, {2, 0, 0}}, 1.0f, PathType::CatmullRom, 10).SetEase(Ease::Linear);
    Steps(8);
    ExpectNear(t->position(), {2, 0, 0}, 0.0f);
}

TEST_F(TweenTest, RetargetingARunningMoveKeepsItsTimeAndEndsOnTheNewGoal) {
    t->SetPosition({0, 0, 0});
    auto move = Tweens::DOMove(t, {10, 0, 0}, 1.0f).SetEase(Ease::Linear);
    Steps(4);
    ExpectNear(t->position(), {5, 0, 0});
    // The goal moves every frame; each frame the move restarts from where it is.
    for (int i = 0; i < 3; ++i) {
        move.ChangeValues(t->position(), Vector3{10, 0, 2.0f + i});
        // New values leave the clock alone: it reads 0.5, 0.625 and 0.75 s in turn, so chasing a
        // moving goal does not make the move longer.
        EXPECT_FLOAT_EQ(move.Elapsed(), 0.5f + 0.125f * i);
        EXPECT_FLOAT_EQ(move.Duration(), 1.0f);
        world.Step(0.125f);
        EXPECT_TRUE(move.IsPlaying());
    }
    move.ChangeEndValue(Vector3{10, 0, 6});
    world.Step(0.125f);
    ExpectNear(t->position(), {10, 0, 6}, 0.0f);
    EXPECT_FALSE(move.IsActive());
}

TEST_F(TweenTest, AKeptTweenRestartsRewindsAndCompletes) {
    int shown = 0;
    int completions = 0;
    auto count = Tweens::To<int>(
                     object, [&] { return shown; }, [&](int v) { shown = v; }, 100, 0.5f)
                     .SetEase(Ease::Linear)
                     .SetAutoKill(false)
                     .OnComplete([&] { ++completions; });
    Steps(4);
    EXPECT_EQ(shown, 100);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(count.IsActive());
    EXPECT_FALSE(count.IsPlaying());
    Steps(4);
    EXPECT_EQ(completions, 1);

    // New values run from 100 to 40 in 0.5 s, so each 0.125 s step takes off 15: 85, then 70.
    count.ChangeValues(shown, 40).Restart();
    EXPECT_TRUE(count.IsPlaying());
    world.Step(0.125f);
    EXPECT_EQ(shown, 85);
    world.Step(0.125f);
    EXPECT_EQ(shown, 70);
    count.Rewind();
    // Rewind shows the start set by ChangeValues, not the first one of 0.
    EXPECT_EQ(shown, 100);
    Steps(4);
    EXPECT_EQ(shown, 100) << "rewound tweens are paused";
    count.Play();
    Steps(4);
    EXPECT_EQ(shown, 40);
    EXPECT_EQ(completions, 2);

    count.Kill();
    EXPECT_FALSE(count.IsActive());
    count.Restart().SetEase(Ease::InQuad); // harmless on a killed tween
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEndAndKillingByTargetStopsItsTweens) {
    bool done = false;
    auto h = Tweens::DOScaleY(t, 0.0f, 0.5f).OnComplete([&] { done = true; });
    world.Step(0.125f);
    // Passing true writes the end value and runs the completion callback; the plain kill further
    // down does neither.
    h.Kill(true);
    EXPECT_EQ(t->localScale().y, 0.0f);
    EXPECT_TRUE(done);

    done = false;
    Tweens::DOScaleY(t, 1.0f, 0.5f).OnComplete([&] { done = true; });
    Tweens::DOMove(t, {3, 0, 0}, 0.5f);
    world.Step(0.125f);
    EXPECT_TRUE(Tweens::IsTweening(object));
    // Called with the transform, it finds the tweens that IsTweening finds through the game
    // object, and returns how many it ended.
    EXPECT_EQ(Tweens::Kill(t), 2);
    Steps(8);
    EXPECT_FALSE(done);
    EXPECT_LT(t->localScale().y, 1.0f);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, ADestroyedTargetKillsItsTweenWithoutTouchingIt) {
    bool done = false;
    auto h = Tweens::DOMove(t, {5, 0, 0}, 1.0f).OnComplete([&] { done = true; });
    GameObject* other = GameObject::Create("Linked");
    float value = 0.0f;
    // Has two lives to follow: its target and the linked object, which goes first here.
    auto linked = Tweens::To<float>(
                      object, [&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f)
                      .SetLink(other);
    world.Step(0.125f);
    Object::Destroy(object); // gone at the end of this frame
    Object::DestroyImmediate(other);
    world.Step(0.125f);
    Steps(10);
    EXPECT_FALSE(h.IsActive());
    EXPECT_FALSE(linked.IsActive());
    EXPECT_FALSE(done);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
    h.Kill(true); // a stale handle stays harmless
}

namespace {
struct Watcher : Component {
    const bool* flag = nullptr;
    std::vector<std::pair<bool, bool>> seen; // (in Update, in LateUpdate) per frame
    // Adds the frame's pair, which LateUpdate fills in; back() is valid only because Update comes
    // first.
    void Update() override { seen.emplace_back(*flag, false); }
    void LateUpdate() override { seen.back().second = *flag; }
};
} // namespace

TEST_F(TweenTest, CompletionRunsInTheTimedPhaseBetweenUpdateAndLateUpdate) {
    bool done = false;
    auto* watcher = object->AddComponent<Watcher>();
    // Set before the first step, since Update reads through the pointer without a check.
    watcher->flag = &done;
    Tweens::To<float>(
        object, [] { return 0.0f; }, [](float) {}, 1.0f, 0.25f)
        .OnComplete([&] { done = true; });
    Steps(2);
    ASSERT_EQ(watcher->seen.size(), 2u);
    // Two steps make the full 0.25 s. In the second frame Update still saw false and LateUpdate
    // saw true, so completion ran between them.
    EXPECT_EQ(watcher->seen[1], std::make_pair(false, true));
}

TEST_F(TweenTest, AValueTweenDiesWithItsTargetAndNeverCallsItsSetterAgain) {
    struct Case {
        const char* how;
        bool immediate; // DestroyImmediate, else Destroy (at the end of the next frame)
        bool inSequence;
    };
    const Case cases[] = {
        {"destroyed at once", true, false},
        {"destroyed at the end of a frame", false, false},
        {"inside a sequence, destroyed at once", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        GameObject* owner = GameObject::Create("Counter");
        int calls = 0;
        bool completed = false;
        auto value = Tweens::To<float>(
            owner, [] { return 0.0f; }, [&calls](float) { ++calls; }, 1.0f, 1.0f);
        // The handle to watch: the tween itself, or the sequence that drives it when it is placed
        // in one.
        TweenHandle played = value;
        if (c.inSequence) {
            played = Tweens::NewSequence().Append(value);
        }
        played.OnComplete([&completed] { completed = true; });
        Steps(2);
        ASSERT_GT(calls, 0);
        c.immediate ? Object::DestroyImmediate(owner) : Object::Destroy(owner);
        const int before = calls;
        Steps(1);
        // An object given to Destroy lives until the end of the step above, so its setter may
        // still run there; only an immediate destroy rules that out.
        if (c.immediate) {
            EXPECT_EQ(calls, before);
        }
        const int last = calls;
        // With the earlier steps this passes the 1 s duration, so a surviving tween would have
        // completed.
        Steps(10);
        EXPECT_EQ(calls, last);
        EXPECT_FALSE(played.IsActive());
        EXPECT_FALSE(completed);
    }
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, MissingTargetsAndGettersAreReportedAndGiveAnInertHandle) {
    LogCapture log;
    // The calls chained after a failed start must do no harm, since they are written without
    // checking the handle first.
    auto h = Tweens::DOMove(nullptr, {1, 1, 1}, 1.0f).SetEase(Ease::InQuad).OnComplete([] {});
    EXPECT_FALSE(h.IsActive());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "DOMove"));
    auto noGetter = Tweens::To<float>(
        object, nullptr, [](float) {}, 1.0f, 1.0f);
    auto noTarget = Tweens::To<float>(
        nullptr, [] { return 0.0f; }, [](float) {}, 1.0f, 1.0f);
    EXPECT_FALSE(noGetter.IsActive());
    EXPECT_FALSE(noTarget.IsActive());
    EXPECT_EQ(log.Count(LogLevel::Error), 3);
    auto m = Tweens::DOMove(t, {1, 0, 0}, 1.0f);
    // A vector tween given floats: the mismatch is logged as an error.
    m.ChangeValues(1.0f, 2.0f);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "another kind"));
}

TEST_F(TweenTest, EndlessLoopsRunUntilRewoundAndYoyoComesBack) {
    t->SetPosition({0, 0, 0});
    auto hand = Tweens::DOPath(t, {{2, 0, 0}}, 0.5f).SetEase(Ease::Linear).SetLoops(-1);
    Steps(13); // six passes and a quarter
    // A pass takes four steps, so thirteen end a quarter of the way into the fourth pass: 0.25 of
    // 2.
    EXPECT_FLOAT_EQ(t->position().x, 0.5f);
    hand.Complete(); // no end to jump to
    EXPECT_TRUE(hand.IsPlaying());
    hand.Rewind();
    ExpectNear(t->position(), {0, 0, 0}, 0.0f);
    // Rewinding also pauses, so four more steps move nothing.
    Steps(4);
    ExpectNear(t->position(), {0, 0, 0}, 0.0f);
    EXPECT_TRUE(hand.IsActive());

    float v = 0.0f;
    Tweens::To<float>(
        object, [&] { return v; }, [&](float x) { v = x; }, 1.0f, 0.5f)
        .SetEase(Ease::Linear)
        .SetLoops(2, LoopType::Yoyo);
    Steps(4);
    // The first pass ends at 1; one step back gives 0.75 and the last three return to 0, the value
    // a two-pass yoyo ends on.
    EXPECT_FLOAT_EQ(v, 1.0f);
    Steps(1);
    EXPECT_FLOAT_EQ(v, 0.75f);
    Steps(3);
    EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(Tweens::ActiveCount(), 1); // only the rewound endless one
}
