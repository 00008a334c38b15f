// Pickups: presence, respawn in game time, what a taker triggers, kind
// equality, and the invisibility look.
#include "engine/render/MeshRenderer.h"
#include "tests/game/collectibles/CollectiblesFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <unordered_set>

namespace {
// What the pickups told the game, in order.
struct Told {
    // One list for all three events, so that their order can be compared as well as their content.
    std::vector<std::string> calls;
    Told() {
        Collectible::OnPlayerKeyCollected.Subscribe([this] { calls.emplace_back("key"); });
        Collectible::OnPlayCollectSound.Subscribe(
            [this](const std::string& s) { calls.push_back("sound " + s); });
        Collectible::OnSpawnCollectEffect.Subscribe(
            [this](const std::string& fx, engine::Vector3 p, engine::Quaternion) {
                // Only x is recorded, cut to a whole number: a pickup at (4, 0, 0) with the effect
                // Sparkle gives "fx Sparkle 4".
                calls.push_back("fx " + fx + " " + std::to_string(static_cast<int>(p.x)));
            });
    }
};
} // namespace

// The wait runs from the moment of taking, and its end is inclusive. Taken at 2 with a respawn
// time of 5, the pickup is still gone at 6.99 and back at 7. With 0.5 the limits are 2.49 and 2.5.
// A kind that cannot respawn is still gone at 100.
TEST(Collectible, ComesBackAfterItsRespawnTimeOfGameTimeOnlyWhenItsKindCanRespawn) {
    struct Case {
        bool canRespawn;
        float respawnTime;
    };
    const std::vector<Case> cases = {{true, 5}, {false, 5}, {true, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.canRespawn) + " " + std::to_string(c.respawnTime));
        CollectiblesField field;
        Collectible* p =
            field.Add(Kind({Resource(CollectibleType::Gold, 1)}, c.canRespawn, c.respawnTime), {});
        // Taking it at 2 and not at 0 tells the two clocks apart: a wait counted from the start of
        // the scene would end at 5, too early for the check at 6.99.
        field.At(2);
        TestCharacter ch;
        ch.collector.Collect();
        EXPECT_FALSE(p->IsAlive());
        field.At(2 + c.respawnTime - 0.01);
        EXPECT_FALSE(p->IsAlive());
        field.At(2 + c.respawnTime);
        EXPECT_EQ(p->IsAlive(), c.canRespawn);
        field.At(100);
        EXPECT_EQ(p->IsAlive(), c.canRespawn);
    }
}

TEST(Collectible, RespawnWaitsWhileGameTimeIsPaused) {
    CollectiblesField field;
    Collectible* p = field.Add(Kind({}, true, 0.5f), {});
    p->GetCollected(nullptr);
    engine::Time::SetTimeScale(0);
    // Twenty steps of 0.1 s are four times the respawn time of 0.5 s, yet at time scale 0 none of
    // it counts.
    for (int i = 0; i < 20; ++i) {
        field.world.Step(0.1f);
    }
    EXPECT_FALSE(p->IsAlive());
    engine::Time::SetTimeScale(1);
    // Six steps give 0.6 s of game time, one step more than needed, so that rounding in the sums
    // of 0.1 cannot decide the result.
    for (int i = 0; i < 6; ++i) {
        field.world.Step(0.1f);
    }
    EXPECT_TRUE(p->IsAlive());
}

TEST(Collectible, DelayedSpawnHidesUntilItsTimeAndDisablingDropsPendingReturns) {
    CollectiblesField field;
    Collectible* p = field.Add(Kind({}, true, 5), {});
    // The pickup was present when added; the delayed spawn hides it at once and shows it when the
    // 3 seconds are over, with nobody having taken it.
    p->DelayedSpawn(3);
    EXPECT_FALSE(p->IsAlive());
    field.At(3);
    EXPECT_TRUE(p->IsAlive());

    // Taken at 3 with a respawn time of 5, it would be back at 8. Switching the object off cancels
    // that return and switching it on does not renew it, so it is still gone at 20.
    p->GetCollected(nullptr);
    p->gameObject()->SetActive(false); // back to the pool
    p->gameObject()->SetActive(true);
    field.At(20);
    EXPECT_FALSE(p->IsAlive());
}

// Presence needs an active object as well as an untaken pickup. The search skips the inactive one
// and returns null, as there is no other in the list.
TEST(Collectible, APickupInAnInactiveObjectIsNotPresentNorFound) {
    CollectiblesField field;
    Collectible* p = field.Add(Kind({Resource(CollectibleType::Gold, 1)}), {});
    p->gameObject()->SetActive(false);
    EXPECT_FALSE(p->IsAlive());
    EXPECT_EQ(FindNearestCollectible(field.pickups, {}), nullptr);
}

// Key event and collect sound are for the player alone, in that order and before the effect. A
// computer character that takes a key causes only the effect, and a call without a collector
// causes nothing. The sound name "NONE" means that no sound is raised.
TEST(Collectible, WhatATakerTriggers) {
    struct Case {
        const char* name;
        bool byPlayer;
        bool noCollector;
        bool key;
        std::string sfx;
        std::vector<std::string> told;
    };
    const std::vector<Case> cases = {
        {"the player takes a key with a sound",
         true,
         false,
         true,
         "PICK_COIN",
         {"key", "sound PICK_COIN", "fx Sparkle 4"}},
        {"the player, no sound", true, false, false, "NONE", {"fx Sparkle 4"}},
        {"a computer character: the effect only", false, false, true, "PICK_COIN", {"fx Sparkle 4"}},
        {"removed by the level: nothing", false, true, true, "PICK_COIN", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CollectiblesField field;
        Told told;
        const CollectibleType type = c.key ? CollectibleType::Key : CollectibleType::Gold;
        Collectible* p = field.Add(Kind({Resource(type, 1)}, true, 5), {4, 0, 0});
        p->collectSFX = c.sfx;
        p->collectFX = "Sparkle";
        TestCharacter ch;
        ch.player = c.byPlayer;
        // The taker stands exactly on the pickup, so that Collect finds it within reach.
        ch.position = {4, 0, 0};
        if (c.noCollector) {
            // Passing null stands for a removal without a taker. It raises no event but still
            // hides the pickup and starts its respawn wait.
            p->GetCollected(nullptr);
        } else {
            ch.collector.Collect();
        }
        EXPECT_EQ(told.calls, c.told);
        EXPECT_FALSE(p->IsAlive());
        field.At(5);
        EXPECT_TRUE(p->IsAlive()); // comes back however it went
    }
}

TEST(CollectibleParameter, KindsAreEqualByEverythingButPlayerOnlyAndHashAlike) {
    const CollectibleParameter base =
        Kind({Resource(CollectibleType::Speed, 3, 5), Resource(CollectibleType::Gold, 1)}, true, 5);
    struct Case {
        const char* name;
        CollectibleParameter other;
        bool equal;
    };
    // Each variant is a copy of the base with one thing changed, so a failing case points at the
    // one field that equality treats wrongly.
    CollectibleParameter onlyPlayer = base;
    onlyPlayer.isOnlyPlayer = true;
    CollectibleParameter delayed = base;
    delayed.delayFirstSpawnTime = 1;
    CollectibleParameter reordered = base;
    // The same two resources in another order make a different kind: the lists are compared place
    // by place.
    std::swap(reordered.containedResourses[0], reordered.containedResourses[1]);
    CollectibleParameter otherStack = base;
    otherStack.containedResourses[0].maxStack = 1;
    CollectibleParameter fewer = base;
    fewer.containedResourses.pop_back();
    CollectibleParameter noRespawn = base;
    noRespawn.canRespawn = false;
    CollectibleParameter slower = base;
    slower.respawnTime = 6;
    const std::vector<Case> cases = {
        {"differs only in player-only", onlyPlayer, true},
        {"first spawn delay", delayed, false},
        {"resource order", reordered, false},
        {"a resource's stack limit", otherStack, false},
        {"resource count", fewer, false},
        {"respawn", noRespawn, false},
        {"respawn time", slower, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(base == c.other, c.equal);
        if (c.equal) {
            // Equal kinds must have equal hashes, or a hash set would keep both. So the hash has
            // to leave out the player-only flag just as equality does. Unequal kinds are not
            // compared here, because their hashes may collide.
            EXPECT_EQ(CollectibleParameterHash{}(base), CollectibleParameterHash{}(c.other));
        }
    }
    // Three kinds go in and two stay, as the player-only copy counts as the base and only the
    // delayed one is new.
    std::unordered_set<CollectibleParameter, CollectibleParameterHash> kinds{base, onlyPlayer, delayed};
    EXPECT_EQ(kinds.size(), 2u);
    EXPECT_TRUE(base.IsKeyCollectible() == false);
    // The key stands second in the list here, so the check has to look past the first resource.
    EXPECT_TRUE(
        Kind({Resource(CollectibleType::Gold, 1), Resource(CollectibleType::Key, 1)}).IsKeyCollectible());
}

namespace {
// A character's look: a body and a hat with their skin, a tongue and a shadow.
struct Look {
    // The material names matter: State() prints them, and they are how the tests tell the normal
    // skins from the outlines.
    engine::MaterialPtr skin = std::make_shared<engine::Material>(engine::Color{1, 0, 0, 1}, "skin");
    engine::MaterialPtr hatSkin = std::make_shared<engine::Material>(engine::Color{0, 1, 0, 1}, "hat");
    engine::MaterialPtr outline = std::make_shared<engine::Material>(engine::Color{1, 1, 1, 1}, "outline");
    engine::MaterialPtr hatOutline =
        std::make_shared<engine::Material>(engine::Color{1, 1, 1, 1}, "hatOutline");
    InvisibilityLook parts;

    // Without a hat, parts.hat stays empty and State() leaves the hat out of its text.
    explicit Look(bool withHat) {
        engine::GameObject* root = engine::GameObject::Create("Character");
        parts.body =
            engine::GameObject::Create("Body", root->transform())->AddComponent<engine::MeshRenderer>(skin);
        if (withHat) {
            parts.hat = engine::GameObject::Create("Hat", root->transform())
                            ->AddComponent<engine::MeshRenderer>(hatSkin);
        }
        parts.tongue = engine::GameObject::Create("Tongue", root->transform());
        parts.shadow = engine::GameObject::Create("Shadow", root->transform());
        // These lists take the place of the body's and the hat's own materials while the player is
        // invisible.
        parts.bodyOutline = {outline};
        parts.hatOutline = {hatOutline};
    }
    // Puts the whole look into one string, so that a single comparison covers materials, tongue
    // and shadow. The normal look with a hat reads "body[skin] hat[hat] tongue shadow". A renderer
    // with no materials prints empty brackets, which is how an undrawn body shows up.
    std::string State() const {
        auto names = [](const engine::MeshRenderer* r) {
            std::string s;
            for (const auto& m : r->materials) {
                s += (s.empty() ? "" : ",") + m->name;
            }
            return "[" + s + "]";
        };
        std::string s = "body" + names(parts.body.get());
        if (parts.hat.get()) {
            s += " hat" + names(parts.hat.get());
        }
        s += parts.tongue->activeSelf() ? " tongue" : "";
        s += parts.shadow->activeSelf() ? " shadow" : "";
        return s;
    }
};
} // namespace

TEST(InvisibleResource, ASecondPickupExtendsTheLookAndTheFirstSkinComesBack) {
    CollectiblesField field;
    Look look(true);
    TestCharacter player;
    player.player = true;
    // The look must be in place before the first grant, since the grant is what changes it.
    player.look = look.parts;
    const CollectibleResource invisible = Resource(CollectibleType::Invisible, 1, 10);
    const std::string visible = "body[skin] hat[hat] tongue shadow";
    const std::string outlined = "body[outline] hat[hatOutline]";
    EXPECT_EQ(look.State(), visible);
    player.collector.Grant(invisible);
    EXPECT_EQ(look.State(), outlined);
    field.At(6);
    // This grant comes while the outlines are already on. The skins to restore must remain those
    // from before the first grant; if the current materials were saved again, the outlines would
    // stay for good. It also moves the end from 10 to 16.
    player.collector.Grant(invisible);
    field.At(10.5); // the first one's time is up, but the newer one keeps the look
    EXPECT_EQ(look.State(), outlined);
    // Both grants still count at 10.5, although the first was given for 10 seconds: the second one
    // extends the amount already held.
    EXPECT_FLOAT_EQ(player.collector.GetResource(CollectibleType::Invisible), 2);
    field.At(15.9);
    EXPECT_EQ(look.State(), outlined);
    field.At(16);
    EXPECT_EQ(look.State(), visible);
    EXPECT_FLOAT_EQ(player.collector.GetResource(CollectibleType::Invisible),
                    2); // counts up to and including 16
    // The look and the amount end at slightly different moments. At exactly 16 the skins are back
    // while the amount is still 2, and just after that it drops to 0.
    field.At(16.1);
    EXPECT_EQ(player.collector.GetResource(CollectibleType::Invisible), 0);
}

// For a computer character the body loses all its materials and gets no outline, and tongue and
// shadow are hidden too, so the state reads "body[]".
TEST(InvisibleResource, AComputerBodyIsNotDrawnAndTheLookReturnsEvenAfterAReset) {
    CollectiblesField field;
    Look look(false);
    TestCharacter hider;
    hider.look = look.parts;
    hider.collector.Grant(Resource(CollectibleType::Invisible, 1, 4));
    EXPECT_EQ(look.State(), "body[]");
    hider.collector.Reset(); // the level placed it again: its timer still restores the look
    // Reset clears the amount at once, but the look is restored on its own at 4, when the granted
    // time ends. If Reset dropped that as well, the body would stay undrawn.
    EXPECT_EQ(hider.collector.GetResource(CollectibleType::Invisible), 0);
    field.At(4);
    EXPECT_EQ(look.State(), "body[skin] tongue shadow");
}
