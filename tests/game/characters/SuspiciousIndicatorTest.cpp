// The suspicion mark over a computer Seeker: shown by a chase for its
// duration (a second chase does not extend it), blinking through the
// countdown's sequence (which a chase leaves alone), always facing the camera.
#include "AIScene.h"
#include "engine/render/Camera.h"

using engine::Vector3;

namespace {

class MarkTest : public AIScene {
protected:
    MarkTest() {
        seeker = Add(Role::Seeker, 0, 0, 10.0f);
        hider = Add(Role::Hider, 5, 0);
        mark = seeker->suspiciousIndicator.get();
        chase = Behaviour<AIPatroller>(seeker)->Transitions()[0];
    }
    bool Shown() const {
        const bool drawn = mark->sprite && mark->sprite->enabled();
        EXPECT_EQ(mark->IsShown(), drawn); // drawn exactly while shown
        return mark->IsShown();
    }
    int Appearances() const { return mark->animation->animationState()->StartCount("appear"); }
    /// Steps frames of 0.02 s until `seconds` of game time have passed since the fixture began.
    void Until(float seconds) {
        while (engine::Time::time() < seconds - 1e-4f) {
            world.Step(0.02f);
        }
    }

    Character* seeker = nullptr;
    Character* hider = nullptr;
    SuspiciousIndicator* mark = nullptr;
    Transition* chase = nullptr;
};

} // namespace

TEST_F(MarkTest, AChaseShowsTheMarkForTwoSecondsAndASecondChaseDoesNotExtendIt) {
    ASSERT_TRUE(mark);
    EXPECT_FALSE(Shown());
    const float start = engine::Time::time();
    ASSERT_TRUE(chase->IsConditionFullfilled());
    EXPECT_TRUE(Shown());
    EXPECT_FALSE(mark->InSequence());
    EXPECT_EQ(Appearances(), 1);
    Until(start + 1.0f);
    ASSERT_TRUE(chase->IsConditionFullfilled()); // a chase again, one second later
    EXPECT_EQ(Appearances(), 1);
    Until(start + 1.96f);
    EXPECT_TRUE(Shown());
    Until(start + 2.04f);
    EXPECT_FALSE(Shown());
}

TEST_F(MarkTest, NoChaseNoMark) {
    Place(hider, 10.5f, 0);
    EXPECT_FALSE(chase->IsConditionFullfilled());
    EXPECT_FALSE(Shown());
}

TEST_F(MarkTest, TheCountdownsSequenceBlinksThreeTimesAndAChaseMeanwhileLeavesItAlone) {
    const float start = engine::Time::time();
    mark->ShowFor(3.0f);
    EXPECT_TRUE(Shown());
    EXPECT_TRUE(mark->InSequence());
    EXPECT_EQ(mark->TimeStart(), SuspiciousIndicator::OwnedBySequence);
    EXPECT_EQ(Appearances(), 1);
    struct Beat {
        float at;
        int appearances;
        bool shown;
    };
    const Beat beats[] = {
        {1.0f, 1, true},  {1.2f, 2, true},  {2.1f, 2, true}, // past 2 s: still shown
        {2.36f, 3, true}, {3.48f, 3, true}, {3.52f, 4, false},
    };
    for (const Beat& b : beats) {
        Until(start + b.at);
        if (b.at == 2.1f) {
            ASSERT_TRUE(chase->IsConditionFullfilled());
            EXPECT_TRUE(mark->InSequence());
        }
        EXPECT_EQ(Appearances(), b.appearances) << b.at;
        EXPECT_EQ(Shown(), b.shown) << b.at;
    }
}

TEST_F(MarkTest, ShowForRestartsASequenceOrAChasesMarkFromTheBeginning) {
    const float start = engine::Time::time();
    ASSERT_TRUE(chase->IsConditionFullfilled());
    Until(start + 1.5f);
    mark->ShowFor(3.0f);
    Until(start + 1.5f + 3.48f); // well past the chase's two seconds
    EXPECT_TRUE(Shown());
    mark->ShowFor(3.0f);
    Until(start + 1.5f + 3.48f + 3.48f);
    EXPECT_TRUE(Shown());
    Until(start + 1.5f + 3.48f + 3.52f);
    EXPECT_FALSE(Shown());
}

TEST_F(MarkTest, TheMarkFacesTheCameraFromAnySide) {
    auto* camera = engine::GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
    mark->ShowFor(3.0f);
    for (Vector3 at : {Vector3{0, 8, -12}, Vector3{12, 3, 0}, Vector3{0, 5, 12}, Vector3{-9, 9, -9}}) {
        camera->transform()->SetPosition(at);
        world.Step(0.02f);
        const Vector3 want = (at - mark->transform()->position()).normalized();
        EXPECT_GT(Vector3::Dot(mark->transform()->forward(), want), 0.999f) << at.x << " " << at.z;
    }
}
