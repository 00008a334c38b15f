// Sequences: placement of tweens, intervals and callbacks on one timeline.
#include "TweenFixture.h"

using namespace engine;

TEST_F(TweenTest, AppendIntervalAndCallbackFireOnTheRightFrame) {
    std::vector<std::string> events;
    // The loop counter below, captured by reference, so each callback records the step in which it
    // ran.
    int frame = 0;
    t->SetPosition({0, 0, 0});
    auto move = Tweens::DOMove(t, {1, 0, 0}, 0.5f).SetEase(Ease::Linear).OnComplete([&] {
        events.push_back("move@" + std::to_string(frame));
    });
    auto seq = Tweens::NewSequence()
                   .Append(move)
                   .AppendInterval(0.25f)
                   .AppendCallback([&] { events.push_back("callback@" + std::to_string(frame)); })
                   .OnComplete([&] { events.push_back("sequence@" + std::to_string(frame)); });
    // 0.5 s of move plus the 0.25 s interval; a callback adds no length.
    EXPECT_FLOAT_EQ(seq.Duration(), 0.75f);
    for (frame = 1; frame <= 8; ++frame) {
        world.Step(0.125f);
        if (frame == 2) {
            ExpectNear(t->position(), {0.5f, 0, 0});
        }
    }
    // 0.5 s of move at frame 4, callback at 0.75 s = frame 6.
    EXPECT_EQ(events, (std::vector<std::string>{"move@4", "callback@6", "sequence@6"}));
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenTest, JoinAndInsertPlaceTweensBesideOthers) {
    t->SetPosition({0, 0, 0});
    float a = 0.0f;
    float b = 0.0f;
    float atEnd = -1.0f;
    auto seq = Tweens::NewSequence()
                   .Append(Tweens::DOMoveX(t, 1.0f, 1.0f).SetEase(Ease::Linear))
                   .Join(Tweens::To<float>(
                             object, [&] { return a; }, [&](float v) { a = v; }, 1.0f, 0.5f)
                             .SetEase(Ease::Linear))
                   .Insert(0.5f, Tweens::To<float>(
                                     object, [&] { return b; }, [&](float v) { b = v; }, 1.0f, 1.0f)
                                     .SetEase(Ease::Linear))
                   .AppendCallback([&] { atEnd = b; }); // after everything placed so far
    // Join starts with the move at 0 and ends at 0.5 s; the insert runs from 0.5 s to 1.5 s, past
    // the end of the move, and so sets the length.
    EXPECT_FLOAT_EQ(seq.Duration(), 1.5f);
    // At 0.25 s: a quarter of the 1 s move, half of the 0.5 s tween of a, and b not yet begun.
    Steps(2);
    EXPECT_FLOAT_EQ(t->position().x, 0.25f);
    EXPECT_FLOAT_EQ(a, 0.5f);
    EXPECT_FLOAT_EQ(b, 0.0f);
    Steps(4);
    EXPECT_FLOAT_EQ(a, 1.0f);
    // At 0.75 s b has run 0.25 s of its 1 s.
    EXPECT_FLOAT_EQ(b, 0.25f);
    Steps(5);
    // Eleven steps make 1.375 s, so the callback at 1.5 s is still to come.
    EXPECT_EQ(atEnd, -1.0f);
    world.Step(0.125f);
    EXPECT_FLOAT_EQ(b, 1.0f);
    // The callback read b as 1, so the tween ending at that same moment wrote its last value
    // first.
    EXPECT_FLOAT_EQ(atEnd, 1.0f);
    EXPECT_FALSE(seq.IsActive());
}

// The vent trip: hop down into the source, wait, jump across instantly, hop out.
TEST_F(TweenTest, ATeleportTripReadsEachStartWhenItsTurnComes) {
    t->SetPosition({2, 0.5f, 2});
    bool done = false;
    auto seq = Tweens::NewSequence()
                   .Append(Tweens::DOJump(t, {2, -4, 2}, 5.0f, 1, 0.7f))
                   .AppendInterval(0.15f)
                   .Append(Tweens::DOMove(t, {-3, -4, 6}, 0.0f))
                   .Append(Tweens::DOJump(t, {-3, 0.5f, 7}, 5.0f, 1, 0.3f).SetEase(Ease::InExpo))
                   .OnComplete([&] { done = true; });
    EXPECT_NEAR(seq.Duration(), 1.15f, 1e-6f);
    const float dt = 0.05f;
    for (int i = 1; i <= 16; ++i) { // 0.80 s
        world.Step(dt);
    }
    // The first hop landed at 0.7 s and the interval lasts until 0.85 s, so the object still waits
    // here.
    ExpectNear(t->position(), {2, -4, 2}, 1e-5f);
    world.Step(dt); // 0.85 s: the instant move
    ExpectNear(t->position(), {-3, -4, 6}, 1e-5f);
    world.Step(dt);
    EXPECT_GT(t->position().y, -4.0f) << "the last hop starts from the far vent";
    // Had the start been read when the sequence was built, x would still be near the 2 it had
    // then.
    EXPECT_NEAR(t->position().x, -3.0f, 1e-5f);
    for (int i = 0; i < 5 && !done; ++i) {
        world.Step(dt);
    }
    EXPECT_TRUE(done);
    ExpectNear(t->position(), {-3, 0.5f, 7}, 0.0f);
}

TEST_F(TweenTest, ALoopingSequenceStartsEachPassFromTheBeginning) {
    t->SetPosition({0, 0, 0});
    int callbacks = 0;
    auto seq = Tweens::NewSequence()
                   .Append(Tweens::DOMoveX(t, 1.0f, 0.5f).SetEase(Ease::Linear))
                   .AppendCallback([&] { ++callbacks; })
                   .SetLoops(3);
    // Four steps fill one 0.5 s pass.
    Steps(4);
    EXPECT_EQ(callbacks, 1);
    EXPECT_FLOAT_EQ(t->position().x, 1.0f) << "a pass ending with the frame shows its end";
    world.Step(0.125f);
    // The fifth step is 0.125 s into the second pass, which begins again from 0: a quarter of the
    // way.
    EXPECT_FLOAT_EQ(t->position().x, 0.25f);
    Steps(7);
    EXPECT_EQ(callbacks, 3);
    EXPECT_FLOAT_EQ(t->position().x, 1.0f);
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenTest, ASequenceDiesWithTheTargetOfOneOfItsTweens) {
    bool done = false;
    float v = 0.0f;
    auto seq = Tweens::NewSequence()
                   .Append(Tweens::To<float>(
                       object, [&] { return v; }, [&](float x) { v = x; }, 1.0f, 0.25f))
                   .Append(Tweens::DOMove(t, {1, 1, 1}, 0.5f))
                   .OnComplete([&] { done = true; });
    world.Step(0.125f);
    // Goes while the first tween is running and the move has not begun; both have this object as
    // their target.
    Object::DestroyImmediate(object);
    Steps(10);
    EXPECT_FALSE(seq.IsActive());
    EXPECT_FALSE(done);
}

TEST_F(TweenTest, PlacedTweensAreDrivenOnlyByTheirSequence) {
    LogCapture log;
    float v = 0.0f;
    auto inner = Tweens::To<float>(
                     object, [&] { return v; }, [&](float x) { v = x; }, 1.0f, 0.5f)
                     .SetEase(Ease::Linear);
    auto seq = Tweens::NewSequence().Append(inner);
    // A placed tween is not counted beside its sequence.
    EXPECT_EQ(Tweens::ActiveCount(), 1);
    world.Step(0.125f);
    inner.Kill();
    EXPECT_TRUE(inner.IsActive());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "through its sequence"));
    // A sequence takes no more tweens once it has been stepped, so its length stays 0.5 s.
    seq.Append(Tweens::DOMove(t, {1, 0, 0}, 1.0f));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "has started"));
    Tweens::NewSequence().Append(inner);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Only a fresh tween"));
    // With the first step these make 0.5 s, the end of the sequence, which ends the inner tween
    // too.
    Steps(3);
    EXPECT_FLOAT_EQ(v, 1.0f);
    EXPECT_FALSE(inner.IsActive());
}
