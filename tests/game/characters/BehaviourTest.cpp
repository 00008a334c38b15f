// The behaviour graph's choice of the next behaviour, the angle helpers and
// the player's joystick movement.
#include "CharacterScene.h"
#include "engine/core/Transform.h"
#include "engine/input/Joystick.h"
#include "game/characters/VectorUlti.h"
#include "game/services/SoundManager.h"

using engine::Vector3;

namespace {

using BehaviourTest = CharacterScene;

// A behaviour without any action: the graph test needs nodes with transitions only, so it can be
// built on a null pointer.
struct Still : CharacterBehaviour {
    using CharacterBehaviour::CharacterBehaviour;
    void Update() override {}
};

// A transition with a fixed answer that counts how often it is asked, which shows where the search
// stopped.
struct Fixed : Transition {
    Fixed(CharacterBehaviour* s, CharacterBehaviour* e, bool value) : Transition(s, e), value(value) {}
    bool IsConditionFullfilled() override {
        ++asked;
        return value;
    }
    bool value;
    int asked = 0;
};

} // namespace

// With {false, true, true} the first is asked and refuses, the second wins and leads to end 1, and
// the third keeps a count of 0. With no transitions, or none fulfilled, the behaviour returns
// itself.
TEST(BehaviourGraph, TheFirstFulfilledTransitionWinsAndLaterOnesAreNotAsked) {
    struct Case {
        std::vector<bool> conditions;
        int next; // index of the end behaviour, -1 = stays
        std::vector<int> asked;
    };
    const Case cases[] = {
        {{}, -1, {}},
        {{false, false}, -1, {1, 1}},
        {{true, true}, 0, {1, 0}},
        {{false, true, true}, 1, {1, 1, 0}},
    };
    for (const Case& c : cases) {
        Still start(nullptr);
        // These vectors own the ends and transitions; the start behaviour is handed plain
        // pointers, so both must outlive the call to GetNextBehaviour.
        std::vector<std::unique_ptr<Still>> ends;
        std::vector<std::unique_ptr<Fixed>> transitions;
        for (bool value : c.conditions) {
            ends.push_back(std::make_unique<Still>(nullptr));
            transitions.push_back(std::make_unique<Fixed>(&start, ends.back().get(), value));
            start.Transitions().push_back(transitions.back().get());
        }
        CharacterBehaviour* expected = c.next < 0 ? &start : ends[c.next].get();
        EXPECT_EQ(start.GetNextBehaviour(), expected) << c.conditions.size();
        for (size_t i = 0; i < transitions.size(); ++i) {
            EXPECT_EQ(transitions[i]->asked, c.asked[i]) << i;
        }
    }
}

// Results are whole degrees from 0 to 360 inclusive: a direction a hair below +X comes out as 360,
// not 0. Height is ignored, so {2, 5, 2} gives 45, and the zero vector gives 0.
TEST(VectorUltiTest, AnglesRunFromPlusXTowardPlusZ) {
    struct Case {
        Vector3 dir;
        int angle;
    };
    for (const Case& c :
         {Case{{1, 0, 0}, 0}, Case{{0, 0, 1}, 90}, Case{{-1, 0, 0}, 180}, Case{{0, 0, -1}, 270},
          Case{{1, 0, -1e-7f}, 360}, Case{{0, 0, 0}, 0}, Case{{2, 5, 2}, 45}}) {
        EXPECT_EQ(VectorUlti::GetAngleFromVector(c.dir), c.angle) << c.dir.x << " " << c.dir.z;
    }
    const Vector3 up = VectorUlti::GetVectorFromAngle(90);
    EXPECT_NEAR(up.x, 0.0f, 1e-6f);
    EXPECT_NEAR(up.z, 1.0f, 1e-6f);
    // Components left out or given as nullopt keep their value; here only y is replaced.
    const Vector3 v = VectorUlti::Set({1, 2, 3}, std::nullopt, 0.5f);
    EXPECT_EQ(v, (Vector3{1, 0.5f, 3}));
}

// The tilt gives the direction alone. Ten frames of 0.02 s at speed 7 must cover 1.4 units, for a
// tilt of 0.1 as for a full one.
TEST_F(BehaviourTest, ThePlayerRunsAtFullSpeedWhateverTheTiltAndTurnsTowardTheMotion) {
    struct Case {
        float h, v;
    };
    float x0 = -150.0f;
    for (const Case& c : {Case{1, 0}, Case{0.5f, 0}, Case{0.6f, 0.8f}, Case{0.1f, -0.1f}}) {
        // Each case starts 30 units further along X, away from where the previous player ran.
        x0 += 30.0f;
        Character* player = Make(Role::Hider | Role::Manual, x0, 0);
        engine::Joystick::Get("Movement")->SetAxes(c.h, c.v);
        const Vector3 from = player->transform()->position();
        for (int frame = 0; frame < 10; ++frame) {
            world.Step(0.02f);
            player->DoRoleAction();
        }
        Vector3 moved = player->transform()->position() - from;
        moved.y = 0;
        EXPECT_NEAR(moved.magnitude(), 7.0f * 10 * 0.02f, 0.05f) << c.h << " " << c.v;
        const Vector3 want = Vector3{c.h, 0, c.v}.normalized();
        const Vector3 facing = player->transform()->forward();
        // The dot product of two unit directions above 0.99 means they are within about 8 degrees
        // of each other.
        EXPECT_GT(facing.x * want.x + facing.z * want.z, 0.99f) << c.h << " " << c.v;
        EXPECT_TRUE(player->CharacterAnimator()->GetBool("Run"));

        engine::Joystick::Get("Movement")->SetAxes(0, 0);
        world.Step(0.02f);
        player->DoRoleAction();
        EXPECT_FALSE(player->CharacterAnimator()->GetBool("Run"));
        player->gameObject()->SetActive(false);
    }
}

// Six frames are played: three moving, two standing, one moving. A call is expected only where the
// state changes, hence three calls and not six.
TEST_F(BehaviourTest, TheFootstepLoopStartsOnceWhileThePlayerMovesAndStopsWhenItStands) {
    Character* player = Make(Role::Hider | Role::Manual, 0, 0);
    std::vector<std::string>& calls = SoundManager::Instance()->calls;
    // The sound manager is one shared instance, so calls recorded earlier have to be dropped.
    calls.clear();
    for (float x : {1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f}) {
        engine::Joystick::Get("Movement")->SetAxes(x, 0);
        world.Step(0.02f);
        player->DoRoleAction();
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"PlayFootStep", "StopFootStep", "PlayFootStep"}));
    // The joystick is shared by name, so it is centred again for whatever runs next.
    engine::Joystick::Get("Movement")->SetAxes(0, 0);
}

// The stick is fully tilted for five frames, enough to carry a free player 0.7 units along X.
// Neither the held player nor the computer character may move by it.
TEST_F(BehaviourTest, APlayerWhoCannotMoveStaysPutAndAComputerCharacterHasNoJoystick) {
    engine::Joystick::Get("Movement")->SetAxes(1, 0);
    Character* player = Make(Role::Hider | Role::Manual, 0, 0);
    Character* hider = Make(Role::Hider, 5, 0);
    player->BeginReTransform();
    for (int frame = 0; frame < 5; ++frame) {
        world.Step(0.02f);
        player->DoRoleAction();
        hider->DoRoleAction();
    }
    EXPECT_FLOAT_EQ(player->transform()->position().x, 0.0f);
    EXPECT_FLOAT_EQ(hider->transform()->position().x, 5.0f);
    engine::Joystick::Get("Movement")->SetAxes(0, 0);
}

TEST_F(BehaviourTest, RunningLeavesSmokeAtOnceAndEveryTwoSecondsAndAStopRestartsTheTimer) {
    Character* player = Make(Role::Hider | Role::Manual, 0, 0);
    engine::Joystick* stick = engine::Joystick::Get("Movement");
    auto act = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            world.Step(0.02f);
            player->DoRoleAction();
        }
    };
    auto shown = [&] {
        int n = 0;
        for (int i = 0; i < Character::SmokePuffCount; ++i) {
            n += player->IsSmokeShown(i);
        }
        return n;
    };
    stick->SetAxes(0, 0);
    act(5);
    EXPECT_EQ(shown(), 0); // standing: no smoke

    stick->SetAxes(1, 0);
    act(1);
    // Ends the test on failure, because the lines below read the position of puff 0.
    ASSERT_EQ(shown(), 1); // the first step puffs at once, at its start point
    const Vector3 at = player->SmokePuffs()[0]->transform()->position();
    EXPECT_NEAR(at.x, 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(at.y, 1.5f);
    act(60); // 1.2 s: the puff has gone, no new one yet
    EXPECT_EQ(shown(), 0);
    act(45); // past 2 s of running: the next puff
    EXPECT_EQ(shown(), 1);

    // About 3 s of running are now over and the next timed puff would be due near 4 s, so a puff
    // right after the short stop can only come from the restarted timer.
    act(45); // the puff has gone
    stick->SetAxes(0, 0);
    act(1);
    stick->SetAxes(1, 0);
    act(1);
    EXPECT_EQ(shown(), 1); // moving again after a stop puffs at once
    stick->SetAxes(0, 0);
}
