// Agents on the crowd, with the settings the game's AI uses.
#include "engine/navigation/NavMeshAgent.h"

#include "TestLevel.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshBuilder.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace engine;

namespace {

class Agents : public testing::Test {
protected:
    void SetUp() override {
        auto data = nav_test::BuildFloorWithBox();
        ASSERT_NE(data, nullptr);
        NavMesh::SetActive(data);
    }
    // An AI character: full speed at once, 360 deg/s turns, radius 1, height 3, no avoidance.
    NavMeshAgent* Character(Vector3 at, float speed = 5.0f) {
        auto* go = GameObject::Create("ai");
        go->transform()->SetPosition(at);
        auto* agent = go->AddComponent<NavMeshAgent>();
        agent->SetSpeed(speed);
        agent->SetAcceleration(std::numeric_limits<float>::max());
        agent->angularSpeed = 360.0f;
        agent->SetRadius(1.0f);
        agent->SetHeight(3.0f);
        agent->SetObstacleAvoidanceType(ObstacleAvoidanceType::None);
        return agent;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            world.Step(0.02f);
        }
    }
    World world;
};

} // namespace

TEST_F(Agents, RemainingDistanceIsZeroBeforeAnyDestinationThenThePathLength) {
    NavMeshAgent* agent = Character({-6, 0.5f, 0});
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->hasPath());
    EXPECT_EQ(agent->remainingDistance(), 0.0f);
    ASSERT_TRUE(agent->SetDestination({6, 0.5f, 0}));
    // Planned at once: the length around the box, never a small value while pending.
    EXPECT_FALSE(agent->pathPending());
    EXPECT_TRUE(agent->hasPath());
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({-6, 0, 0}, {6, 0, 0}, &path));
    EXPECT_NEAR(agent->remainingDistance(), path.Length(), 0.05f);
    EXPECT_GT(agent->remainingDistance(), 12.5f);
    Frames(1);
    EXPECT_NEAR(agent->remainingDistance(), path.Length() - 5.0f * 0.02f, 0.05f);
}

TEST_F(Agents, ReachesItsDestinationAtFullSpeed) {
    NavMeshAgent* agent = Character({-6, 0.5f, 0});
    ASSERT_TRUE(agent->SetDestination({6, 0.5f, 0}));
    const float length = agent->remainingDistance();
    Frames(5);
    EXPECT_NEAR(agent->velocity().magnitude(), 5.0f, 0.05f); // full speed from the first step
    // Arrives in about length / speed seconds, and stays.
    Frames(static_cast<int>(length / 5.0f / 0.02f) + 5);
    EXPECT_LT(agent->remainingDistance(), 0.2f);
    const Vector3 p = agent->transform()->position();
    EXPECT_NEAR(p.x, 6.0f, 0.2f);
    EXPECT_NEAR(p.z, 0.0f, 0.2f);
    EXPECT_NEAR(p.y, 0.0f, 0.15f); // stands on the mesh
    Frames(20);
    EXPECT_LT(Vector3::Distance(agent->transform()->position(), p), 0.05f);
    EXPECT_LT(agent->remainingDistance(), 0.2f);
    // It turned to face its way (+X at the end of the path).
    EXPECT_GT(Vector3::Dot(agent->transform()->forward(), Vector3::right()), 0.5f);
}

TEST_F(Agents, ChangedSettingsReachTheCrowdOnTheNextStep) {
    struct Case {
        const char* name;
        void (*change)(NavMeshAgent*);
        float speedAfter; // metres per second one step after the change
    } cases[] = {
        {"nothing changed", [](NavMeshAgent*) {}, 5.0f},
        {"a lower top speed", [](NavMeshAgent* a) { a->SetSpeed(2.0f); }, 2.0f},
        {"a higher top speed", [](NavMeshAgent* a) { a->SetSpeed(8.0f); }, 8.0f},
        {"a higher top speed reached at 50 m/s2",
         [](NavMeshAgent* a) {
             a->SetSpeed(8.0f);
             a->SetAcceleration(50.0f);
         },
         6.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NavMeshAgent* agent = Character({-6, 0.5f, -6});
        ASSERT_TRUE(agent->SetDestination({6, 0, -6}));
        Frames(2); // walking at 5 m/s
        c.change(agent);
        Frames(1);
        EXPECT_NEAR(agent->velocity().magnitude(), c.speedAfter, 0.02f);
        Object::DestroyImmediate(agent->gameObject());
    }
}

TEST(AgentPaths, RemainingDistanceOnAWindingPathAgreesWithAFullCount) {
    // Three staggered walls make a path of many corners, more than the crowd
    // looks ahead each step.
    NavMeshGeometry g;
    g.AddBox({0, -0.5f, 0}, {20, 1, 20});
    g.AddBox({-2, 1, -4}, {16, 2, 0.5f});
    g.AddBox({2, 1, 0}, {16, 2, 0.5f});
    g.AddBox({-2, 1, 4}, {16, 2, 0.5f});
    World world;
    NavMesh::SetActive(NavMeshBuilder::Build(g, {}, nullptr));
    auto* go = GameObject::Create("ai");
    go->transform()->SetPosition({-8, 0, -8});
    auto* agent = go->AddComponent<NavMeshAgent>();
    agent->SetSpeed(5.0f);
    agent->SetAcceleration(std::numeric_limits<float>::max());
    agent->SetObstacleAvoidanceType(ObstacleAvoidanceType::None);
    ASSERT_TRUE(agent->SetDestination({-8, 0, 8}));
    const float planned = agent->remainingDistance();
    EXPECT_GT(planned, 40.0f);
    float last = planned;
    for (int frame = 1; frame < 1000 && agent->remainingDistance() > 0.5f; ++frame) {
        world.Step(0.02f);
        const float read = agent->remainingDistance();
        EXPECT_LE(read, last + 1e-3f) << "frame " << frame; // it only shrinks on the way
        last = read;
        if (frame % 7 == 0) {
            // Standing still on the same point forgets the step's corners: a full count.
            agent->SetNextPosition(agent->nextPosition());
            const float full = agent->remainingDistance();
            EXPECT_GE(read, full - 0.01f) << "frame " << frame; // never falsely small
            EXPECT_NEAR(read, full, 0.2f) << "frame " << frame;
        }
    }
    EXPECT_LT(agent->remainingDistance(), 0.5f);
}

TEST_F(Agents, StoppingWarpingAndSimulatedPositions) {
    struct Case {
        const char* name;
        void (*act)(NavMeshAgent*);
        void (*check)(NavMeshAgent*, Vector3 start);
    } cases[] = {
        {"isStopped halts it on its path", [](NavMeshAgent* a) { a->isStopped = true; },
         [](NavMeshAgent* a, Vector3 start) {
             EXPECT_LT(Vector3::Distance(a->transform()->position(), start), 1e-3f);
             EXPECT_TRUE(a->hasPath());
             EXPECT_GT(a->remainingDistance(), 10.0f);
         }},
        {"Warp moves it and clears its path",
         [](NavMeshAgent* a) {
             EXPECT_TRUE(a->Warp({6, 0.5f, 6}));
         },
         [](NavMeshAgent* a, Vector3) {
             EXPECT_NEAR(a->transform()->position().x, 6.0f, 0.01f);
             EXPECT_NEAR(a->transform()->position().z, 6.0f, 0.01f);
             EXPECT_FALSE(a->hasPath());
             EXPECT_EQ(a->remainingDistance(), 0.0f);
         }},
        {"updatePosition false leaves the object while nextPosition advances",
         [](NavMeshAgent* a) { a->updatePosition = false; },
         [](NavMeshAgent* a, Vector3 start) {
             EXPECT_EQ(a->transform()->position(), start);
             EXPECT_GT(a->nextPosition().z, start.z + 1.0f);
         }},
        {"ResetPath forgets the destination", [](NavMeshAgent* a) { a->ResetPath(); },
         [](NavMeshAgent* a, Vector3 start) {
             EXPECT_FALSE(a->hasPath());
             EXPECT_EQ(a->remainingDistance(), 0.0f);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NavMeshAgent* agent = Character({-6, 0.5f, -6});
        Frames(1); // settles on the mesh
        const Vector3 start = agent->transform()->position();
        ASSERT_TRUE(agent->SetDestination({-6, 0, 6}));
        c.act(agent);
        Frames(25);
        c.check(agent, start);
        Object::DestroyImmediate(agent->gameObject());
    }
}

TEST_F(Agents, OnlyAvoidingAgentsKeepApart) {
    // Two agents on the lane z = -6: the first walks +x; the second walks
    // towards it, walks with it from the same spot, or stands in its way.
    struct Case {
        const char* name;
        ObstacleAvoidanceType first;
        Vector3 secondAt;
        const Vector3* secondGoal; // nullptr: it stands
        float nearest;             // their closest approach is at least this (metres)
        float farthest;            // and their farthest apart at most this
    };
    const Vector3 west{-6, 0, -6};
    const Vector3 east{6, 0, -6};
    const Case cases[] = {
        {"two that ignore others walk through each other", ObstacleAvoidanceType::None, east, &west, 0.0f,
         12.5f},
        {"two that ignore others stay together from one spot", ObstacleAvoidanceType::None, west, &east, 0.0f,
         1e-3f},
        {"an avoiding agent goes round one that ignores others",
         ObstacleAvoidanceType::HighQualityObstacleAvoidance,
         {0, 0, -6},
         nullptr,
         0.45f,
         7.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NavMeshAgent* first = Character(west);
        first->SetObstacleAvoidanceType(c.first);
        first->SetRadius(0.5f);
        NavMeshAgent* second = Character(c.secondAt);
        ASSERT_TRUE(first->SetDestination(east));
        if (c.secondGoal) {
            ASSERT_TRUE(second->SetDestination(*c.secondGoal));
        }
        float nearest = Mathf::Infinity;
        float farthest = 0.0f;
        for (int i = 0; i < 250; ++i) {
            Frames(1);
            const Vector3 d = first->transform()->position() - second->transform()->position();
            const float apart = std::sqrt(d.x * d.x + d.z * d.z);
            nearest = std::min(nearest, apart);
            farthest = std::max(farthest, apart);
        }
        EXPECT_GE(nearest, c.nearest);
        EXPECT_LE(farthest, c.farthest);
        if (c.first == ObstacleAvoidanceType::None) {
            EXPECT_LT(nearest, 0.1f); // met head-on or walked as one
        }
        EXPECT_NEAR(first->transform()->position().x, east.x, 0.2f); // got there either way
        Object::DestroyImmediate(first->gameObject());
        Object::DestroyImmediate(second->gameObject());
    }
}

TEST_F(Agents, ResumesAfterStoppingAndFollowsAHandMove) {
    NavMeshAgent* agent = Character({-6, 0.5f, -6});
    ASSERT_TRUE(agent->SetDestination({-6, 0, 6}));
    agent->isStopped = true;
    Frames(10);
    agent->isStopped = false;
    Frames(10);
    EXPECT_NEAR(agent->transform()->position().z, -6.0f + 5.0f * 0.2f, 0.1f);
    // Teleported by hand: it goes on to the same destination from there.
    agent->transform()->SetPosition({6, 0, -6});
    Frames(1);
    EXPECT_TRUE(agent->hasPath());
    EXPECT_NEAR(agent->transform()->position().x, 6.0f, 0.2f);
    EXPECT_GT(agent->remainingDistance(), 12.0f);
}

TEST_F(Agents, AHandMoveIsFollowedWhateverMovesTheObject) {
    struct Case {
        const char* what;
        void (*move)(Transform* object, Transform* carrier);
    } cases[] = {
        {"set on the object",
         [](Transform* o, Transform*) {
             o->SetPosition({6, 0, -6});
         }},
        {"carried by its parent",
         [](Transform*, Transform* c) {
             c->SetPosition({12, 0, 0});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* carrier = GameObject::Create("carrier");
        NavMeshAgent* agent = Character({-6, 0.5f, -6});
        agent->transform()->SetParent(carrier->transform());
        ASSERT_TRUE(agent->SetDestination({-6, 0, 6}));
        Frames(2);
        c.move(agent->transform(), carrier->transform());
        Frames(1);
        // It stands where it was put and goes on to the same destination from there.
        EXPECT_NEAR(agent->transform()->position().x, 6.0f, 0.2f);
        EXPECT_TRUE(agent->hasPath());
        EXPECT_GT(agent->remainingDistance(), 12.0f);
        Object::DestroyImmediate(carrier);
    }
}

TEST_F(Agents, AnAgentPlacedByTheGameAfterEnablingStaysWhereItWasPut) {
    // Pools enable a character first and move it to its spawn point after.
    NavMeshAgent* agent = Character({-6, 0.5f, -6});
    agent->transform()->SetPosition({7, 0.5f, 7});
    Frames(2);
    EXPECT_NEAR(agent->transform()->position().x, 7.0f, 0.01f);
    EXPECT_NEAR(agent->transform()->position().z, 7.0f, 0.01f);
    EXPECT_NEAR(agent->transform()->position().y, 0.0f, 0.15f);
}

namespace {
// The game's patrol rule, run every fixed step: a new goal when nearly there.
struct Patroller : Component {
    NavMeshAgent* agent = nullptr;
    int picks = 0;
    int step = 0;
    void FixedUpdate() override {
        ++step;
        if (agent->remainingDistance() < 0.5f) {
            const float a = static_cast<float>(step) * 2.4f;
            NavMeshHit hit;
            NavMesh::SamplePosition({8 * std::cos(a), 0, 8 * std::sin(a)}, &hit, 3.0f);
            agent->SetDestination(hit.position);
            ++picks;
        }
    }
};
} // namespace

TEST_F(Agents, APatrollerKeepsItsGoalUntilItGetsThere) {
    NavMeshAgent* agent = Character({-6, 0.5f, -6});
    auto* patrol = agent->gameObject()->AddComponent<Patroller>();
    patrol->agent = agent;
    Frames(250); // 5 s at 5 m/s: goals some 8 to 16 m apart
    EXPECT_GE(patrol->picks, 2);
    EXPECT_LE(patrol->picks, 6);
}

TEST_F(Agents, OffTheMeshAgentsRefuseDestinationsAndACrowdHoldsMany) {
    LogCapture log;
    NavMeshAgent* lost = Character({40, 0, 40});
    EXPECT_FALSE(lost->isOnNavMesh());
    EXPECT_FALSE(lost->SetDestination({0, 0, 5}));
    EXPECT_FALSE(lost->SetDestination({0, 0, 5}));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1); // said once, not every step
    EXPECT_EQ(lost->remainingDistance(), 0.0f);
    std::vector<NavMeshAgent*> many;
    many.reserve(256);
    for (int i = 0; i < 256; ++i) {
        const int row = i / 16;
        many.push_back(Character({-9.0f + (i % 16) * 1.1f, 0, -9.0f + row * 0.5f}));
    }
    int placed = 0;
    for (NavMeshAgent* a : many) {
        placed += a->isOnNavMesh() ? 1 : 0;
        a->SetDestination({9, 0, 9});
    }
    EXPECT_EQ(placed, 256);
    Frames(5);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}
