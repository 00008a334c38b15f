// The character's and the pet's controllers as the game drives them: the
// parameter sets that lead to each state, the pet's action, the corpse's fall.
#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/art/CharacterRig.h"
#include "game/art/PetRig.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class RigTest : public ::testing::Test {
protected:
    // A character model as the art builds it: legs under the root, the rest
    // under the body, the tongue under the head.
    static Animator* MakeCharacter() {
        GameObject* root = GameObject::Create("alive");
        GameObject* body = GameObject::Create("body", root->transform());
        GameObject* head = GameObject::Create("head", body->transform());
        GameObject::Create("tongue", head->transform());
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
    static void Run(Animator* a, float seconds) {
        for (float t = 0; t < seconds; t += kFrame) {
            a->Advance(kFrame);
        }
    }

    World world;
};

TEST_F(RigTest, ParameterSetsLeadToTheExpectedCharacterState) {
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

TEST_F(RigTest, APetRunsAndDoesItsActionThenCarriesOn) {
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

TEST_F(RigTest, TheCorpseFallsOnItsBackAndHoldsThePose) {
    GameObject* corpseRoot = GameObject::Create("dead");
    GameObject* corpseBody = GameObject::Create("body", corpseRoot->transform());
    auto* corpse = corpseRoot->AddComponent<Animator>();
    corpse->SetController(CharacterRig::Corpse());
    EXPECT_TRUE(corpse->IsInState("Die")) << "the corpse starts dying";
    Run(corpse, 1.0f);
    const Quaternion lying = corpseBody->transform()->localRotation();
    EXPECT_NEAR(Quaternion::Angle(lying, Quaternion::identity()), 90.0f, 1.0f);
    Run(corpse, 1.0f);
    EXPECT_NEAR(Quaternion::Angle(corpseBody->transform()->localRotation(), lying), 0.0f, 0.01f)
        << "the corpse holds its last pose";
}

} // namespace
