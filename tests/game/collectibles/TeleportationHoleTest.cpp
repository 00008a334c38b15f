// Vents: a character on one comes out at its partner's landing point, once,
// with its own movement and capsule off on the way; the light shafts open and
// close around the trip.
#include "MapFixture.h"
#include "engine/physics/CharacterController.h"

using engine::Vector3;

class TeleportationHoleTest : public MapField {
protected:
    TeleportationHoleTest() {
        a = MakeHole(-8, 0, -8, 3);
        b = MakeHole(8, 0, 8, 3);
        a->ConnectWith(b);
    }
    static float Shaft(const TeleportationHole* h) { return h->lit->transform()->localScale().y; }

    TeleportationHole* a = nullptr;
    TeleportationHole* b = nullptr;
};

TEST_F(TeleportationHoleTest, ACharacterOnAVentArrivesAtThePartnersLandingOnceAndMovesAgain) {
    Character* c = Make(Role::Hider, -8, 0);
    engine::CharacterController* capsule = c->GetCharacterController();
    Frames(1);
    EXPECT_TRUE(TeleportationHole::IsTeleporting(c));
    EXPECT_FALSE(c->CanMove());
    EXPECT_FALSE(capsule->enabled());

    // Under the floor at the partner after the hop down and the pause; the
    // partner's vent is right above, and it does not send the character back.
    Run(0.75f);
    EXPECT_FLOAT_EQ(c->transform()->position().x, -8.0f);
    EXPECT_FLOAT_EQ(c->transform()->position().y, TeleportationHole::UnderDepth);
    Run(0.1f);
    EXPECT_FLOAT_EQ(c->transform()->position().x, 8.0f);
    EXPECT_LT(c->transform()->position().y, 0.0f);
    EXPECT_TRUE(b->IsWithinRange(c->transform()->position()));

    Run(0.35f); // 1.15 s in all, and a little more
    const Vector3 p = c->transform()->position();
    EXPECT_FLOAT_EQ(p.x, 8.0f);
    EXPECT_FLOAT_EQ(p.y, TeleportationHole::LandingHeight);
    EXPECT_FLOAT_EQ(p.z, 3.0f);
    EXPECT_FALSE(TeleportationHole::IsTeleporting(c));
    EXPECT_TRUE(c->CanMove());
    EXPECT_TRUE(capsule->enabled());

    Run(2.0f); // standing beside the partner, off both vents: it stays
    EXPECT_FLOAT_EQ(c->transform()->position().x, 8.0f);
}

TEST_F(TeleportationHoleTest, TwoCharactersOnOneVentBothTravelAndTheDeadStay) {
    Character* first = Make(Role::Hider, -8.3f, 0);
    Character* second = Make(Role::Seeker, -7.7f, 0.2f);
    Character* dead = Make(Role::Hider, -8, -0.3f);
    dead->Die();
    Run(1.3f);
    for (const Character* c : {first, second}) {
        EXPECT_FLOAT_EQ(c->transform()->position().x, 8.0f);
        EXPECT_FLOAT_EQ(c->transform()->position().z, 3.0f);
    }
    EXPECT_FLOAT_EQ(dead->transform()->position().x, -8.0f);
    EXPECT_FALSE(TeleportationHole::IsTeleporting(dead));
}

TEST_F(TeleportationHoleTest, TheLandingHeightIsAlwaysHalfAUnit) {
    for (const float landingY : {-3.0f, 0.0f, 0.5f, 7.0f}) {
        TeleportationHole* from = MakeHole(0, 20, 0, 24);
        TeleportationHole* to = MakeHole(20, 20, 20, 24, landingY);
        from->ConnectWith(to);
        Character* c = Make(Role::Hider, 0, 20);
        Run(1.3f);
        EXPECT_FLOAT_EQ(c->transform()->position().y, 0.5f) << landingY;
        EXPECT_FLOAT_EQ(c->transform()->position().x, 20.0f) << landingY;
        c->gameObject()->SetActive(false);
        from->gameObject()->SetActive(false);
        to->gameObject()->SetActive(false);
    }
}

TEST_F(TeleportationHoleTest, TheShaftsOpenForTheTripAndCloseHalfASecondAfter) {
    Run(1.0f); // away from game time 0, when every shaft counts as just opened
    Character* c = Make(Role::Hider, -8, 0);
    Frames(1);
    Run(0.6f);
    EXPECT_FLOAT_EQ(Shaft(b), 0.0f); // not yet: the arrival opens it 0.7 s after departure
    EXPECT_GT(Shaft(a), 0.9f);       // the departure vent opened at once
    Run(0.7f);
    EXPECT_FLOAT_EQ(Shaft(b), 1.0f);
    Run(1.2f); // closed again: no one stands on either vent
    EXPECT_FLOAT_EQ(Shaft(a), 0.0f);
    EXPECT_FLOAT_EQ(Shaft(b), 0.0f);
    EXPECT_FLOAT_EQ(c->transform()->position().x, 8.0f);
}

TEST_F(TeleportationHoleTest, AShaftStaysOpenWhileSomeoneStandsOnIt) {
    Run(1.0f);
    TeleportationHole* lone = MakeHole(0, -20, 0, -24); // lights up, carries no one
    Character* c = Make(Role::Hider, 0, -20);
    Run(3.0f);
    EXPECT_FLOAT_EQ(Shaft(lone), 1.0f);
    EXPECT_FLOAT_EQ(c->transform()->position().z, -20.0f);
    Place(c, 0, -30);
    Run(1.2f);
    EXPECT_FLOAT_EQ(Shaft(lone), 0.0f);
}

TEST_F(TeleportationHoleTest, AWalkingAgentStopsForTheTripAndWalksOnFromTheLanding) {
    Floor(40);
    Character* c = Make(Role::Seeker, -8, 0);
    engine::NavMeshAgent* agent = c->GetNavMeshAgent();
    c->SetPosition({-8, 0.5f, 0});
    ASSERT_TRUE(agent->isOnNavMesh());
    Frames(1);
    EXPECT_TRUE(agent->isStopped);
    EXPECT_FALSE(agent->updatePosition); // the tweens move the character, not the agent
    Run(1.3f);
    EXPECT_FALSE(agent->isStopped);
    EXPECT_TRUE(agent->updatePosition);
    const Vector3 on = agent->nextPosition();
    EXPECT_NEAR(on.x, 8.0f, 0.05f);
    EXPECT_NEAR(on.z, 3.0f, 0.05f);
    ASSERT_TRUE(agent->SetDestination({8, 0, 10}));
    Run(0.5f);
    EXPECT_GT(c->transform()->position().z, 3.5f); // it walks on from where it landed
}
