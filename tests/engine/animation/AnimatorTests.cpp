// The animator as characters and pets drive it: named parameters, triggers
// used once, transitions to the expected state, and poses on the rig's bones.
#include "engine/animation/Animator.h"
#include "engine/animation/CharacterRig.h"
#include "engine/animation/PetRig.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/time/Time.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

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
    for (const Case& c : cases) {
        EXPECT_EQ(Animator::StringToHash(c.name), c.hash) << c.name;
    }
}

class AnimatorTest : public ::testing::Test {
protected:
    // A character model as the art code builds it: legs under the root, the
    // rest under the body, the tongue under the head.
    Animator* MakeCharacter(bool withTongue = true) {
        GameObject* root = GameObject::Create("alive");
        GameObject* body = GameObject::Create("body", root->transform());
        body->transform()->SetLocalPosition({0, 0.5f, 0});
        GameObject* head = GameObject::Create("head", body->transform());
        head->transform()->SetLocalPosition({0, 0.4f, 0});
        if (withTongue) {
            GameObject::Create("tongue", head->transform());
        }
        for (const char* n : {"armL", "armR"}) {
            GameObject::Create(n, body->transform());
        }
        for (const char* n : {"legL", "legR"}) {
            GameObject::Create(n, root->transform());
        }
        auto* animator = root->AddComponent<Animator>();
        animator->SetController(CharacterRig::Alive());
        return animator;
    }
    void Run(Animator* a, float seconds) {
        for (float t = 0; t < seconds; t += kFrame) {
            a->Advance(kFrame);
        }
    }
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

    LogCapture log;
    a->SetBool("Missing", true);
    a->SetBool("Missing", true);
    EXPECT_FALSE(a->GetBool("Missing"));
    a->SetFloat("Flag", 1.0f); // a bool is no float
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Missing"));
}

TEST_F(AnimatorTest, ParameterSetsLeadToTheExpectedCharacterState) {
    struct Case {
        const char* start;
        float playedFor; // seconds in `start` before the parameters change
        bool run;
        const char* trigger;
        const char* expected;
    };
    const Case cases[] = {
        {"Idle", 0.1f, true, nullptr, "Run"},          {"Run", 0.1f, false, nullptr, "Idle"},
        {"Idle", 0.1f, false, "Attack", "Attack"},     {"Run", 0.1f, true, "Attack", "Attack"},
        {"Run", 0.1f, false, "Victory", "Victory"},    {"Idle", 0.1f, false, "Tremble", "Tremble"},
        {"Victory", 0.1f, true, nullptr, "Victory"},  // no way out of the victory dance
        {"Tremble", 0.1f, true, nullptr, "Tremble"},  // shakes once through first
        {"Tremble", 0.5f, true, nullptr, "Run"},      // then runs if it moves
        {"Tremble", 0.5f, false, nullptr, "Tremble"}, // or keeps shaking
        {"Tremble", 0.5f, true, "Tremble", "Tremble"}, {"Attack", 0.7f, true, nullptr, "Run"},
        {"Attack", 0.7f, false, nullptr, "Idle"},      {"Attack", 0.3f, false, nullptr, "Attack"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.start << " for " << c.playedFor << " s, Run " << c.run << ", "
                                          << (c.trigger ? c.trigger : "no trigger"));
        Animator* a = MakeCharacter();
        a->Play(c.start);
        a->SetBool("Run", c.run); // before time passes, as movement sets it each frame
        Run(a, c.playedFor);
        if (c.trigger) {
            a->SetTrigger(c.trigger);
        }
        a->Advance(kFrame);
        EXPECT_EQ(a->GetCurrentStateName(), c.expected);
        if (c.trigger) {
            EXPECT_FALSE(a->GetBool(c.trigger)) << "a trigger is used by the transition it fires";
        }
        Object::DestroyImmediate(a->gameObject());
    }
}

TEST_F(AnimatorTest, ATriggerFiresOnceAndTheOneShotReturnsToIdle) {
    Animator* a = MakeCharacter();
    a->SetTrigger(Animator::StringToHash("Attack"));
    a->Advance(kFrame);
    EXPECT_TRUE(a->IsInState("Attack"));
    Run(a, 0.7f);
    EXPECT_TRUE(a->IsInState("Idle")) << "the lunge plays once";
    Run(a, 1.0f);
    EXPECT_TRUE(a->IsInState("Idle")) << "the used trigger does not fire again";

    a->SetTrigger("Attack");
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
    a->SetTrigger("Go");
    a->Advance(kFrame);
    EXPECT_TRUE(a->IsInState("A"));
    EXPECT_TRUE(a->GetBool("Go"));
    a->Play("B");
    a->Advance(kFrame);
    EXPECT_TRUE(a->IsInState("C"));
    EXPECT_FALSE(a->GetBool("Go"));
}

TEST_F(AnimatorTest, PetRunsAndDoesItsActionThenCarriesOn) {
    struct Case {
        bool run;
        float after;
        const char* expected;
    };
    const Case cases[] = {{false, 0.1f, "Action"}, {false, 1.0f, "Idle"}, {true, 1.0f, "Run"}};
    for (const Case& c : cases) {
        auto* pet = GameObject::Create("pet")->AddComponent<Animator>();
        pet->SetController(PetRig::Controller());
        pet->SetTrigger("Action");
        pet->SetBool("Run", c.run);
        Run(pet, c.after);
        EXPECT_EQ(pet->GetCurrentStateName(), c.expected) << "Run " << c.run << " after " << c.after;
        Object::DestroyImmediate(pet->gameObject());
    }
}

TEST_F(AnimatorTest, PlayJumpsToAStateAndUnknownStatesChangeNothing) {
    Animator* a = MakeCharacter();
    a->SetTrigger("Victory");
    a->Advance(kFrame);
    a->Play(Animator::StringToHash("Idle")); // the revive puts everyone back to idle
    EXPECT_TRUE(a->IsInState("Idle"));
    EXPECT_FLOAT_EQ(a->GetCurrentNormalizedTime(), 0.0f);

    LogCapture log;
    a->Play("Dance");
    EXPECT_TRUE(a->IsInState("Idle"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "not found"));
}

TEST_F(AnimatorTest, PosesMoveBonesFromTheirRestPoseAndSkipMissingBones) {
    Animator* a = MakeCharacter(/*withTongue=*/false);
    Transform* body = Bone(a, "body");
    Transform* legL = Bone(a, "legL");
    a->SetBool("Run", true);
    Run(a, 0.5f + 0.125f); // a quarter into a run cycle: legs at full swing
    EXPECT_GT(Quaternion::Angle(legL->localRotation(), Quaternion::identity()), 20.0f);
    EXPECT_GE(body->localPosition().y, 0.5f) << "the body bobs up from where it was built";
    EXPECT_LT(body->localPosition().y, 0.6f);

    GameObject* corpseRoot = GameObject::Create("dead");
    GameObject* corpseBody = GameObject::Create("body", corpseRoot->transform());
    auto* corpse = corpseRoot->AddComponent<Animator>();
    corpse->SetController(CharacterRig::Corpse());
    corpse->Play("Die");
    Run(corpse, 1.0f);
    const Quaternion lying = corpseBody->transform()->localRotation();
    EXPECT_NEAR(Quaternion::Angle(lying, Quaternion::identity()), 90.0f, 1.0f);
    Run(corpse, 1.0f);
    EXPECT_NEAR(Quaternion::Angle(corpseBody->transform()->localRotation(), lying), 0.0f, 0.01f)
        << "the corpse holds its last pose";
}

TEST_F(AnimatorTest, TheFrameLoopDrivesAnimatorsOnGameOrRealTime) {
    Animator* game = MakeCharacter();
    Animator* menu = MakeCharacter();
    menu->updateMode = AnimatorUpdateMode::UnscaledTime;
    world.Step(kFrame);
    const float gameTime = game->GetCurrentNormalizedTime();
    EXPECT_GT(gameTime, 0.0f);

    Time::SetTimeScale(0.0f);
    for (int i = 0; i < 10; ++i) {
        world.Step(kFrame);
    }
    EXPECT_FLOAT_EQ(game->GetCurrentNormalizedTime(), gameTime) << "paused with the game";
    EXPECT_GT(menu->GetCurrentNormalizedTime(), gameTime * 5);
    Time::SetTimeScale(1.0f);

    game->speed = 0.0f;
    game->Play("Run");
    world.Step(kFrame);
    EXPECT_FLOAT_EQ(game->GetCurrentNormalizedTime(), 0.0f) << "speed 0 freezes it";
}

TEST_F(AnimatorTest, ReenablingRestartsInTheDefaultStateKeepingParameters) {
    Animator* a = MakeCharacter();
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
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

} // namespace
} // namespace engine
