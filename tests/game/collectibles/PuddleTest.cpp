// Puddles: when footprints appear and on which side, how long a trail runs,
// one trail per character, and every footprint back in the effect pool once.
#include "MapFixture.h"
#include "engine/render/SpriteRenderer.h"
#include "game/flow/SimplePool.h"

#include <cmath>
#include <map>
#include <set>
#include <vector>

using engine::GameObject;
using engine::Vector3;

namespace {

// Follows the footprints a trail holds from frame to frame: when each appeared,
// and the order they left it.
struct FootprintLog {
    std::vector<const GameObject*> placed;
    std::vector<Vector3> positions;
    std::vector<float> placedAt;
    std::vector<const GameObject*> returned;
    std::set<const GameObject*> live;
    std::set<const GameObject*> copies;
    int returnedWhileActive = 0;

    void Watch(const FootprintTrail& trail, int printedBefore) {
        std::set<const GameObject*> now;
        for (const FootprintTrail::Footprint& f : trail.Footprints()) {
            now.insert(f.object.get());
        }
        for (const GameObject* g : live) {
            if (!now.count(g)) {
                returned.push_back(g);
                if (g->activeSelf()) {
                    ++returnedWhileActive;
                }
            }
        }
        const int fresh = trail.PrintedCount() - printedBefore;
        const auto& fs = trail.Footprints();
        for (int i = 0; i < fresh; ++i) {
            const GameObject* g = fs[fs.size() - static_cast<size_t>(fresh - i)].object.get();
            placed.push_back(g);
            positions.push_back(g->transform()->position());
            placedAt.push_back(engine::Time::time());
            copies.insert(g);
        }
        live = now;
    }
};

} // namespace

class PuddleTest : public MapField {
protected:
    // Steps `seconds` frame by frame, logging the trail's footprints.
    void Watch(Character* c, float seconds) {
        FootprintTrail* trail = FootprintTrail::Of(c);
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) {
            const int before = trail->PrintedCount();
            world.Step(kFrame);
            log.Watch(*trail, before);
        }
    }
    FootprintLog log;
};

TEST_F(PuddleTest, StandingInThePuddlePrintsNothingThenATrailRightFirstEveryFifthOfASecond) {
    Puddle* puddle = MakePuddle(0, 0, 2, 2);
    Character* c = Make(Role::Hider, 0, 0); // facing +Z: right is +X
    Watch(c, 1.0f);
    EXPECT_TRUE(log.placed.empty());

    Place(c, 0, 3); // stepped out; then stands still
    const float left = engine::Time::time();
    Watch(c, 1.0f);
    ASSERT_GE(log.placed.size(), 5u);
    EXPECT_NEAR(log.placedAt[0] - left, kFrame, 1e-4f); // on the first frame outside
    for (size_t i = 0; i < log.placed.size(); ++i) {
        const float side = i % 2 == 0 ? 0.5f : -0.5f; // right, left, right …
        EXPECT_NEAR(log.positions[i].x, side, 1e-4f) << i;
        EXPECT_NEAR(log.positions[i].z, 3.0f, 1e-4f) << i;
        EXPECT_NEAR(log.positions[i].y, puddle->transform()->position().y, 1e-4f) << i;
        // The trail's clock started on the last frame in the water: footprint
        // i > 0 is printed on the first frame its clock is past 0.2 * i.
        const float clock = log.placedAt[i] - left + kFrame;
        if (i > 0) {
            EXPECT_GT(clock, 0.2f * static_cast<float>(i) + 1e-4f) << i;
            EXPECT_LE(clock, 0.2f * static_cast<float>(i) + kFrame + 1e-4f) << i;
        }
    }
}

TEST_F(PuddleTest, ATrailRunsItsTimeAndEveryFootprintGoesBackOnceInTheOrderPlaced) {
    // One on leaving, one per interval after it, and one more on the frame
    // that runs past the trail's time.
    struct Case {
        float affectTime, between, lifeTime;
        size_t prints;
    };
    for (const Case k : {Case{8.0f, 0.2f, 2.0f, 41}, Case{1.0f, 0.25f, 0.5f, 5}, Case{2.0f, 0.5f, 3.0f, 5}}) {
        Puddle* puddle = MakePuddle(20, 0, 2, 2);
        puddle->affectTime = k.affectTime;
        puddle->timeBetweenFootStep = k.between;
        puddle->footprintLifeTime = k.lifeTime;
        Character* c = Make(Role::Seeker, 20, 0);
        log = {};
        Watch(c, 0.1f);
        Place(c, 20, 5);
        Watch(c, k.affectTime + k.lifeTime + 0.5f);

        EXPECT_EQ(log.placed.size(), k.prints) << k.affectTime;
        EXPECT_EQ(log.returned, log.placed) << k.affectTime; // each once, oldest first
        EXPECT_EQ(log.returnedWhileActive, 0);
        EXPECT_TRUE(FootprintTrail::Of(c)->Footprints().empty());
        EXPECT_FALSE(FootprintTrail::Of(c)->IsPrinting());
        // Every copy the pool made is idle again; reused copies restarted opaque.
        EXPECT_GE(SimplePool::GetStackCount(MapFeatures::FootprintTemplate),
                  static_cast<int>(log.copies.size()));
        c->gameObject()->SetActive(false);
        puddle->gameObject()->SetActive(false);
    }
}

TEST_F(PuddleTest, FootprintsFadeFromTheColourTheyStartWith) {
    Puddle* puddle = MakePuddle(0, 0, 2, 2);
    puddle->footprintColor = {0.2f, 0.4f, 0.9f, 0.6f};
    Character* c = Make(Role::Hider, 0, 0);
    Frames(2);
    Place(c, 0, 4);
    Frames(1);
    FootprintTrail* trail = FootprintTrail::Of(c);
    ASSERT_EQ(trail->Footprints().size(), 1u);
    const engine::SpriteRenderer* sprite = trail->Footprints()[0].sprite.get();
    ASSERT_NE(sprite, nullptr);
    EXPECT_NEAR(sprite->color.a, 0.6f, 1e-3f);
    EXPECT_FLOAT_EQ(sprite->color.b, 0.9f);
    Run(1.0f); // halfway: the in-circ curve has taken off little
    const float halfway = sprite->color.a;
    EXPECT_GT(halfway, 0.45f);
    EXPECT_LT(halfway, 0.6f);
}

TEST_F(PuddleTest, WalkingBackIntoTheWaterStopsPrintingAndTheTrailRestartsWhenLeaving) {
    MakePuddle(0, 0, 2, 2);
    Character* c = Make(Role::Hider, 0, 0);
    Watch(c, 0.1f);
    Place(c, 0, 3);
    Watch(c, 1.0f);
    const size_t before = log.placed.size();
    Place(c, 0, 0);
    Watch(c, 9.0f); // the first trail would be over by now
    EXPECT_EQ(log.placed.size(), before);
    Place(c, 0, 3);
    Watch(c, 10.0f);
    EXPECT_EQ(log.placed.size(), before + 41); // a whole new trail
}

TEST_F(PuddleTest, ASecondPuddleReplacesTheTrailAndEachCharacterHasOne) {
    Puddle* first = MakePuddle(0, 0, 2, 2);
    Puddle* second = MakePuddle(6, 0, 2, 2);
    second->timeBetweenFootStep = 0.5f;
    Character* a = Make(Role::Hider, 0, 0);
    Character* b = Make(Role::Seeker, 6, 0);
    Frames(2);
    EXPECT_EQ(FootprintTrail::Of(a)->Source(), first);
    EXPECT_EQ(FootprintTrail::Of(b)->Source(), second);
    Place(a, 3, 0);
    Run(1.0f);
    Place(a, 6, 0); // through the second puddle
    Frames(2);
    Place(a, 3, 5);
    Run(1.0f);
    EXPECT_EQ(a->gameObject()->GetComponents<FootprintTrail>().size(), 1u);
    EXPECT_EQ(FootprintTrail::Of(a)->Source(), second);
    // The second puddle's pace: one on leaving, then one each half second.
    const int printed = FootprintTrail::Of(a)->PrintedCount();
    Run(1.0f);
    EXPECT_EQ(FootprintTrail::Of(a)->PrintedCount() - printed, 2);
}

TEST_F(PuddleTest, TheDeadStartNoTrailButARunningOneGoesOn) {
    MakePuddle(0, 0, 2, 2);
    Character* dead = Make(Role::Hider, 0, 0);
    dead->Die();
    Frames(2);
    Place(dead, 0, 3);
    Run(1.0f);
    EXPECT_EQ(dead->gameObject()->GetComponent<FootprintTrail>(), nullptr);

    Character* dying = Make(Role::Hider, 0, 0);
    Frames(2);
    Place(dying, 0, 3);
    Run(0.5f);
    const int printed = FootprintTrail::Of(dying)->PrintedCount();
    dying->Die();
    Run(1.0f);
    EXPECT_EQ(FootprintTrail::Of(dying)->PrintedCount(), printed + 5);
}

TEST_F(PuddleTest, ACharacterLeavingTheLevelReturnsItsFootprintsAtOnce) {
    MakePuddle(0, 0, 2, 2);
    Character* c = Make(Role::Hider, 0, 0);
    Frames(2);
    Place(c, 0, 3);
    Run(1.0f);
    FootprintTrail* trail = FootprintTrail::Of(c);
    std::vector<GameObject*> shown;
    for (const FootprintTrail::Footprint& f : trail->Footprints()) {
        shown.push_back(f.object.get());
    }
    ASSERT_FALSE(shown.empty());
    c->gameObject()->SetActive(false);
    for (GameObject* g : shown) {
        EXPECT_FALSE(g->activeSelf());
    }
    EXPECT_TRUE(trail->Footprints().empty());
    EXPECT_EQ(SimplePool::GetStackCount(MapFeatures::FootprintTemplate), static_cast<int>(shown.size()));
}
