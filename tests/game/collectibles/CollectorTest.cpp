// Collected resources: stacking, stack limits, expiry judged on the newest
// instance, instant use, the nearest-pickup rule and the player-only kinds.
#include "engine/storage/PlayerPrefs.h"
#include "game/collectibles/InstantResource.h"
#include "game/collectibles/SpeedReading.h"
#include "game/data/PlayerDataManager.h"
#include "game/data/Profile.h"
#include "tests/game/collectibles/CollectiblesFixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
// Exercises the collector in two ways, then what is read or paid out of its resources. Tests that
// call Collect go from the collector's position through the search registered for the level to one
// pickup, which hands over its resources; tests that call Grant leave the pickup out and fix only
// the resource and the moment. The search is set and cleared through static functions and so is
// shared between collectors: a CollectiblesField must exist before Collect can find anything, and
// its destructor clears the search again. Time moves only when a test calls At, so grants made
// without it share one moment.
struct Take {
    double at;
    CollectibleResource resource;
};
// The Speed total expected when the clock stands at `at`. Other types never enter it, which is how
// the 40 gold in one case is shown not to count.
struct Reading {
    double at;
    float total;
};
} // namespace

// Each case is a timeline of grants and readings. In the first, 3 is granted at 0 and again at 4,
// each lasting 5 seconds: the total is 6 from 4 on, stays 6 at 8.5 although the first grant alone
// would have ended at 5, and falls to 0 just after 4 + 5 = 9. Limits and times belong to the
// resource, so speedOnce and speedTwice differ from speed only in the last argument.
TEST(Collector, TotalsStackAndExpireOnTheNewestInstance) {
    const CollectibleResource speed = Resource(CollectibleType::Speed, 3, 5);
    const CollectibleResource speedOnce = Resource(CollectibleType::Speed, 3, 5, 1);
    const CollectibleResource speedTwice = Resource(CollectibleType::Speed, 3, 5, 2);
    struct Case {
        const char* name;
        std::vector<Take> takes;
        std::vector<Reading> readings; // in time order, each after every take before it
    };
    const std::vector<Case> cases = {
        {"no limit: each adds, the second restarts the common timer",
         {{0, speed}, {4, speed}},
         {{3.9, 3}, {4, 6}, {8.5, 6}, {9, 6}, {9.01, 0}}},
        {"stack of one: the new one replaces the old and restarts the timer",
         {{0, speedOnce}, {4, speedOnce}},
         {{4, 3}, {9, 3}, {9.01, 0}}},
        {"stack of two keeps the two newest", {{0, speedTwice}, {1, speedTwice}, {2, speedTwice}}, {{2, 6}}},
        {"an instance counts up to and including its end", {{1, speed}}, {{6, 3}, {6.001, 0}}},
        {"a negative time never expires", {{0, Resource(CollectibleType::Speed, 2)}}, {{1000, 2}}},
        {"different resources of one type add; other types do not count",
         {{0, speed},
          {0, Resource(CollectibleType::Speed, 1.5f, 10)},
          {0, Resource(CollectibleType::Gold, 40)}},
         {{1, 4.5f}, {6, 1.5f}, {11, 0}}},
        {"a stack emptied by expiry starts afresh", {{0, speed}, {10, speed}}, {{7, 0}, {10, 3}, {15, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new field and character for each case, so no stack carries over. The clock is set to
        // absolute times, and a case may start at 0 after another ended at 1000.
        CollectiblesField field;
        TestCharacter ch;
        size_t next = 0;
        for (const Reading& r : c.readings) {
            // Merges the two lists by time: grants due by this reading are made first, each at its
            // own moment, since expiry runs from the time of the grant. The `<=` lets a reading at
            // 4 include the grant made at 4. A later grant waits: in the last case the reading at
            // 7 sees 0 before the grant at 10 is made. A grant placed after the last reading would
            // never be made.
            while (next < c.takes.size() && c.takes[next].at <= r.at) {
                field.At(c.takes[next].at);
                ch.collector.Grant(c.takes[next].resource);
                ++next;
            }
            field.At(r.at);
            EXPECT_FLOAT_EQ(ch.collector.GetResource(CollectibleType::Speed), r.total) << "at " << r.at;
        }
    }
}

// One resource has no time limit and the other has 30 seconds left, so neither kind of stack may
// outlive Reset. The grant afterwards must give 10, not 20, which shows that the collector stays
// usable and that nothing old is added back.
TEST(Collector, ResetDropsEveryStack) {
    CollectiblesField field;
    TestCharacter ch;
    ch.collector.Grant(Resource(CollectibleType::Gold, 10));
    ch.collector.Grant(Resource(CollectibleType::ReduceDetectRange, 2, 30));
    ch.collector.Reset();
    EXPECT_EQ(ch.collector.GetResource(CollectibleType::Gold), 0);
    EXPECT_EQ(ch.collector.GetResource(CollectibleType::ReduceDetectRange), 0);
    ch.collector.Grant(Resource(CollectibleType::Gold, 10));
    EXPECT_EQ(ch.collector.GetResource(CollectibleType::Gold), 10);
}

TEST(Collector, PreparingForALevelChangesNoTotalNorAnyStackLimit) {
    CollectiblesField field;
    TestCharacter ch;
    const CollectibleResource speedTwice = Resource(CollectibleType::Speed, 3, 5, 2);
    const CollectibleResource gold = Resource(CollectibleType::Gold, 10);
    const CollectibleResource invisible = Resource(CollectibleType::Invisible, 1, 5);
    const std::vector<CollectibleResource> level{speedTwice, gold, invisible};
    // Prepare must not count as a grant, however often it is called with the same list, and must
    // leave room for the full two instances that speedTwice allows.
    ch.collector.Prepare(level);
    ch.collector.Prepare(level); // a level started again
    for (CollectibleType type : {CollectibleType::Speed, CollectibleType::Gold, CollectibleType::Invisible}) {
        EXPECT_EQ(ch.collector.GetResource(type), 0) << static_cast<int>(type);
    }
    // Three grants of 3 against a limit of two give 6, not 9. Had Prepare used up part of the
    // limit, or lifted it, this total would differ.
    for (int i = 0; i < 3; ++i) {
        ch.collector.Grant(speedTwice);
    }
    ch.collector.Grant(gold);
    EXPECT_EQ(ch.collector.GetResource(CollectibleType::Speed), 6);
    EXPECT_EQ(ch.collector.GetResource(CollectibleType::Gold), 10);
    // The grants were made before the clock moved and last 5 seconds, so at 5.5 they have ended.
    field.At(5.5);
    EXPECT_EQ(ch.collector.GetResource(CollectibleType::Speed), 0);
    ch.collector.Grant(speedTwice); // from the instances just recycled
    EXPECT_EQ(ch.collector.GetResource(CollectibleType::Speed), 3);
}

TEST(Collector, TakesTheNearestPresentPickupInReachAndTheFirstOnATie) {
    struct Case {
        const char* name;
        std::vector<engine::Vector3> pickups; // gold 1, 10, 100 ... in the level's order
        engine::Vector3 at;
        float gold;
    };
    const std::vector<Case> cases = {
        {"the nearer of two", {{1.2f, 0, 0}, {0.4f, 0, 0}}, {}, 10},
        {"equal distances: the first in the level's order", {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}}, {}, 1},
        {"exactly radius + 1 away is in reach", {{1.5f, 0, 0}}, {}, 1},
        {"just beyond radius + 1 is not", {{1.51f, 0, 0}}, {}, 0},
        {"the nearest is out of reach: nothing, even with others farther", {{3, 0, 0}, {4, 0, 0}}, {}, 0},
        {"height counts in the distance", {{0, 1.6f, 0}}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CollectiblesField field;
        TestCharacter ch;
        ch.position = c.at;
        float amount = 1;
        std::vector<Collectible*> made;
        // Amounts grow by powers of ten, so the gold total names the pickup that was taken: 10
        // means the second, and a wrong or double taking gives another sum, such as 11.
        for (engine::Vector3 p : c.pickups) {
            made.push_back(field.Add(Kind({Resource(CollectibleType::Gold, amount)}), p));
            amount *= 10;
        }
        ch.collector.Collect();
        EXPECT_FLOAT_EQ(ch.collector.GetResource(CollectibleType::Gold), c.gold);
        int taken = 0;
        for (Collectible* m : made) {
            taken += m->IsAlive() ? 0 : 1;
        }
        // Checks the pickups as well as the total: one Collect removes a single pickup when it
        // grants gold and none when it does not.
        EXPECT_EQ(taken, c.gold > 0 ? 1 : 0);
    }
}

// Both pickups are in reach from the start, yet each call takes one: 1 from the nearer, then 10
// from the other. The third call must leave the 11 as it is.
TEST(Collector, ATakenPickupIsNoLongerFoundAndTheNextOneIs) {
    CollectiblesField field;
    TestCharacter ch;
    field.Add(Kind({Resource(CollectibleType::Gold, 1)}), {0.2f, 0, 0});
    field.Add(Kind({Resource(CollectibleType::Gold, 10)}), {0.5f, 0, 0});
    ch.collector.Collect();
    ch.collector.Collect();
    ch.collector.Collect(); // nothing left
    EXPECT_FLOAT_EQ(ch.collector.GetResource(CollectibleType::Gold), 11);
}

// The player-only pickup at 0.3 hides the gold at 0.6 from a computer character, because Collect
// does not go on to the next nearest after a refusal. Once the player has taken it, the same call
// by the computer character succeeds.
TEST(Collector, APlayerOnlyPickupIsLeftForThePlayerAndBlocksComputerCharacters) {
    CollectiblesField field;
    Collectible* onlyPlayer =
        field.Add(Kind({Resource(CollectibleType::Speed, 2)}, false, 5, true), {0.3f, 0, 0});
    Collectible* beside = field.Add(Kind({Resource(CollectibleType::Gold, 5)}), {0.6f, 0, 0});
    TestCharacter computer;
    computer.collector.Collect();
    EXPECT_TRUE(onlyPlayer->IsAlive());
    EXPECT_TRUE(beside->IsAlive()); // the player-only one is the nearer: nothing this time
    EXPECT_EQ(computer.collector.GetResource(CollectibleType::Speed), 0);
    EXPECT_EQ(computer.collector.GetResource(CollectibleType::Gold), 0);

    TestCharacter player;
    player.player = true;
    player.collector.Collect();
    EXPECT_FALSE(onlyPlayer->IsAlive());
    EXPECT_EQ(player.collector.GetResource(CollectibleType::Speed), 2);
    computer.collector.Collect(); // now the ordinary one is the nearest
    EXPECT_FALSE(beside->IsAlive());
    EXPECT_EQ(computer.collector.GetResource(CollectibleType::Gold), 5);
}

// An instant resource is marked by its time field holding instantUse. The key's time of -1 means
// no expiry and must not be mistaken for that mark.
TEST(Collector, OnlyInstantResourcesAreUsedAtOnceAndTheyStillCount) {
    CollectiblesField field;
    TestCharacter ch;
    const CollectibleResource gold = Resource(CollectibleType::Gold, 7, CollectibleResource::instantUse);
    field.Add(Kind({gold, Resource(CollectibleType::Speed, 1, 3), Resource(CollectibleType::Key, 1, -1)}),
              {});
    ch.collector.Collect();
    EXPECT_EQ(ch.instantUsed, std::vector<CollectibleResource>{gold});
    EXPECT_EQ(ch.collector.GetResource(CollectibleType::Gold), 7);
    EXPECT_EQ(ch.collector.GetResource(CollectibleType::Key), 1);
}

TEST(Collector, AKindWithoutResourcesIsTakenAndGrantsNothing) {
    CollectiblesField field;
    TestCharacter ch;
    Collectible* empty = field.Add(Kind({}), {});
    ch.collector.Collect();
    EXPECT_FALSE(empty->IsAlive());
    EXPECT_EQ(ch.collector.GetResource(CollectibleType::Gold), 0);
}

TEST(Collector, WithoutAnOwnerOrALevelNothingIsTaken) {
    CollectiblesField field;
    Collectible* c = field.Add(Kind({Resource(CollectibleType::Gold, 1)}), {});
    Collector ownerless;
    ownerless.Collect();
    EXPECT_TRUE(c->IsAlive());
    // The character stands on the pickup and has an owner, so the cleared search is the only
    // reason for nothing being taken. The field's destructor clears the same level once more.
    Collector::ClearNearestCollectibleFinder(field.level);
    TestCharacter ch;
    ch.collector.Collect();
    EXPECT_TRUE(c->IsAlive());
}

TEST(Collector, SearchesTheLevelThatSetItsSearchLastWhileItExists) {
    CollectiblesField field;
    std::vector<engine::Ref<Collectible>> nextPickups;
    engine::GameObject* next = engine::GameObject::Create("NextLevel");
    Collector::SetNearestCollectibleFinder(
        next, [&](engine::Vector3 p) { return FindNearestCollectible(nextPickups, p); });
    // Clearing names the level it is for, so the old level's late clearing must leave the new
    // level's search in place.
    Collector::ClearNearestCollectibleFinder(field.level); // the previous level goes after the next started
    Collectible* old = field.Add(Kind({Resource(CollectibleType::Gold, 1)}), {});
    // Add also listed the pickup in the old field. Emptying that list leaves nextPickups as the
    // only way to find it.
    field.pickups.clear();
    nextPickups.emplace_back(old);
    TestCharacter ch;
    ch.collector.Collect();
    EXPECT_EQ(ch.collector.GetResource(CollectibleType::Gold), 1);

    // The pickup is put back in reach, so it would be taken again if the search of the destroyed
    // level still ran.
    old->Respawn();
    engine::Object::DestroyImmediate(next); // gone without clearing: nothing is searched
    ch.collector.Collect();
    EXPECT_TRUE(old->IsAlive());
}

// Halves go to the even neighbour: 2.5 pays 2, 3.5 pays 4 and half a key pays 0, though that still
// returns true. An amount beyond int, such as 1e12, stops at INT_MAX. A type other than gold or
// key returns false and changes neither balance.
TEST(InstantResource, GoldAndKeysArePaidIntoTheProfileRoundedHalvesToEvenAndStored) {
    struct Case {
        CollectibleType type;
        float amount;
        int gold;
        int keys;
        bool paid;
    };
    const std::vector<Case> cases = {
        {CollectibleType::Gold, 25, 25, 0, true},  {CollectibleType::Gold, 2.5f, 2, 0, true},
        {CollectibleType::Gold, 3.5f, 4, 0, true}, {CollectibleType::Gold, 3.4f, 3, 0, true},
        {CollectibleType::Key, 1, 0, 1, true},     {CollectibleType::Key, 0.5f, 0, 0, true},
        {CollectibleType::Speed, 9, 0, 0, false},  {CollectibleType::Gold, 1e12f, INT_MAX, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.type)) + " " + std::to_string(c.amount));
        // World, data and profile are made anew for each case, because the expected balances are
        // those of a single payment.
        engine::World world;
        engine::Ref<PlayerDataManager> data =
            engine::GameObject::Create("Data")->AddComponent<PlayerDataManager>();
        Profile profile(data);
        EXPECT_EQ(PayInstantResource(Resource(c.type, c.amount, CollectibleResource::instantUse), profile),
                  c.paid);
        EXPECT_EQ(profile.GetGold(), c.gold);
        EXPECT_EQ(profile.GetKey(), c.keys);
        EXPECT_EQ(engine::PlayerPrefs::GetInt("GOLD"), c.gold); // in the store at once
        EXPECT_EQ(engine::PlayerPrefs::GetInt("KEY"), c.keys);
    }
}

TEST(SpeedReading, TheBonusAddsToTheBaseAndAloneShowsTheOverSpeedUnlessInvisible) {
    struct Case {
        std::vector<CollectibleResource> taken;
        float speed;
        bool overSpeed;
    };
    const CollectibleResource invisible = Resource(CollectibleType::Invisible, 1, 10);
    const std::vector<Case> cases = {
        {{}, 7, false},
        {{Resource(CollectibleType::Speed, 8)}, 15, true},
        {{Resource(CollectibleType::Speed, 7.99f)}, 14.99f, false},
        {{Resource(CollectibleType::Speed, 4, 5), Resource(CollectibleType::Speed, 4, 5)}, 15, true},
        {{Resource(CollectibleType::Speed, 9), invisible}, 16, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        CollectiblesField field;
        TestCharacter ch;
        for (const CollectibleResource& r : c.taken) {
            ch.collector.Grant(r);
        }
        // With a base of 7 and a bound of 8, the bound is compared with the bonus and not with the
        // sum: 7.99 gives a speed of 14.99 and no over-speed, while 8 reaches it. Two bonuses of 4
        // count together, and being invisible turns off the flag but keeps the speed of 16.
        const SpeedReading r = ReadSpeed(ch.collector, 7, 8);
        EXPECT_FLOAT_EQ(r.speed, c.speed);
        EXPECT_EQ(r.overSpeed, c.overSpeed);
    }
}
