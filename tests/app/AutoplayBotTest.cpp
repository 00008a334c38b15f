// The bot's choice of hiding place on a tiny scene: one seeker at the origin
// looking along +Z (a 90° cone 10 m long, hearing 3 m) and, where a case
// asks for it, a wall across the cone 4 m in front of it.
#include "game/autoplay/AutoplayBot.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Layers.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace {
SeekerView SeekerAtOrigin() {
    SeekerView s;
    s.position = {0, 0, 0};
    s.eye = {0, 1, 0};
    s.forward = {0, 0, 1};
    s.viewDistance = 10.0f;
    s.fov = 90.0f;
    s.hearingRadius = 3.0f;
    return s;
}

void WallAcrossTheCone() {
    auto* go = engine::GameObject::Create("wall");
    go->layer = engine::Layers::Level;
    go->transform()->SetPosition({0, 1, 4});
    go->AddComponent<engine::BoxCollider>()->size = {4, 2, 0.3f};
}
} // namespace

// Each case keeps the other influences nearly equal so that one rule decides. In the second, both
// places are 8 m from the seeker and about 5.7 m from the player, and only the cone differs. In
// the third, both are 2 m from the player, but one is 6 m from the seeker and the other 2 m,
// inside its 3 m hearing.
TEST(AutoplayBot, ChoosesTheHidingPlaceASeekerCannotSeeOrHear) {
    const struct Case {
        const char* name;
        bool wall;
        engine::Vector3 player;
        engine::Vector3 better;
        engine::Vector3 worse;
    } cases[] = {
        {"behind the wall rather than in the open at the same distance",
         true,
         {1.5f, 0, 6},
         {0, 0, 6},
         {3, 0, 5.2f}},
        {"beside the seeker rather than in its cone", false, {4, 0, 4}, {8, 0, 0}, {0, 0, 8}},
        {"out of its hearing rather than just behind it", false, {0, 0, -4}, {0, 0, -6}, {0, 0, -2}},
        {"farther away when neither is seen", false, {-7, 0, -7}, {-9, 0, -9}, {-5, 0, -5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A world per case, so a wall built for one case does not stand in the next.
        engine::World world;
        if (c.wall) {
            WallAcrossTheCone();
        }
        const std::vector<SeekerView> seekers = {SeekerAtOrigin()};
        // Both orders are tried: a choice that merely took the first or last candidate would fail
        // one of them.
        for (const std::vector<engine::Vector3>& candidates :
             {std::vector{c.better, c.worse}, std::vector{c.worse, c.better}}) {
            const engine::Vector3 chosen = AutoplayBot::ChooseHidingPlace(candidates, seekers, c.player);
            EXPECT_EQ(chosen, c.better);
        }
    }
}

// Checks the bound against the full score over a grid of places, with two seekers whose views
// cross and a wall in the way. A bound below the true score anywhere would make it wrong to skip a
// candidate on the bound alone.
TEST(AutoplayBot, TheScoreWithoutSightBoundsEveryHidingScoreAndIsItWhereNoSeekerSees) {
    engine::World world;
    WallAcrossTheCone();
    SeekerView second = SeekerAtOrigin();
    second.position = {6, 0, 6};
    second.eye = {6, 1, 6};
    second.forward = {-1, 0, 0};
    const std::vector<SeekerView> seekers = {SeekerAtOrigin(), second};
    const engine::Vector3 player{-3, 0, 2};
    int seen = 0, unseen = 0;
    // Steps of 1.5 are exact in a float, so both ends are included: 17 values on each axis, 289
    // places.
    for (float x = -12.0f; x <= 12.0f; x += 1.5f) {
        for (float z = -12.0f; z <= 12.0f; z += 1.5f) {
            const engine::Vector3 c{x, 0, z};
            const float score = AutoplayBot::HideScore(c, seekers, player);
            const float bound = AutoplayBot::HideScoreBound(c, seekers, player);
            EXPECT_LE(score, bound) << x << ", " << z;
            // Sight counts here within 14 m on the ground, 4 m past the view distance, and without
            // regard to the cone. A place 13 m away with a clear line gets only the upper-bound
            // check above.
            const bool anySight = std::any_of(seekers.begin(), seekers.end(), [&](const SeekerView& s) {
                return engine::Vector3::Distance({c.x, 0, c.z}, {s.position.x, 0, s.position.z}) <
                           s.viewDistance + 4.0f &&
                       s.InLineOfSight(c);
            });
            // Compared exactly, without a tolerance, so both functions must arrive at the same
            // float when sight adds nothing.
            if (!anySight) {
                EXPECT_EQ(score, bound) << x << ", " << z;
            }
            ++(anySight ? seen : unseen);
        }
    }
    // Both kinds of place must occur, or one half of the check would pass without having tested
    // anything.
    EXPECT_GT(seen, 0);
    EXPECT_GT(unseen, 0);
}

TEST(AutoplayBot, ASeekerSeesOnlyInsideItsConeAndNotThroughWalls) {
    engine::World world;
    WallAcrossTheCone();
    const SeekerView s = SeekerAtOrigin();
    EXPECT_FALSE(s.Sees({0, 0, 6})) << "behind the wall";
    // The line from the eye to this place crosses z = 4 at x = 3 * 4 / 5.2, about 2.3, just past
    // the wall's end at 2. It lies about 30° off the forward direction, inside the 45° half angle.
    EXPECT_TRUE(s.Sees({3, 0, 5.2f})) << "in the cone, past the wall's end";
    EXPECT_TRUE(s.Sees({0, 0, 2})) << "in front of the wall";
    EXPECT_FALSE(s.Sees({8, 0, 0})) << "beside it";
    EXPECT_FALSE(s.Sees({0, 0, -2})) << "behind it";
    EXPECT_FALSE(s.Sees({3, 0, 11})) << "beyond its reach";
}

TEST(AutoplayBot, StaysWhereItIsWithNowhereToGo) {
    engine::World world;
    const std::vector<SeekerView> seekers = {SeekerAtOrigin()};
    EXPECT_EQ(AutoplayBot::ChooseHidingPlace({}, seekers, {2, 0, 2}), (engine::Vector3{2, 0, 2}));
}

// The time now is 100, so 99.5 means half a second ago, and -1e9 stands for never. The third case
// pits a place 40 m away and never seen against one 4 m away and seen 40 s ago: the time unseen
// must stop counting somewhere, or the far one would win. An empty list gives 0, which is no valid
// index there, so a caller has to check for that first.
TEST(AutoplayBot, SeekingLooksNextWhereItHasNotLookedForLongest) {
    const struct Case {
        const char* name;
        std::vector<engine::Vector3> places;
        std::vector<float> lookedAt;
        size_t chosen;
    } cases[] = {
        {"a place never looked at rather than one just seen nearer",
         {{2, 0, 0}, {12, 0, 0}},
         {99.5f, -1e9f},
         1},
        {"the nearer of two never looked at", {{20, 0, 0}, {5, 0, 0}}, {-1e9f, -1e9f}, 1},
        {"long unseen counts up to a point: then the nearer wins",
         {{40, 0, 0}, {4, 0, 0}},
         {-1e9f, 60.0f},
         1},
        {"looked at a while ago rather than just now, at the same distance",
         {{6, 0, 0}, {-6, 0, 0}},
         {99.0f, 80.0f},
         1},
        {"nowhere to look", {}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AutoplayBot::ChoosePatrolPlace(c.places, c.lookedAt, 100.0f, {0, 0, 0}), c.chosen);
    }
}
