// The level build puts the map features on the puddles and vents of a level
// file: the legend's timings on each puddle, each vent paired as the file
// says, so a character walked onto one comes out at its partner; and its
// pickups spin and leave a pooled sparkle where they are taken.
#include "MapFixture.h"
#include "game/collectibles/CollectibleKinds.h"
#include "game/collectibles/SceneEffects.h"
#include "game/content/LevelData.h"
#include "game/content/LevelScenes.h"
#include "game/flow/SimplePool.h"
#include "tests/game/content/LevelFixtures.h"

using engine::GameObject;
using engine::Vector3;

// Parses a small level text, builds its objects into the world and checks the features found there
// by name. The base fixture comes first: it installs the map features in the world and makes the
// level manager before BuildObjects runs. The parsed data is kept so that tests can compare the
// built objects with the file's own centres and landings.
class LevelMapFeaturesTest : public MapField {
protected:
    LevelMapFeaturesTest() {
        engine::Result<LevelData> parsed = ParseLevel(fixtures::Level(
            ",\n\"holes\": [{\"mark\": \"1\", \"pair\": \"2\", \"landing\": [0, -2]},\n"
            "  {\"mark\": \"2\", \"pair\": \"1\", \"landing\": [-2, 0]}]",
            R"(, "~": {"kind": "puddle", "affectTime": 3, "timeBetweenFootStep": 0.5, "footprintLifeTime": 1})",
            "---\n##########\n#H..1...S#\n#........#\n#H~~...2.#\n#........#\n##########\n"));
        // An ASSERT cannot be used in a constructor, so a failed parse is recorded and the build
        // skipped. The puddle and vent tests then stop at their own null checks.
        EXPECT_TRUE(parsed) << parsed.error().reason;
        if (parsed) {
            data = *parsed;
            LevelScenes::BuildObjects(*world.GetActiveScene(), data);
        }
    }
    template <class T>
    static T* Feature(const char* name) {
        GameObject* g = engine::World::Current().Find(name);
        return g ? g->GetComponent<T>() : nullptr;
    }
    LevelData data;
};

TEST_F(LevelMapFeaturesTest, PuddlesTakeTheLegendsTimingsAndTheirWetArea) {
    const Puddle* puddle = Feature<Puddle>("Puddle_0");
    ASSERT_NE(puddle, nullptr);
    EXPECT_FLOAT_EQ(puddle->affectTime, 3.0f);
    EXPECT_FLOAT_EQ(puddle->timeBetweenFootStep, 0.5f);
    EXPECT_FLOAT_EQ(puddle->footprintLifeTime, 1.0f);
    const Vector3 c = data.puddles[0].center;
    // The wet area is judged on the floor plane: a point 3 units up still counts. Along x the edge
    // lies between 0.9 and 1.1 from the centre.
    EXPECT_TRUE(puddle->IsWithinRange(c + Vector3(0.9f, 3.0f, 0.4f)));
    EXPECT_FALSE(puddle->IsWithinRange(c + Vector3(1.1f, 0.0f, 0.0f)));
}

TEST_F(LevelMapFeaturesTest, VentsArePairedAsTheFileSaysAndCarryToThePartnersLanding) {
    TeleportationHole* one = Feature<TeleportationHole>("Hole_1");
    TeleportationHole* two = Feature<TeleportationHole>("Hole_2");
    ASSERT_TRUE(one && two);
    EXPECT_EQ(one->connectedHole.get(), two);
    EXPECT_EQ(two->connectedHole.get(), one);

    // The two landings differ, so the end position shows that the partner's landing is used and
    // not the entered vent's own.
    const Vector3 from = data.holes[static_cast<size_t>(data.FindHole("1"))].center;
    const Vector3 landing = data.holes[static_cast<size_t>(data.FindHole("2"))].landing;
    Character* c = Make(Role::Hider, from.x, from.z);
    Run(1.3f);
    EXPECT_FLOAT_EQ(c->transform()->position().x, landing.x);
    EXPECT_FLOAT_EQ(c->transform()->position().z, landing.z);
    EXPECT_FLOAT_EQ(c->transform()->position().y, 0.5f);
}

TEST_F(LevelMapFeaturesTest, PickupsSpinAndLeaveASparkleThatGoesBackToThePool) {
    Character* taker = Make(Role::Seeker, 0, 0);
    for (const char* kind : {"Gold", "Panic"}) {
        Collectible* pickup = BuildCollectible(kind);
        ASSERT_NE(pickup, nullptr) << kind;
        EXPECT_NE(pickup->model->GetComponent<Spinner>(), nullptr) << kind;
        // The taker stands at the origin, away from the pickup, so a sparkle at (3, 0.5, 4) must
        // have taken its place from the pickup.
        pickup->transform()->SetPosition({3, 0.5f, 4});
        pickup->GetCollected(&taker->collector);
        // In the second round the pool already holds the first sparkle, so a count of 0 here means
        // it was taken out for reuse.
        EXPECT_EQ(SimplePool::GetStackCount(MapFeatures::CollectEffectTemplate), 0) << kind;
        GameObject* sparkle = world.Find("CollectFx");
        ASSERT_NE(sparkle, nullptr) << kind;
        EXPECT_EQ(sparkle->transform()->position(), Vector3(3, 0.5f, 4));
        // Run rounds to whole frames of 0.021 s, at most about 0.011 s off, so the extra 0.05 s
        // carries the clock past the effect's end.
        Run(MapFeatures::CollectEffectTime + 0.05f);
        EXPECT_FALSE(sparkle->activeSelf()) << kind;
        EXPECT_EQ(SimplePool::GetStackCount(MapFeatures::CollectEffectTemplate), 1) << kind;
    }
}
