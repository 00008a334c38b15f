// The character and pickup pools: what comes back out, in which order, and
// what happens when a pooled object is gone or a kind has no template.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/collectibles/CollectibleKinds.h"
#include "game/flow/CharactersContainer.h"
#include "game/flow/CollectibleContainer.h"

#include <gtest/gtest.h>

using engine::GameObject;

TEST(CharactersContainer, HandsOutTheLastReturnedOfARoleAndMakesNewOnesOtherwise) {
    engine::World world;
    CharactersContainer pool("Character");
    Character* first = pool.GetCharacter(Role::Hider, false);
    Character* second = pool.GetCharacter(Role::Hider, false);
    ASSERT_NE(first, second);
    EXPECT_EQ(first->GetRole(), Role::Hider);
    EXPECT_FALSE(first->gameObject()->activeSelf()) << "handed out inactive; the level activates it";

    pool.ReturnCharacter(first);
    pool.ReturnCharacter(second);
    pool.ReturnCharacter(nullptr); // nothing happens
    EXPECT_EQ(pool.IdleCount(Role::Hider), 2u);
    EXPECT_EQ(pool.GetCharacter(Role::Hider, true), second);
    EXPECT_EQ(pool.GetCharacter(Role::Hider, true), first);

    // The player's role value is its own stack: a plain Hider is never handed the player.
    Character* player = pool.GetCharacter(Role::Hider | Role::Manual, false);
    pool.ReturnCharacter(player);
    Character* hider = pool.GetCharacter(Role::Hider, false);
    EXPECT_NE(hider, player);
    EXPECT_EQ(hider->GetRole(), Role::Hider);

    // One destroyed by something else is skipped.
    pool.ReturnCharacter(hider);
    engine::Object::DestroyImmediate(hider->gameObject());
    Character* fresh = pool.GetCharacter(Role::Hider, false);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->GetRole(), Role::Hider);
}

TEST(CollectibleContainer, EqualParametersShareAStackAndAMissingKindIsLoggedNotThrown) {
    engine::World world;
    std::vector<std::string> templates;
    for (const char* kind : {"Gold", "Speed"}) {
        ASSERT_NE(FindCollectibleKind(kind), nullptr) << kind;
        world.RegisterTemplate(std::string("Collectible/") + kind,
                               [name = std::string(kind)] { return BuildCollectible(name)->gameObject(); });
        templates.push_back(std::string("Collectible/") + kind);
    }
    GameObject* home = GameObject::Create("Collectible pool");
    CollectibleContainer pool(templates, home->transform());
    const CollectibleParameter speed = FindCollectibleKind("Speed")->parameter;
    const CollectibleParameter speedCopy = speed; // another asset with equal values

    Collectible* a = pool.GetCollectible(speed, true);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->gameObject()->activeSelf());
    EXPECT_EQ(a->Parameter(), speed);
    EXPECT_EQ(a->transform()->parent(), home->transform());
    // Reading the templates made a gold pickup on the way; it waits for its own kind.
    EXPECT_EQ(pool.IdleCount(FindCollectibleKind("Gold")->parameter), 1u);

    // A second new speed pickup: the gold template is known by now and not copied again.
    Collectible* b = pool.GetCollectible(speed, true);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(b, a);
    EXPECT_EQ(pool.IdleCount(FindCollectibleKind("Gold")->parameter), 1u);
    EXPECT_EQ(engine::FindObjectsOfType<Collectible>(true).size(), 3u);
    pool.ReturnCollectible(b);

    pool.ReturnCollectible(a);
    EXPECT_FALSE(a->gameObject()->activeSelf());
    EXPECT_EQ(pool.GetCollectible(speedCopy, false), a);
    EXPECT_FALSE(a->gameObject()->activeSelf());

    CollectibleParameter unknown = speed;
    unknown.respawnTime += 1.0f;
    engine::LogCapture log;
    EXPECT_EQ(pool.GetCollectible(unknown, true), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Collectible prefab not found!"));
}
