// A character's life: speed and its effect, attack time, renewal, death and
// the guard that puts a fallen character back on the map.
#include "CharacterScene.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshBuilder.h"
#include "engine/time/Time.h"
#include "game/services/SoundManager.h"

using engine::Vector3;

namespace {
using CharacterTest = CharacterScene;
}

// The speed bonus adds straight onto the base speed of 7, and the effect turns on at a bonus of
// exactly 8. At 7.99 it stays off, so the limit is inclusive. Invisibility affects only the
// effect: with a bonus of 8 the speed is still 15 while the effect is hidden.
TEST_F(CharacterTest, TheOverSpeedEffectShowsFromABonusOfEightUnlessInvisible) {
    struct Case {
        float bonus, invisible;
        bool shown;
    };
    const Case cases[] = {
        {8.0f, 0, true}, {7.99f, 0, false}, {12.0f, 0, true}, {8.0f, 5.0f, false}, {0, 0, false}};
    for (const Case& c : cases) {
        Character* ch = Make(Role::Hider, 0, 0);
        ch->collector.Grant({CollectibleType::Speed, c.bonus, -1.0f, -1});
        if (c.invisible > 0.0f) {
            ch->collector.Grant({CollectibleType::Invisible, c.invisible, -1.0f, -1});
        }
        EXPECT_FLOAT_EQ(ch->Speed(), 7.0f + c.bonus);
        EXPECT_EQ(ch->Model().overSpeedFX->activeSelf(), c.shown) << c.bonus << " " << c.invisible;
    }
}

// A new character answers with its own speed of 7 and hearing radius of 5. Once a property set is
// given, both getters switch to it, here 4 and 12.
TEST_F(CharacterTest, TheOwnValuesServeUntilTheLevelGivesASet) {
    Character* ch = Make(Role::Hider, 0, 0);
    EXPECT_FLOAT_EQ(ch->Speed(), 7.0f);
    EXPECT_FLOAT_EQ(ch->HearingRadius(), 5.0f);
    ch->SetCharacterProperty(CharacterProperty(FieldOfViewParameter(), 4.0f, 12.0f, Role::Hider));
    EXPECT_FLOAT_EQ(ch->Speed(), 4.0f);
    EXPECT_FLOAT_EQ(ch->HearingRadius(), 12.0f);
}

TEST_F(CharacterTest, ASeekerIsAttackingForOneAndAHalfSecondsAfterAKill) {
    Character* seeker = Make(Role::Seeker, 0, 0);
    const double now = engine::Time::time();
    // The end of the attack time is inclusive: a kill 1.5 seconds ago still counts, one 1.51
    // seconds ago does not. Moving lastAttackTime into the past tests this without stepping the
    // world, so the clock reading taken above holds for all three cases.
    for (auto [ago, attacking] : {std::pair{0.0, true}, {1.5, true}, {1.51, false}}) {
        seeker->lastAttackTime = now - ago;
        EXPECT_EQ(seeker->IsAttacking(), attacking) << ago;
    }
}

TEST_F(CharacterTest, AKillBitesOnceAndADeadTargetIsNotBittenAgain) {
    Character* seeker = Make(Role::Seeker, 0, 0);
    Character* hider = Make(Role::Hider, 0, 2);
    // The sound log belongs to the shared SoundManager, so it is cleared before the kills to keep
    // earlier entries out of the count.
    std::vector<std::string>& calls = SoundManager::Instance()->calls;
    calls.clear();
    seeker->Kill(hider);
    // The second call meets a hider that is already dead and must return without another bite
    // sound, which keeps the count at one.
    seeker->Kill(hider);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "PlaySoundBite"), 1);
}

TEST_F(CharacterTest, DeathTurnsTheBodyIntoACorpseUntilRenewed) {
    Character* seeker = Make(Role::Seeker, 0, 0);
    // At 20 units the hider is far outside the default view distance of 7, so only the direct call
    // to Kill can be what ends its life.
    Character* hider = Make(Role::Hider, 0, 20);
    hider->collector.Grant({CollectibleType::Gold, 3.0f, -1.0f, -1});
    seeker->Kill(hider);
    EXPECT_FALSE(hider->IsAlive());
    EXPECT_TRUE(hider->DeathAnimator()->IsInState("Die"));
    EXPECT_TRUE(seeker->CharacterAnimator()->GetBool("Attack"));
    // The fixture's OnDie subscription fills this list, so equality proves both who died and that
    // the event was raised once.
    EXPECT_EQ(died, std::vector<Character*>{hider});
    // A dead character's role action must do nothing, which shows as a counter that does not
    // advance.
    const int acts = hider->roleActionCount;
    hider->DoRoleAction();
    EXPECT_EQ(hider->roleActionCount, acts);

    hider->Renew(false); // a revive keeps what was collected
    EXPECT_TRUE(hider->IsAlive());
    EXPECT_FALSE(hider->Model().dead->activeSelf());
    EXPECT_TRUE(hider->GetCharacterController()->enabled());
    EXPECT_FLOAT_EQ(hider->collector.GetResource(CollectibleType::Gold), 3);
    hider->Renew(true); // a fresh start drops it
    EXPECT_FLOAT_EQ(hider->collector.GetResource(CollectibleType::Gold), 0);

    // No time has passed since the kill, so the seeker must still be attacking here. Without this
    // check, the false result after Renew would prove nothing.
    ASSERT_TRUE(seeker->IsAttacking());
    seeker->Renew(true); // placed anew, even in the first seconds of play, it is not attacking
    EXPECT_FALSE(seeker->IsAttacking());
}

// The height limit is inclusive: at -1.5 a movable character is lifted to 0.5, while at -1.4 it is
// left alone. One that cannot move stays at -1.5. The rescue changes the height but keeps x at 3.
TEST_F(CharacterTest, AFallenCharacterIsPutBackAtStandingHeightOnlyWhileItCanMove) {
    struct Case {
        float y;
        bool canMove;
        float after;
    };
    for (const Case& c : {Case{-1.5f, true, 0.5f}, Case{-1.5f, false, -1.5f}, Case{-1.4f, true, -1.4f}}) {
        Character* ch = Make(Role::Hider, 0, 0);
        ch->transform()->SetPosition({3, c.y, 4});
        ch->SetCanMove(c.canMove);
        // The guard acts while the world steps, not when the position is set, so one frame has to
        // run before the height is read.
        world.Step(0.02f);
        EXPECT_FLOAT_EQ(ch->transform()->position().y, c.after) << c.y << " " << c.canMove;
        EXPECT_FLOAT_EQ(ch->transform()->position().x, 3.0f);
        // Each case's character is switched off so that it takes no part in the steps of the later
        // cases.
        ch->gameObject()->SetActive(false);
    }
}

TEST_F(CharacterTest, TheAnimatorKeyOfAnActionIsTheHashOfItsName) {
    Character* ch = Make(Role::Hider, 0, 0);
    EXPECT_EQ(CharacterAnimatorHashedKey::ToAnimatorHashedKey(CharacterAction::Idle),
              engine::Animator::StringToHash("Idle"));
    // Starting from Run makes the last check meaningful, since Idle can then only come from the
    // hashed key that is played next.
    ch->CharacterAnimator()->Play("Run");
    ch->PlayAliveBodyState(CharacterAnimatorHashedKey::ToAnimatorHashedKey(CharacterAction::Idle));
    EXPECT_TRUE(ch->CharacterAnimator()->IsInState("Idle"));
}

// The outcome depends on whether the character's side matches the player's side passed to
// OnLevelEnd. A win gives the hiders Victory and the seeker Tremble, and a loss swaps them. The
// Manual flag makes no difference, and an undecided result sets neither trigger.
TEST_F(CharacterTest, AtTheLevelEndThePlayersSideCheersOnAWinAndTremblesOnALoss) {
    struct Case {
        LevelResult result;
        Role role;
        const char* trigger; // nullptr: none
    };
    const Case cases[] = {
        {LevelResult::Win, Role::Hider | Role::Manual, "Victory"},
        {LevelResult::Win, Role::Hider, "Victory"},
        {LevelResult::Win, Role::Seeker, "Tremble"},
        {LevelResult::Lose, Role::Hider | Role::Manual, "Tremble"},
        {LevelResult::Lose, Role::Hider, "Tremble"},
        {LevelResult::Lose, Role::Seeker, "Victory"},
        {LevelResult::NotDecided, Role::Seeker, nullptr},
    };
    for (const Case& c : cases) {
        Character* ch = Make(c.role, 0, 0);
        // Run is set and the cone is drawn first, so that the two false checks below show that
        // OnLevelEnd cleared them, also when the result is undecided.
        ch->CharacterAnimator()->SetBool("Run", true);
        ch->GetFieldOfView()->DrawFieldOfView();
        ch->OnLevelEnd(c.result, Role::Hider); // hide mode
        engine::Animator* a = ch->CharacterAnimator();
        EXPECT_FALSE(a->GetBool("Run"));
        EXPECT_FALSE(ch->GetFieldOfView()->transform()->gameObject()->activeSelf());
        for (const char* trigger : {"Victory", "Tremble"}) {
            // The null test must come first, because comparing a string_view with a null char
            // pointer is undefined. Both triggers are looked at in each case, so a character that
            // got both would fail.
            const bool fired = c.trigger && std::string_view(trigger) == c.trigger;
            EXPECT_EQ(a->GetBool(trigger), fired)
                << static_cast<int>(c.result) << " " << static_cast<int>(c.role) << " " << trigger;
        }
        ch->gameObject()->SetActive(false);
    }
}

TEST_F(CharacterTest, StoppingACharacterStopsItsAgentOrElseItsFootsteps) {
    engine::NavMeshGeometry floor;
    // The box spans -10 to 10 in x and z with its top at y = 0, so both places the walker stands
    // on, (3, 3) and (5, -4), lie on the mesh.
    floor.AddBox({0, -0.5f, 0}, {20, 1, 20});
    std::string error;
    engine::NavMesh::SetActive(engine::NavMeshBuilder::Build(floor, {}, &error));
    ASSERT_TRUE(error.empty()) << error;

    Character* walker = Make(Role::Hider, 3, 3);
    engine::NavMeshAgent* agent = walker->GetNavMeshAgent();
    ASSERT_TRUE(agent->isOnNavMesh());
    EXPECT_EQ(walker->GetNavMeshAgent(), agent); // one agent, kept
    // Between BeginReTransform and EndReTransform the agent neither walks nor writes the position,
    // so the character can be moved by hand. Ending it hands control back and brings the agent's
    // own position to the new place; otherwise the agent would go on from the old one.
    walker->BeginReTransform();
    EXPECT_TRUE(agent->isStopped);
    EXPECT_FALSE(agent->updatePosition);
    walker->SetPosition({5, 0.5f, -4});
    walker->EndReTransform();
    EXPECT_FALSE(agent->isStopped);
    EXPECT_TRUE(agent->updatePosition);
    EXPECT_NEAR(agent->nextPosition().x, 5.0f, 1e-3f);
    EXPECT_NEAR(agent->nextPosition().z, -4.0f, 1e-3f);

    Character* player = Make(Role::Hider | Role::Manual, -3, 3); // no agent
    std::vector<std::string>& calls = SoundManager::Instance()->calls;
    calls.clear();
    // With no agent to stop, the same call silences the footsteps instead. Comparing the whole log
    // shows that this is the only sound call made. The character cannot move until the matching
    // end call.
    player->BeginReTransform();
    EXPECT_EQ(calls, std::vector<std::string>{"StopFootStep"});
    EXPECT_FALSE(player->CanMove());
}
