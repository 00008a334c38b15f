// The animator: named parameters, triggers used once, transitions, poses on
// a model's bones, and the frame loop driving it.
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/time/Time.h"

#include <cmath>
#include <gtest/gtest.h>

namespace engine {
namespace {

// Steps animators through their states in frames of 1/60 s and checks the state name, the
// normalized time and the bones that result. Most tests build a character around the controller
// from TestRig, and a few build a smaller controller for a single rule. A test sets a parameter
// first and then advances, since a transition is taken during an advance and not by the setter.
// Advance and AdvanceState move one animator directly, while world.Step reaches the animators
// through the frame loop, where time scale, update mode and writePoses take effect.
constexpr float kFrame = 1.0f / 60.0f;

TEST(AnimatorHashTest, NamesHashToFixedValues) {
    struct Case {
        const char* name;
        int hash;
    };
    // 32-bit FNV-1a of the UTF-8 bytes, as a signed int.
    const Case cases[] = {{"", -2128831035},       {"a", -468965076},      {"Run", -1923619222},
                          {"Attack", -1951845603}, {"Tremble", 384884242}, {"Victory", 282983029},
                          {"Idle", 1168775091},    {"Die", 1030302321},    {"Action", 175614239},
                          {"关卡", 1134492993}};
    // The numbers are pinned because callers may pass a hash in place of a name. The result is
    // signed: "a" hashes to 3826002220, which reads as -468965076 once 2^32 is taken off. The
    // Chinese name checks that bytes are hashed, not characters.
    for (const Case& c : cases) {
        EXPECT_EQ(Animator::StringToHash(c.name), c.hash) << c.name;
    }
}

// A small rig in the shape a game's character uses: the body bobs and the
// leg swings while running; an attack plays once; a victory loops.
std::shared_ptr<const AnimatorController> TestRig() {
    using T = AnimatorControllerParameterType;
    constexpr float kTau = 2.0f * Mathf::PI;
    AnimatorController c("TestRig");
    // The order of the bones is their index in the pose function below: b[0] is the body, b[1] the
    // leg, b[2] the tongue. Reordering them moves the wrong bones.
    c.AddBone("body").AddBone("leg").AddBone("tongue");
    c.AddParameter("Run", T::Bool).AddParameter("Attack", T::Trigger).AddParameter("Victory", T::Trigger);
    // Idle comes first and is the state the rig starts in and returns to when it is enabled again.
    c.AddState({"Idle", 2.0f, true, 1.0f, nullptr})
        .AddState({"Run", 0.5f, true, 1.0f,
                   [kTau](float, float n, std::vector<BonePose>& b) {
                       // The absolute value gives two bobs per cycle, at n = 0.25 and n = 0.75,
                       // and keeps the offset between 0 and 0.06, so the body never sinks below
                       // its rest height.
                       b[0].position.y = 0.06f * std::fabs(std::sin(kTau * n));
                       b[1].euler.x = 35.0f * std::sin(kTau * n);
                       b[2].scale.z = 2.0f;
                   }})
        .AddState({"Attack", 0.6f, false, 1.0f, nullptr})
        .AddState({"Victory", 0.8f, true, 1.0f, nullptr});
    // An empty source name lets the transition start from whatever state is current. Attack to
    // Idle has no condition; its 1.0, where the others have -1, makes it wait until the 0.6 s clip
    // has played through once.
    c.AddTransition({"", "Attack", {IfTrue("Attack")}, -1.0f, 0.05f, true})
        .AddTransition({"", "Victory", {IfTrue("Victory")}, -1.0f, 0.1f, false})
        .AddTransition({"Idle", "Run", {IfTrue("Run")}, -1.0f, 0.1f, false})
        .AddTransition({"Run", "Idle", {IfFalse("Run")}, -1.0f, 0.15f, false})
        .AddTransition({"Attack", "Idle", {}, 1.0f, 0.15f, false});
    return c.Build();
}

// Owns the world its objects are created in, so each test starts with an empty one.
class AnimatorTest : public ::testing::Test {
protected:
    // The body above the root, the leg beside it; the tongue may be missing.
    Animator* MakeCharacter(bool withTongue = true) {
        GameObject* root = GameObject::Create("model");
        GameObject* body = GameObject::Create("body", root->transform());
        // A rest height other than zero shows whether a pose is added to the rest position or
        // replaces it.
        body->transform()->SetLocalPosition({0, 0.5f, 0});
        GameObject::Create("leg", root->transform());
        if (withTongue) {
            GameObject::Create("tongue", body->transform());
        }
        // The bones are children found by name, so the hierarchy is complete before the controller
        // is set.
        auto* animator = root->AddComponent<Animator>();
        animator->SetController(TestRig());
        return animator;
    }
    // Advances only the given animator, not the world, and rounds the time up to whole frames:
    // 0.625 s is 37.5 frames and runs as 38.
    void Run(Animator* a, float seconds) {
        for (float t = 0; t < seconds; t += kFrame) {
            a->Advance(kFrame);
        }
    }
    // Walks the hierarchy depth first from the animator's own object and returns the first match,
    // or null when the bone was not built.
    static Transform* Bone(Animator* a, const char* name) {
        std::vector<Transform*> stack{a->transform()};
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            if (t->gameObject()->name() == name) {
                return t;
            }
            for (Transform* c : t->Children()) {
                stack.push_back(c);
            }
        }
        return nullptr;
    }

    World world;
};

TEST_F(AnimatorTest, ParametersKeepTheirValuesAndUnknownNamesWarnOnce) {
    AnimatorController c("test");
    c.AddParameter("Flag", AnimatorControllerParameterType::Bool)
        .AddParameter("Speed", AnimatorControllerParameterType::Float)
        .AddParameter("Count", AnimatorControllerParameterType::Int)
        .AddState({"Only", 1.0f, true, 1.0f, nullptr});
    auto* a = GameObject::Create("a")->AddComponent<Animator>();
    a->SetController(c.Build());
    a->SetBool("Flag", true);
    a->SetFloat("Speed", 2.5f);
    a->SetInteger(Animator::StringToHash("Count"), 3);
    EXPECT_TRUE(a->GetBool(Animator::StringToHash("Flag")));
    EXPECT_FLOAT_EQ(a->GetFloat("Speed"), 2.5f);
    EXPECT_EQ(a->GetInteger("Count"), 3);

    // Capturing starts after the valid calls, so the count below covers only the wrong ones.
    LogCapture log;
    a->SetBool("Missing", true);
    a->SetBool("Missing", true);
    EXPECT_FALSE(a->GetBool("Missing"));
    a->SetFloat("Flag", 1.0f); // a bool is no float
    // Four calls give two warnings: one for "Missing", however often it is set or read, and one
    // for using a bool as a float.
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Missing"));
}

TEST_F(AnimatorTest, ATriggerFiresOnceAndTheOneShotReturnsToIdle) {
    Animator* a = MakeCharacter();
    a->SetTrigger(Animator::StringToHash("Attack"));
    a->Advance(kFrame);
    EXPECT_TRUE(a->IsInState("Attack"));
    // 0.7 s outlasts the 0.6 s attack, so the exit at its end has been taken.
    Run(a, 0.7f);
    EXPECT_TRUE(a->IsInState("Idle")) << "the lunge plays once";
    Run(a, 1.0f);
    EXPECT_TRUE(a->IsInState("Idle")) << "the used trigger does not fire again";

    a->SetTrigger("Attack");
    // Setting and resetting happen before any advance, so no transition sees the trigger.
    a->ResetTrigger("Attack");
    a->Advance(kFrame);
    EXPECT_TRUE(a->IsInState("Idle"));
}

TEST_F(AnimatorTest, TriggersWithNoTransitionFromHereWaitUntilUsed) {
    AnimatorController c("wait");
    c.AddParameter("Go", AnimatorControllerParameterType::Trigger)
        .AddState({"A", 1.0f, true, 1.0f, nullptr})
        .AddState({"B", 1.0f, true, 1.0f, nullptr})
        .AddState({"C", 1.0f, true, 1.0f, nullptr})
        .AddTransition({"B", "C", {IfTrue("Go")}, -1.0f, 0.0f, false});
    auto* a = GameObject::Create("a")->AddComponent<Animator>();
    a->SetController(c.Build());
    // The only transition on Go leaves from B. In A nothing can use the trigger, so it stays set,
    // and it is spent by the first advance after the jump to B.
    a->SetTrigger("Go");
    a->Advance(kFrame);
    EXPECT_TRUE(a->IsInState("A"));
    EXPECT_TRUE(a->GetBool("Go"));
    a->Play("B");
    a->Advance(kFrame);
    EXPECT_TRUE(a->IsInState("C"));
    EXPECT_FALSE(a->GetBool("Go"));
}

TEST_F(AnimatorTest, PlayJumpsToAStateAndUnknownStatesChangeNothing) {
    Animator* a = MakeCharacter();
    a->SetTrigger("Victory");
    a->Advance(kFrame);
    a->Play(Animator::StringToHash("Idle")); // the revive puts everyone back to idle
    EXPECT_TRUE(a->IsInState("Idle"));
    // Play takes effect at once: the state and its time are already reset before the next advance.
    EXPECT_FLOAT_EQ(a->GetCurrentNormalizedTime(), 0.0f);

    LogCapture log;
    a->Play("Dance");
    EXPECT_TRUE(a->IsInState("Idle"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "not found"));
}

TEST_F(AnimatorTest, PosesMoveBonesFromTheirRestPoseAndSkipMissingBones) {
    Animator* a = MakeCharacter(/*withTongue=*/false);
    Transform* body = Bone(a, "body");
    Transform* leg = Bone(a, "leg");
    a->SetBool("Run", true);
    // The run cycle lasts 0.5 s, so 0.625 s is 1.25 cycles and n is about 0.25. There the leg is
    // near 35 degrees and the body near 0.5 + 0.06 = 0.56, well inside the bounds below. The pose
    // also writes the tongue, which this character lacks.
    Run(a, 0.5f + 0.125f); // a quarter into a run cycle: the leg at full swing
    EXPECT_GT(Quaternion::Angle(leg->localRotation(), Quaternion::identity()), 20.0f);
    EXPECT_GE(body->localPosition().y, 0.5f) << "the body bobs up from where it was built";
    EXPECT_LT(body->localPosition().y, 0.6f);
}

TEST_F(AnimatorTest, TheFrameLoopDrivesAnimatorsOnGameOrRealTime) {
    Animator* game = MakeCharacter();
    Animator* menu = MakeCharacter();
    menu->updateMode = AnimatorUpdateMode::UnscaledTime;
    world.Step(kFrame);
    const float gameTime = game->GetCurrentNormalizedTime();
    EXPECT_GT(gameTime, 0.0f);

    // The time scale is global, so it must go back to 1 before the test ends. The checks in
    // between are EXPECTs, which do not leave the test early and skip that.
    Time::SetTimeScale(0.0f);
    for (int i = 0; i < 10; ++i) {
        world.Step(kFrame);
    }
    EXPECT_FLOAT_EQ(game->GetCurrentNormalizedTime(), gameTime) << "paused with the game";
    // Both had one step before the pause. Ten more real-time steps put the menu at about eleven
    // times that, so five times leaves room.
    EXPECT_GT(menu->GetCurrentNormalizedTime(), gameTime * 5);
    Time::SetTimeScale(1.0f);

    game->speed = 0.0f;
    game->Play("Run");
    world.Step(kFrame);
    EXPECT_FLOAT_EQ(game->GetCurrentNormalizedTime(), 0.0f) << "speed 0 freezes it";
}

TEST_F(AnimatorTest, ReenablingRestartsInTheDefaultStateKeepingParameters) {
    Animator* a = MakeCharacter();
    // Leaves the default state first, so that the return to Idle can be seen.
    a->Play("Victory");
    a->gameObject()->SetActive(false);
    a->SetTrigger("Attack"); // set while hidden, as a pet's action is before it is shown
    a->gameObject()->SetActive(true);
    EXPECT_TRUE(a->IsInState("Idle"));
    a->Advance(kFrame);
    EXPECT_TRUE(a->IsInState("Attack"));
}

TEST_F(AnimatorTest, TransitionsNamingUnknownStatesOrParametersAreLeftOut) {
    LogCapture log;
    AnimatorController c("broken");
    c.AddState({"A", 1.0f, true, 1.0f, nullptr})
        .AddTransition({"A", "Nowhere", {}, -1.0f, 0.0f, false})
        .AddTransition({"", "A", {IfTrue("Ghost")}, -1.0f, 0.0f, false});
    auto built = c.Build();
    EXPECT_TRUE(built->transitions().empty());
    // One error for the unknown target state and one for the undeclared parameter. Build still
    // returns a controller, only without those transitions.
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

TEST_F(AnimatorTest, WithoutPosesTheStatesRunTheSameAndTheBonesStayAtRest) {
    Animator* posed = MakeCharacter();
    Animator* bare = MakeCharacter();
    Transform* bareBody = Bone(bare, "body");
    Transform* bareLeg = Bone(bare, "leg");
    auto& system = world.Service<AnimatorSystem>();
    system.writePoses = false;
    for (Animator* a : {posed, bare}) {
        a->SetBool("Run", true);
    }
    for (int frame = 0; frame < 40; ++frame) {
        posed->Advance(kFrame);
        bare->AdvanceState(kFrame);
        // Set after this frame's advance, so both animators change state in frame 21. The 40
        // frames thus cover Idle, Run and part of Attack.
        if (frame == 20) {
            posed->SetTrigger("Attack");
            bare->SetTrigger("Attack");
        }
        // Asserts, so the loop stops at the first frame where the two differ.
        ASSERT_EQ(bare->GetCurrentStateName(), posed->GetCurrentStateName()) << frame;
        ASSERT_FLOAT_EQ(bare->GetCurrentNormalizedTime(), posed->GetCurrentNormalizedTime()) << frame;
    }
    EXPECT_EQ(bareBody->localPosition(), Vector3(0, 0.5f, 0));
    EXPECT_EQ(bareLeg->localRotation(), Quaternion::identity());
    EXPECT_FALSE(bare->GetBool("Attack")) << "the trigger was used";

    // The frame loop steps states only, until poses are wanted again.
    bare->Play("Run");
    // Run stays true from above, so the animator remains in the state whose pose would lift the
    // body. The time moves on and the body does not.
    world.Step(kFrame);
    EXPECT_GT(bare->GetCurrentNormalizedTime(), 0.0f);
    EXPECT_EQ(bareBody->localPosition(), Vector3(0, 0.5f, 0));
    system.writePoses = true;
    world.Step(kFrame);
    EXPECT_GT(bareBody->localPosition().y, 0.5f);
}

} // namespace
} // namespace engine
