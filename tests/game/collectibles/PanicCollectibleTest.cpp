// The rainbow pickup: whom it runs from and where to, standing when cornered,
// coming back where it was taken, and its taking reported.
#include "game/collectibles/PanicCollectible.h"

#include "MapFixture.h"
#include "engine/math/Quaternion.h"
#include "game/collectibles/CollectibleKinds.h"
#include "game/flow/GameManager.h"
#include "game/services/Analytics.h"

#include <algorithm>
#include <cmath>

using engine::Vector3;

class PanicCollectibleTest : public MapField {
protected:
    PanicCollectibleTest() { Floor(20); }

    PanicCollectible* Pickup(float x, float z) {
        auto* p = dynamic_cast<PanicCollectible*>(BuildCollectible("Panic"));
        EXPECT_NE(p, nullptr);
        p->transform()->SetPosition({x, 0.5f, z});
        p->Respawn();
        return p;
    }
    /// One act of the pickup and one frame.
    void Act(PanicCollectible* p, int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            p->OnUpdate();
            world.Step(kFrame);
        }
    }
    static float Flat(Vector3 a, Vector3 b) { return Vector3::Distance({a.x, 0, a.z}, {b.x, 0, b.z}); }
};

TEST_F(PanicCollectibleTest, RunsUpToThreeUnitsAwayFromAnyoneItHears) {
    struct Case {
        Role role;
        float distance;
        bool flees;
    };
    for (const Case k :
         {Case{Role::Hider | Role::Manual, 2.0f, true}, Case{Role::Seeker | Role::Manual, 3.0f, true},
          Case{Role::Seeker, 4.0f, true}, Case{Role::Hider, 1.0f, true}, Case{Role::Seeker, 6.0f, false}}) {
        PanicCollectible* p = Pickup(0, 0);
        Character* near = Make(k.role, -k.distance, 0);
        const Vector3 start = p->transform()->position();
        Act(p);
        EXPECT_EQ(p->ActiveFlight() == PanicCollectible::Flight::Flee, k.flees) << k.distance;
        if (k.flees) {
            const Vector3 to = p->navMeshAgent->destination();
            EXPECT_LE(Flat(to, start), 3.0f + 0.1f) << k.distance;
            EXPECT_GT(Flat(to, start), 1.0f) << k.distance;
            const Vector3 away = Vector3{to.x - start.x, 0, to.z - start.z}.normalized();
            EXPECT_GE(away.x, -1e-3f) << k.distance; // within 90 degrees of straight away (+X)
            // One flight, one destination: then it finishes the path.
            Act(p);
            EXPECT_EQ(p->ActiveFlight(), PanicCollectible::Flight::FinishPath);
            Act(p, 40);
            EXPECT_GT(Flat(p->transform()->position(), near->transform()->position()), k.distance + 0.5f);
        }
        near->Die(); // out of the level's hearing for the next case
        p->gameObject()->SetActive(false);
    }
}

TEST_F(PanicCollectibleTest, CorneredAgainstTheMeshEdgeItStandsAndFacesItsChaser) {
    PanicCollectible* p = Pickup(9.3f, 9.3f);
    Character* chaser = Make(Role::Seeker, 7.3f, 7.3f);
    Act(p);
    const Vector3 at = p->transform()->position();
    // It stands (and trembles) while it hears the chaser, going round its
    // graph without ever getting a flight away; only the one wandering step
    // of each round moves it, a little.
    int fleeing = 0;
    for (int i = 0; i < 40; ++i) {
        Act(p);
        EXPECT_LT(Flat(p->transform()->position(), at), 1.0f) << i;
        if (p->ActiveFlight() == PanicCollectible::Flight::Flee) {
            ++fleeing;
            EXPECT_EQ(p->Chaser(), chaser);
            Vector3 toChaser = chaser->transform()->position() - p->transform()->position();
            toChaser.y = 0;
            EXPECT_GT(Vector3::Dot(p->transform()->forward(), toChaser.normalized()), 0.95f) << i;
        }
    }
    EXPECT_GT(fleeing, 5);
}

TEST_F(PanicCollectibleTest, ATakenPickupStandsHiddenAndComesBackWhereItWasTaken) {
    PanicCollectible* p = Pickup(0, 0);
    p->parameter.canRespawn = true;
    p->parameter.respawnTime = 1.0f;
    Character* chaser = Make(Role::Hider | Role::Manual, -2, 0);
    Act(p, 30);
    const Vector3 taken = p->transform()->position();
    ASSERT_GT(Flat(taken, {0, 0, 0}), 1.0f); // it ran first
    p->GetCollected(&chaser->collector);
    EXPECT_FALSE(p->IsAlive());
    EXPECT_FALSE(p->navMeshAgent->enabled());
    Place(chaser, taken.x - 1.0f, taken.z);
    Act(p, 30); // hidden: it does not run
    EXPECT_LT(Flat(p->transform()->position(), taken), 1e-3f);
    Place(chaser, -9, -9);
    int frames = 0;
    while (!p->IsAlive() && frames++ < 100) {
        Act(p);
    }
    ASSERT_TRUE(p->IsAlive());
    EXPECT_TRUE(p->navMeshAgent->enabled());
    EXPECT_LT(Flat(p->transform()->position(), taken), 0.05f);
    EXPECT_GT(Flat(p->transform()->position(), {0, 0, 0}), 1.0f); // not its marked place
}

TEST_F(PanicCollectibleTest, EveryTakingIsReportedAsTheRainbowWithTheLevel) {
    auto* gm = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
    GameManager::Instance = gm;
    gm->CurrentLevel = 7;
    PanicCollectible* p = Pickup(0, 0);
    Character* computer = Make(Role::Seeker, 0, 0);
    p->GetCollected(&computer->collector);
    const std::vector<std::string>& calls = Analytics::Calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "LogLevelCollectRainBowTheFirst 7"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "LogLevelCollectRainBowTheSecond 7"), calls.end());
}
