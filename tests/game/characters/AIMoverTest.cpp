// Computer characters: the behaviour graph of each role, who a Seeker hears
// and chases, how a Hider flees (and trembles when cornered), the agent's
// speed following pickups, and every agent stopping at a level's end.
#include "AIScene.h"
#include "engine/animation/Animator.h"
#include "engine/time/Random.h"
#include "game/characters/VectorUlti.h"
#include "game/flow/GameManager.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <typeindex>

using engine::Vector3;

namespace {

using AIMoverTest = AIScene;

// Degrees between two horizontal directions.
float AngleBetween(Vector3 a, Vector3 b) {
    // Both vectors are copies, so dropping the height here leaves the caller's values alone.
    a.y = b.y = 0.0f;
    // Rounding can push the dot product of two unit vectors just past 1 or -1, where acos gives
    // NaN, so the next line clamps it first.
    const float c = Vector3::Dot(a.normalized(), b.normalized());
    return std::acos(std::fmax(-1.0f, std::fmin(1.0f, c))) * 180.0f / 3.14159265f;
}

} // namespace

// Adds one character per role and compares its graph with a table: behaviours by their dynamic
// type, transitions by type and by the behaviour they lead to. The order of the links is part of
// the check, because the first fulfilled transition wins.
TEST_F(AIMoverTest, EachRoleGetsItsGraphWithTransitionsInTestOrder) {
    struct Link {
        std::type_index transition;
        int end; // index of the end behaviour
    };
    struct Case {
        Role role;
        std::vector<std::type_index> behaviours;
        std::vector<std::vector<Link>> transitions; // per behaviour
    };
    // type_index wraps type_info so that types can be stored in vectors and compared with ==.
    const std::type_index patrol = typeid(AIPatroller), chase = typeid(AIChaser), panic = typeid(AIPanic),
                          finish = typeid(AIFinishPath);
    // Link ends are positions in the same row's behaviour list. For the Seeker, the last behaviour
    // tests "destination reached" (back to 0, patrol) before "chase" (1); swapping them would
    // change what happens when both hold. A manual role has a single behaviour with an empty list
    // of links.
    const Case cases[] = {
        {Role::Seeker,
         {patrol, chase, finish},
         {{{typeid(ChaseTransition), 1}},
          {{typeid(ChaseOverTransition), 2}},
          {{typeid(AIDestinationReachedTransision), 0}, {typeid(ChaseTransition), 1}}}},
        {Role::Hider,
         {patrol, panic, finish},
         {{{typeid(PanicTransition), 1}},
          {{typeid(PanicOverTransition), 2}},
          {{typeid(AIDestinationReachedTransision), 0}}}},
        {Role::Seeker | Role::Manual, {typeid(ManualMover)}, {{}}},
        {Role::Hider | Role::Manual, {typeid(ManualMover)}, {{}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.role));
        Character* ch = Add(c.role, 0, 0);
        const auto& behaviours = ch->Mover()->Behaviours();
        // An assertion that ends the test, since the loop below indexes the expected lists by the
        // actual count.
        ASSERT_EQ(behaviours.size(), c.behaviours.size());
        EXPECT_EQ(ch->Mover()->Current(), behaviours[0].get()); // the first is active at start
        for (size_t i = 0; i < behaviours.size(); ++i) {
            EXPECT_EQ(std::type_index(typeid(*behaviours[i])), c.behaviours[i]) << i;
            const auto& links = behaviours[i]->Transitions();
            ASSERT_EQ(links.size(), c.transitions[i].size()) << i;
            for (size_t j = 0; j < links.size(); ++j) {
                EXPECT_EQ(std::type_index(typeid(*links[j])), c.transitions[i][j].transition)
                    << i << " " << j;
                // Compares addresses, not types: the link must lead to the very object in this
                // character's own graph.
                EXPECT_EQ(links[j]->End(), behaviours[c.transitions[i][j].end].get()) << i << " " << j;
            }
        }
        ch->gameObject()->SetActive(false);
    }
}

// Sets the role on a bare Character, without the scene's helper, so that the exception comes
// straight from SetRole. An exception of another type would pass the catch and fail the test as
// well.
TEST_F(AIMoverTest, ARoleNeitherThePlayersNorExactlyHiderOrSeekerIsRefused) {
    struct Case {
        Role role;
        const char* message;
    };
    for (const Case& c : {Case{Role::NotSet, "Role NotSet is not supported!"},
                          Case{Role::Hider | Role::Seeker, "Role Hider, Seeker is not supported!"}}) {
        auto* ch = engine::GameObject::Create("Odd")->AddComponent<Character>();
        try {
            ch->SetRole(c.role);
            // Reached only when SetRole returned without throwing.
            ADD_FAILURE() << c.message;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST_F(AIMoverTest, AComputerCharactersAgentWalksAtFullSpeedAtOnceAndIgnoresOthers) {
    Character* seeker = Add(Role::Seeker, 0, 0, 5.0f, 6.0f);
    engine::NavMeshAgent* agent = seeker->GetNavMeshAgent();
    EXPECT_EQ(agent->acceleration(), std::numeric_limits<float>::max());
    EXPECT_FLOAT_EQ(agent->angularSpeed, 360.0f);
    EXPECT_FLOAT_EQ(agent->radius(), 1.0f);
    EXPECT_FLOAT_EQ(agent->height(), 3.0f);
    EXPECT_EQ(agent->obstacleAvoidanceType(), engine::ObstacleAvoidanceType::None);
    // The speed and the Run flag are read after a move, because it is the move that hands the
    // character's current speed to its agent.
    Step(seeker);
    EXPECT_FLOAT_EQ(agent->speed(), 6.0f);
    EXPECT_TRUE(seeker->CharacterAnimator()->GetBool("Run"));
}

// The range is the seeker's radius less the hider's reduction, floored at 0. With radius 10 and
// reduction 4 the range is 6, so a hider at 6.0 is heard and one at 6.01 is not. FindTarget is
// asked directly and no step is taken, so the seeker stays at x = -8 for all the cases.
TEST_F(AIMoverTest, ASeekerHearsAHiderWithinItsRadiusLessThatHidersReduction) {
    struct Case {
        float reduction, distance;
        bool chased;
    };
    const Case cases[] = {
        {0, 9.99f, true},   {0, 10.0f, true},   {0, 10.01f, false}, // the full radius, inclusive
        {4, 6.0f, true},    {4, 6.01f, false},                      // the reduced range, inclusive
        {10, 0.0f, true},   {10, 0.01f, false},                     // reduced to 0: only on the same spot
        {15, 0.01f, false},                                         // never below 0
    };
    Character* seeker = Add(Role::Seeker, -8, 0, 10.0f);
    // The cast is unchecked and relies on the chase transition being the patroller's first link,
    // as the graph test above requires.
    auto* chase = static_cast<ChaseTransition*>(Behaviour<AIPatroller>(seeker)->Transitions()[0]);
    for (const Case& c : cases) {
        Character* hider = Add(Role::Hider, -8 + c.distance, 0);
        if (c.reduction > 0) {
            hider->collector.Grant({CollectibleType::ReduceDetectRange, c.reduction, -1.0f, -1});
        }
        EXPECT_EQ(chase->FindTarget(), c.chased ? hider : nullptr) << c.reduction << " " << c.distance;
        // The scene's lists keep each character added, so a hider left alive would still be a
        // candidate in the following cases.
        hider->Die(); // out of the way of the next case
    }
}

// Two hiders stand exactly 4 away and one 3 away. Once the nearest is dead the other two tie, and
// the one added first must win. The step then shows that the target found by the transition
// reaches the chaser behaviour.
TEST_F(AIMoverTest, ASeekerChasesTheNearestLivingHiderAndTheEarlierOnEqualDistances) {
    Character* seeker = Add(Role::Seeker, 0, 0, 10.0f);
    Character* first = Add(Role::Hider, 4, 0);
    Character* second = Add(Role::Hider, 0, 4);
    Character* nearest = Add(Role::Hider, -3, 0);
    auto* chase = static_cast<ChaseTransition*>(Behaviour<AIPatroller>(seeker)->Transitions()[0]);
    EXPECT_EQ(chase->FindTarget(), nearest);
    nearest->Die();
    EXPECT_EQ(chase->FindTarget(), first);
    Step(seeker);
    ASSERT_TRUE(Is<AIChaser>(seeker));
    EXPECT_EQ(Behaviour<AIChaser>(seeker)->Target(), first);
    EXPECT_NE(second, first);
}

// On the first step both links of the finish behaviour hold: there is no path left, and the hider
// is 5 away with a hearing radius of 10. The destination link is tested first, so patrol wins; the
// chase link of the patroller then fires on the second step.
TEST_F(AIMoverTest, ASeekerReachingItsDestinationAsItHearsAHiderPatrolsFirstAndChasesNextStep) {
    Character* seeker = Add(Role::Seeker, 0, 0, 10.0f);
    Add(Role::Hider, 5, 0);
    seeker->Mover()->SetCurrent(Behaviour<AIFinishPath>(seeker)); // no path left: the end is reached
    Step(seeker);
    EXPECT_TRUE(Is<AIPatroller>(seeker));
    Step(seeker);
    EXPECT_TRUE(Is<AIChaser>(seeker));
}

// Each case starts a chase with one step, changes one thing, and takes a second step in which the
// chase is either kept or given up for the finish behaviour.
TEST_F(AIMoverTest, AChaseLastsUntilTheTargetDiesOrLeavesTheFullHearingRadius) {
    struct Case {
        const char* what;
        std::function<void(Character* hider)> change;
        bool over;
    };
    // The seeker stands at x = -4 with radius 10, so the edge of hearing is x = 6: a hider there
    // is still chased, while at 6.05 it is 10.05 away and lost.
    const Case cases[] = {
        {"nothing changes", [](Character*) {}, false},
        // Heard only within 2 now, but a chase is held to the full radius.
        {"the hider picks up a detection reduction",
         [](Character* h) {
             h->collector.Grant({CollectibleType::ReduceDetectRange, 8.0f, -1.0f, -1});
         },
         false},
        {"the hider reaches the edge of hearing", [](Character* h) { Place(h, 6, 0); }, false},
        {"the hider goes a little farther", [](Character* h) { Place(h, 6.05f, 0); }, true},
        {"another seeker kills the hider", [](Character* h) { h->Die(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Character* seeker = Add(Role::Seeker, -4, 0, 10.0f);
        Character* hider = Add(Role::Hider, 2, 0);
        Place(seeker, -4, 0);
        Place(hider, 2, 0);
        Step(seeker);
        ASSERT_TRUE(Is<AIChaser>(seeker));
        c.change(hider);
        Step(seeker);
        EXPECT_EQ(Is<AIFinishPath>(seeker), c.over);
        EXPECT_EQ(Is<AIChaser>(seeker), !c.over);
        seeker->gameObject()->SetActive(false);
        hider->gameObject()->SetActive(false);
        // Killed so that the next case's seeker, which looks for living hiders in the same lists,
        // cannot pick this one.
        hider->Die();
    }
}

// The cases share their characters and build on each other, so their order matters. The nearer
// seeker is about 3.6 from the hider, within its radius of 5; the other starts 6.9 away and is
// later placed 4.9 away, with the wall between them.
TEST_F(AIMoverTest, AHiderPanicsFromTheNearestLivingSeekerItHearsEvenBehindAWall) {
    BuildFloor({{{0, 1, 0}, {0.6f, 2, 20}}}); // a wall across the floor at x = 0
    Character* far = Add(Role::Seeker, -4.9f, 0);
    Character* near = Add(Role::Seeker, -1.5f, 1);
    Character* hider = Add(Role::Hider, 2, 0, 5.0f);
    auto* panic = static_cast<PanicTransition*>(Behaviour<AIPatroller>(hider)->Transitions()[0]);
    struct Case {
        const char* what;
        std::function<void()> change;
        Character* chaser; // none: no panic
    };
    const Case cases[] = {
        {"the nearer seeker", [] {}, near},
        {"the nearer seeker dead: the other, 6.9 away, is not heard", [&] { near->Die(); }, nullptr},
        {"the other within hearing, behind the wall", [&] { Place(far, -2.9f, 0); }, far},
    };
    for (const Case& c : cases) {
        c.change();
        // Cleared before each case, because the chaser stored by the case before would otherwise
        // hide a transition that sets nothing.
        Behaviour<AIPanic>(hider)->SetChaser(nullptr);
        // Asking the condition also stores the seeker found in the panic behaviour, so this call
        // must come before the check of Chaser.
        EXPECT_EQ(panic->IsConditionFullfilled(), c.chaser != nullptr) << c.what;
        EXPECT_EQ(Behaviour<AIPanic>(hider)->Chaser(), c.chaser) << c.what;
    }
}

// The flight direction is random, so several seeds are tried. The seeker stands at -X, which makes
// +X straight away and the direction the angle is measured from.
TEST_F(AIMoverTest, AHiderFleesOnceUpToThreeUnitsWithinFiftyNineDegreesOfStraightAway) {
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        engine::Random::InitState(seed);
        Character* seeker = Add(Role::Seeker, -3, 0);
        Character* hider = Add(Role::Hider, 0, 0);
        // A single step both switches to panic and lets it act: the destination is already set
        // afterwards.
        Step(hider);
        ASSERT_TRUE(Is<AIPanic>(hider));
        EXPECT_EQ(Behaviour<AIPanic>(hider)->Chaser(), nullptr); // one flight, one destination
        const Vector3 flight = hider->GetNavMeshAgent()->destination() - hider->transform()->position();
        EXPECT_LE(Flat(flight, Vector3::zero()), 3.0f + 0.05f);
        EXPECT_GT(Flat(flight, Vector3::zero()), 2.5f);
        EXPECT_LE(AngleBetween(flight, {1, 0, 0}), 59.5f);
        Step(hider);
        EXPECT_TRUE(Is<AIFinishPath>(hider)); // the flight is over once chosen
        // No world time passes between steps, so the agent has not arrived and the finish
        // behaviour's only link for a Hider does not fire.
        Step(hider);
        EXPECT_TRUE(Is<AIFinishPath>(hider)); // no new panic before the destination and a patrol
        seeker->Die();
        hider->Die();
    }
}

// The hider is at x = 9 and the mesh ends at 9.5. A flight of 3 units at 59 degrees would go about
// 1.5 along X and leave the mesh, so a wider turn is needed; the full length fits from about 80
// degrees.
TEST_F(AIMoverTest, AHiderWithItsBackToAWallTurnsAsideAtMostNinetyDegrees) {
    // The mesh ends 0.5 inside the floor's edge at x = 10: straight away is blocked.
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        engine::Random::InitState(seed);
        Character* seeker = Add(Role::Seeker, 5, 0);
        Character* hider = Add(Role::Hider, 9, 0);
        Step(hider);
        ASSERT_TRUE(Is<AIPanic>(hider));
        const Vector3 flight = hider->GetNavMeshAgent()->destination() - hider->transform()->position();
        const float angle = AngleBetween(flight, {1, 0, 0});
        EXPECT_GT(angle, 59.0f);
        EXPECT_LE(angle, 90.5f);
        seeker->Die();
        hider->Die();
    }
}

// Straight away is the diagonal into the corner, with 0.5 of mesh left on either axis. Even turned
// by 90 degrees, 3 units would go about 2.1 along both axes, so no flight fits and the hider stays
// where it is.
TEST_F(AIMoverTest, ACorneredHiderStandsFacingItsChaserTremblesAndPanicsAgainAfterAPatrol) {
    Character* seeker = Add(Role::Seeker, 6.5f, 6.5f);
    Character* hider = Add(Role::Hider, 9, 9); // in the corner, walls within 2.5 both ways
    const Vector3 at = hider->transform()->position();
    Step(hider);
    ASSERT_TRUE(Is<AIPanic>(hider));
    EXPECT_EQ(Behaviour<AIPanic>(hider)->Chaser(), seeker); // kept while cornered
    EXPECT_LT(hider->GetNavMeshAgent()->remainingDistance(), 0.4f);
    EXPECT_LT(Flat(hider->GetNavMeshAgent()->destination(), at), 0.1f);
    EXPECT_LT(AngleBetween(hider->transform()->forward(), seeker->transform()->position() - at), 1.0f);
    // The trigger can still be read because no animation time has passed; the transition it fires
    // would use it up.
    EXPECT_TRUE(hider->CharacterAnimator()->GetBool("Tremble"));

    // One transition per step: the destination is the hider's own place, so the finish behaviour
    // ends at once, and the seeker is still within hearing when the patrol tests for panic.
    const std::vector<bool (*)(Character*)> then = {&Is<AIFinishPath>, &Is<AIPatroller>, &Is<AIPanic>};
    for (size_t i = 0; i < then.size(); ++i) {
        Step(hider);
        EXPECT_TRUE(then[i](hider)) << i;
    }
}

TEST_F(AIMoverTest, ASpeedPickupChangesTheAgentsSpeedOnItsNextMoveBothWays) {
    Character* hider = Add(Role::Hider, 0, 0, 5.0f, 7.0f);
    engine::NavMeshAgent* agent = hider->GetNavMeshAgent();
    Step(hider);
    EXPECT_FLOAT_EQ(agent->speed(), 7.0f);
    hider->collector.Grant({CollectibleType::Speed, 3.0f, 1.0f, -1}); // for one second
    // Granting the pickup does not touch the agent; the new speed of 7 + 3 arrives with the next
    // move.
    EXPECT_FLOAT_EQ(agent->speed(), 7.0f);
    Step(hider);
    EXPECT_FLOAT_EQ(agent->speed(), 10.0f);
    // 55 frames of 0.02 s make 1.1 s, just past the pickup's one second.
    for (int i = 0; i < 55; ++i) {
        world.Step(0.02f);
    }
    Step(hider);
    EXPECT_FLOAT_EQ(agent->speed(), 7.0f);
}

TEST_F(AIMoverTest, EveryAgentStopsAtALevelsEndWhateverTheResultAndMovesAgainOnItsNextMove) {
    for (LevelResult result : {LevelResult::Win, LevelResult::Lose, LevelResult::NotDecided}) {
        SCOPED_TRACE(static_cast<int>(result));
        Character* seeker = Add(Role::Seeker, -6, -6);
        Character* hider = Add(Role::Hider, 6, 6);
        // Lets both walk for 0.2 s first, so that the stop is seen on agents under way.
        Play(10);
        GameManager::OnLevelEnd.Invoke(result);
        EXPECT_TRUE(seeker->GetNavMeshAgent()->isStopped);
        EXPECT_TRUE(hider->GetNavMeshAgent()->isStopped);
        const Vector3 at = hider->transform()->position();
        for (int i = 0; i < 10; ++i) {
            world.Step(0.02f); // the match is over: nobody acts
        }
        EXPECT_LT(Flat(hider->transform()->position(), at), 1e-4f);
        // Only the hider moves, which shows that a move releases the character's own agent and
        // leaves the seeker's stopped.
        Step(hider);
        EXPECT_FALSE(hider->GetNavMeshAgent()->isStopped);
        EXPECT_TRUE(seeker->GetNavMeshAgent()->isStopped);
        seeker->Die();
        hider->Die();
    }
}

TEST_F(AIMoverTest, ADyingCharacterStopsOnlyItsOwnAgent) {
    Character* a = Add(Role::Hider, -5, 0);
    Character* b = Add(Role::Hider, 5, 0);
    // Both agents are set going first, so that b's flag afterwards says something about a's death.
    Step(a);
    Step(b);
    a->Die();
    EXPECT_TRUE(a->GetNavMeshAgent()->isStopped);
    EXPECT_FALSE(b->GetNavMeshAgent()->isStopped);
}

// The two start about 15.6 apart, outside both hearing radii, so the run begins with patrols. The
// fixed seed makes it repeatable, and the seeker is the faster one, 9 against 5.
TEST_F(AIMoverTest, InPlaySeekersPatrolAndHidersRunAwayUntilASeekerCatchesOne) {
    engine::Random::InitState(3);
    Character* seeker = Add(Role::Seeker, -7, -7, 8.0f, 9.0f);
    Character* hider = Add(Role::Hider, 4, 4, 6.0f, 5.0f);
    const Vector3 seekerStart = seeker->transform()->position();
    const Vector3 hiderStart = hider->transform()->position();
    bool hiderMoved = false;
    // Each round plays 50 frames, or one second, so the match is cut off after 60 seconds or at
    // the catch.
    for (int second = 0; second < 60 && hider->IsAlive(); ++second) {
        Play(50);
        hiderMoved = hiderMoved || Flat(hider->transform()->position(), hiderStart) > 1.0f;
    }
    EXPECT_GT(Flat(seeker->transform()->position(), seekerStart), 1.0f);
    EXPECT_TRUE(hiderMoved);
    EXPECT_FALSE(hider->IsAlive());
    EXPECT_EQ(hider->caughtBy.get(), seeker);
}

// A reduction of 20 against a radius of 10 leaves a range of 0, so the hider 4 away is not heard.
// The catch comes from the view cone, which DoRoleAction applies and the scene's Step does not.
TEST_F(AIMoverTest, AHiderNeverHeardIsStillCaughtWhenItStandsInTheCone) {
    Character* seeker = Add(Role::Seeker, 0, 0, 10.0f); // facing +Z
    Character* hider = Add(Role::Hider, 0, 4);
    hider->collector.Grant({CollectibleType::ReduceDetectRange, 20.0f, -1.0f, -1});
    world.Step(0.02f);
    seeker->DoRoleAction();
    EXPECT_TRUE(Is<AIPatroller>(seeker)); // not heard: no chase
    EXPECT_FALSE(hider->IsAlive());       // but seen
    EXPECT_EQ(hider->caughtBy.get(), seeker);
}
