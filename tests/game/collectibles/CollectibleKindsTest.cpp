// The pickup kinds levels place: every name a level file may use has a kind,
// and building one gives a present pickup with its model.
#include "game/collectibles/CollectibleKinds.h"

#include "engine/core/Log.h"
#include "game/content/LevelData.h"
#include "tests/game/collectibles/CollectiblesFixture.h"

#include <gtest/gtest.h>

TEST(CollectibleKinds, EveryKindALevelMayPlaceBuildsAPresentPickup) {
    CollectiblesField field;
    for (const std::string& name : KnownPickupKinds()) {
        SCOPED_TRACE(name);
        Collectible* c = BuildCollectible(name);
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(c->IsAlive());
        EXPECT_NE(c->model.get(), c->gameObject()); // hiding the model keeps the component running
        EXPECT_EQ(c->gameObject()->name(), name);
        for (const CollectibleResource& r : c->Parameter().Resources()) {
            EXPECT_NE(r.maxStack, 0); // 0 would leave nothing to replace
        }
    }
    EXPECT_EQ(CollectibleKinds().size(), KnownPickupKinds().size());
}

TEST(CollectibleKinds, AnUnknownKindIsReportedAndBuildsNothing) {
    CollectiblesField field;
    engine::LogCapture log;
    EXPECT_EQ(BuildCollectible("Diamond"), nullptr);
    EXPECT_EQ(log.Messages(engine::LogLevel::Error),
              std::vector<std::string>{"Collectible kind 'Diamond' does not exist"});
}

TEST(CollectibleKinds, OnlyThePlayerTakesTheKeyAndItIsPaidAtOnce) {
    CollectiblesField field;
    Collectible* key = BuildCollectible("Key");
    field.pickups.emplace_back(key);
    TestCharacter computer;
    computer.collector.Collect();
    EXPECT_TRUE(key->IsAlive());
    TestCharacter player;
    player.player = true;
    player.collector.Collect();
    EXPECT_FALSE(key->IsAlive());
    ASSERT_EQ(player.instantUsed.size(), 1u);
    EXPECT_EQ(player.instantUsed[0].collectibleType, CollectibleType::Key);
}
