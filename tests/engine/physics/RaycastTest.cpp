// Ray rules of the physics scene, exact hits on turned boxes and capsules,
// and agreement with Bullet's own ray test on a random level.
#include "PhysicsScene.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <btBulletCollisionCommon.h>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <string>

using namespace engine;
using physics_test::Box;
using physics_test::Capsule;

TEST(Raycast, FirstHitFollowsTheRayRules) {
    // A seeker at the origin looks along +Z at a wall (z = 3) with a hider behind it (z = 6).
    struct Case {
        const char* name;
        std::function<void(BoxCollider* wall, CapsuleCollider* hider, CapsuleCollider* self)> setup;
        int layerMask;
        const char* expected; // nullptr: no hit
    };
    const Case cases[] = {
        {"a wall shields what is behind it", [](auto*, auto*, auto*) {}, Physics::DefaultRaycastLayers,
         "wall"},
        {"a disabled collider lets the ray through", [](auto* w, auto*, auto*) { w->SetEnabled(false); },
         Physics::DefaultRaycastLayers, "hider"},
        {"an inactive object lets the ray through",
         [](auto* w, auto*, auto*) { w->gameObject()->SetActive(false); }, Physics::DefaultRaycastLayers,
         "hider"},
        {"a re-enabled collider blocks again",
         [](auto* w, auto*, auto*) {
             w->SetEnabled(false);
             w->SetEnabled(true);
         },
         Physics::DefaultRaycastLayers, "wall"},
        {"the ignore-raycast layer is off the default mask",
         [](auto* w, auto*, auto*) { w->gameObject()->layer = Layers::IgnoreRaycast; },
         Physics::DefaultRaycastLayers, "hider"},
        {"a mask without the level layer skips the wall", [](auto*, auto*, auto*) {},
         ~Layers::Mask(Layers::Level), "hider"},
        {"nothing on the mask is no hit", [](auto*, auto*, auto*) {}, Layers::Mask(Layers::Pickup), nullptr},
        {"a wall moved out of the way no longer blocks",
         [](auto* w, auto*, auto*) {
             w->transform()->SetPosition({10, 1, 3});
         },
         Physics::DefaultRaycastLayers, "hider"},
        {"a dead hider's disabled capsule is no hit",
         [](auto* w, auto* h, auto*) {
             w->SetEnabled(false);
             h->SetEnabled(false);
         },
         Physics::DefaultRaycastLayers, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        auto* self = Capsule("self", {0, 0, 0});
        auto* wall = Box("wall", {0, 1, 3}, {4, 2, 0.2f});
        auto* hider = Capsule("hider", {0, 0, 6});
        c.setup(wall, hider, self);
        world.Step(0.02f);
        RaycastHit hit;
        // The ray starts inside the seeker's own capsule: it is never reported.
        const bool got = Physics::Raycast({0, 1, 0}, {0, 0, 1}, &hit, 7.0f, c.layerMask);
        if (!c.expected) {
            EXPECT_FALSE(got);
            continue;
        }
        ASSERT_TRUE(got);
        EXPECT_EQ(hit.gameObject()->name(), c.expected);
        EXPECT_EQ(hit.transform(), hit.gameObject()->transform());
    }
}

TEST(Raycast, NoHitWithinTheDistanceIsFalseAndLeavesTheHitAlone) {
    World world;
    Box("wall", {0, 1, 10}, {4, 2, 0.2f});
    RaycastHit hit;
    hit.distance = -1.0f;
    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, &hit, 7.0f));
    EXPECT_EQ(hit.distance, -1.0f);
    EXPECT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, &hit)); // unlimited length reaches it
    EXPECT_NEAR(hit.distance, 9.9f, 1e-4f);
}

TEST(Raycast, BadInputIsRefused) {
    World world;
    Box("wall", {0, 1, 3}, {4, 2, 0.2f});
    LogCapture log;
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {0, 0, 0}, &hit, 7.0f));  // zero direction
    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, &hit, -1.0f)); // negative length
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_FALSE(Physics::Raycast({NAN, 1, 0}, {0, 0, 1}, &hit, 7.0f));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "finite"));
    // A collider whose size turns to NaN keeps its last shape, with one error line.
    BoxCollider* crate = Box("crate", {0, 1, 1}, {1, 1, 1});
    EXPECT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, &hit, 7.0f));
    crate->size = {NAN, 1, 1};
    Physics::SyncTransforms();
    Physics::SyncTransforms();
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, &hit, 7.0f));
    EXPECT_EQ(hit.collider, crate);
    EXPECT_NEAR(hit.distance, 0.5f, 1e-5f);
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "'crate': its transform or size is not finite"));
    RaycastHit one[1];
    const Vector3 dirs[2] = {{0, 0, 1}, {0, 0, 1}};
    EXPECT_EQ(Physics::RaycastFan({0, 1, 0}, dirs, one, 7.0f), 0);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "fewer hit slots"));
}

TEST(Raycast, HitOnATurnedBoxIsExact) {
    // A 2 m cube 5 m ahead, turned about Y: the ray along +Z meets the face
    // whose normal is closest to -Z, at 5 - 1 / max(|cos|, |sin|) of the yaw.
    for (float yaw : {0.0f, 30.0f, -60.0f, 90.0f, 137.0f, 200.0f}) {
        SCOPED_TRACE(yaw);
        World world;
        Box("cube", {0, 1, 5}, {2, 2, 2}, yaw);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, &hit, 10.0f));
        const float c = std::fabs(std::cos(yaw * Mathf::Deg2Rad));
        const float s = std::fabs(std::sin(yaw * Mathf::Deg2Rad));
        const float expected = 5.0f - 1.0f / std::max(c, s);
        EXPECT_NEAR(hit.distance, expected, 1e-5f);
        EXPECT_NEAR(hit.point.z, expected, 1e-5f);
        EXPECT_NEAR(hit.point.x, 0.0f, 1e-6f);
        EXPECT_NEAR(hit.normal.magnitude(), 1.0f, 1e-5f);
        EXPECT_NEAR(-hit.normal.z, std::max(c, s), 1e-5f);
    }
}

TEST(Raycast, ScaleAndCentreShapeTheColliders) {
    World world;
    auto* parent = GameObject::Create("parent");
    parent->transform()->SetLocalScale({2, 2, 2});
    auto* child = GameObject::Create("crate", parent->transform());
    child->transform()->SetLocalPosition({0, 0, 2}); // world z = 4
    auto* box = child->AddComponent<BoxCollider>();
    box->size = {1, 1, 1};      // 2 m once scaled
    box->center = {0, 0.5f, 0}; // centre at world y = 1
    auto* capsule = Capsule("hider", {3, 0, 0}, 0.5f, 2.0f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, &hit, 10.0f));
    EXPECT_NEAR(hit.distance, 3.0f, 1e-5f);
    ASSERT_TRUE(Physics::Raycast({0, 1.2f, 0}, {1, 0, 0}, &hit, 10.0f));
    EXPECT_EQ(hit.collider, capsule);
    EXPECT_NEAR(hit.distance, 2.5f, 1e-5f);
    // Over the top of the capsule the rounded cap is hit further in.
    ASSERT_TRUE(Physics::Raycast({0, 2.0f - 0.5f + 0.3f, 0}, {1, 0, 0}, &hit, 10.0f));
    EXPECT_NEAR(hit.distance, 3.0f - 0.4f, 1e-5f);
    EXPECT_NEAR(hit.normal.x, -0.8f, 1e-5f);
    EXPECT_NEAR(hit.normal.y, 0.6f, 1e-5f);
}

namespace {
// Bullet objects whose solid holds the point: a tiny sphere touching them.
std::vector<const btCollisionObject*> InsideOf(btCollisionWorld& bullet, Vector3 p) {
    struct Collect : btCollisionWorld::ContactResultCallback {
        std::vector<const btCollisionObject*> found;
        const btCollisionObject* probe = nullptr;
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                                 const btCollisionObjectWrapper* b, int, int) override {
            if (cp.getDistance() < -2e-3f) {
                found.push_back(a->getCollisionObject() == probe ? b->getCollisionObject()
                                                                 : a->getCollisionObject());
            }
            return 0;
        }
    };
    btSphereShape sphere(1e-3f);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.getWorldTransform().setOrigin(btVector3(p.x, p.y, p.z));
    Collect cb;
    cb.probe = &probe;
    bullet.contactTest(&probe, cb);
    return cb.found;
}

// How far a point lies from a box's or capsule's surface.
float SurfaceGap(const Collider& c, Vector3 p) {
    const ColliderShape s = c.WorldShape();
    const Vector3 local = Quaternion::Inverse(s.rotation) * (p - s.position);
    if (s.kind == ColliderShape::Kind::Box) {
        const Vector3 q{std::fabs(local.x) - s.halfExtents.x, std::fabs(local.y) - s.halfExtents.y,
                        std::fabs(local.z) - s.halfExtents.z};
        const float outside = Vector3::Max(q, Vector3::zero()).magnitude();
        return outside > 0.0f ? outside : std::max({q.x, q.y, q.z});
    }
    const float half = s.halfHeight - s.radius;
    const Vector3 onAxis{0, Mathf::Clamp(local.y, -half, half), 0};
    return (local - onAxis).magnitude() - s.radius;
}

// The first solid the ray enters, skipping those that hold the origin. A
// solid's signed distance is convex along a line, so its minimum is found by
// ternary search and the entry by bisection: an oracle independent of both.
Collider* March(Vector3 origin, Vector3 u, float length, const std::vector<Collider*>& solids, float* at) {
    Collider* first = nullptr;
    float best = length;
    for (Collider* c : solids) {
        auto gap = [&](float t) { return SurfaceGap(*c, origin + u * t); };
        if (gap(0.0f) < 0.0f) {
            continue;
        }
        float lo = 0.0f, hi = length;
        for (int i = 0; i < 100; ++i) {
            const float m1 = lo + (hi - lo) / 3.0f, m2 = hi - (hi - lo) / 3.0f;
            (gap(m1) < gap(m2) ? hi : lo) = gap(m1) < gap(m2) ? m2 : m1;
        }
        if (gap(lo) >= 0.0f) {
            continue;
        }
        float outside = 0.0f, inside = lo;
        for (int i = 0; i < 60; ++i) {
            const float m = 0.5f * (outside + inside);
            (gap(m) < 0.0f ? inside : outside) = m;
        }
        if (inside < best || !first) {
            best = inside;
            first = c;
        }
    }
    *at = best;
    return first;
}

} // namespace

TEST(Raycast, FanAndSingleRaysAgreeWithBulletOnARandomLevel) {
    World world;
    std::mt19937 rng(12345);
    std::uniform_real_distribution<float> pos(-20.0f, 20.0f);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<Collider*> solids;
    solids.reserve(40);
    for (int i = 0; i < 40; ++i) {
        solids.push_back(Box("wall", {pos(rng), 1.0f + unit(rng), pos(rng)},
                             {0.2f + 6 * unit(rng), 2.0f, 0.2f + 2 * unit(rng)}, 360.0f * unit(rng)));
    }
    std::vector<CapsuleCollider*> capsules;
    for (int i = 0; i < 12; ++i) {
        capsules.push_back(Capsule("character", {pos(rng), 0, pos(rng)}));
        solids.push_back(capsules.back());
    }
    solids.push_back(Box("floor", {0, -0.5f, 0}, {44, 1, 44}));
    PhysicsWorld& physics = World::Current().Service<PhysicsWorld>();
    physics.SyncTransforms();
    btCollisionWorld& bullet = physics.bulletWorld();

    int compared = 0;
    int hits = 0;
    int disagreements = 0;
    for (int fan = 0; fan < 200; ++fan) {
        // Fans from inside a random character's capsule (its own capsule is skipped) …
        CapsuleCollider* self = capsules[static_cast<size_t>(fan) % capsules.size()];
        const Vector3 origin = self->transform()->position() + Vector3{0, 1.2f, 0};
        const float yaw = 360.0f * unit(rng);
        Vector3 dirs[51];
        for (int k = 0; k <= 50; ++k) {
            const float a = (yaw + 45.0f - k * 1.8f) * Mathf::Deg2Rad;
            dirs[k] = {std::cos(a), 0.3f * (unit(rng) - 0.5f), std::sin(a)};
        }
        RaycastHit fanHits[51];
        Physics::RaycastFan(origin, dirs, fanHits, 7.0f);
        for (int k = 0; k <= 50; ++k) {
            SCOPED_TRACE(testing::Message() << "fan " << fan << " ray " << k);
            RaycastHit single;
            const bool got = Physics::Raycast(origin, dirs[k], &single, 7.0f);
            ASSERT_EQ(got, fanHits[k].collider != nullptr);
            if (got) {
                EXPECT_EQ(single.collider, fanHits[k].collider);
                EXPECT_EQ(single.distance, fanHits[k].distance);
            }
            // … and Bullet's ray test, told to skip whatever the origin lies inside
            // (the caster's own capsule, or a wall a random character stands in).
            struct SkipInside : btCollisionWorld::ClosestRayResultCallback {
                using ClosestRayResultCallback::ClosestRayResultCallback;
                std::vector<const btCollisionObject*> inside;
                bool needsCollision(btBroadphaseProxy* proxy) const override {
                    return std::find(inside.begin(), inside.end(), proxy->m_clientObject) == inside.end() &&
                           ClosestRayResultCallback::needsCollision(proxy);
                }
            };
            const Vector3 u = dirs[k].normalized();
            const Vector3 end = origin + u * 7.0f;
            SkipInside cb(btVector3(origin.x, origin.y, origin.z), btVector3(end.x, end.y, end.z));
            cb.inside = InsideOf(bullet, origin);
            bullet.rayTest(cb.m_rayFromWorld, cb.m_rayToWorld, cb);
            ++compared;
            // Bullet's convex ray test stops up to a centimetre off the surface and
            // misjudges some grazing rays; where the two disagree, marching along
            // the ray decides, and ours must be right.
            Collider* bulletCollider = cb.hasHit() ? PhysicsWorld::ColliderOf(cb.m_collisionObject) : nullptr;
            if (cb.hasHit() != got || bulletCollider != single.collider) {
                ++disagreements;
                float marched = 0.0f;
                Collider* truth = March(origin, u, 7.0f, solids, &marched);
                EXPECT_EQ(truth, got ? single.collider : nullptr)
                    << "bullet " << cb.m_closestHitFraction * 7.0f;
                if (truth && got) {
                    EXPECT_NEAR(single.distance, marched, 1e-3f);
                }
                continue;
            }
            if (got) {
                ++hits;
                const float across =
                    (cb.m_closestHitFraction * 7.0f - single.distance) * Vector3::Dot(u, single.normal);
                EXPECT_NEAR(across, 0.0f, 1e-2f);
            }
        }
    }
    EXPECT_GT(hits, compared / 4); // the scene is busy enough to mean something
    EXPECT_LT(disagreements, compared / 100);
}

TEST(Raycast, TheSceneFollowsTransformsAtTheDocumentedPoints) {
    World world;
    BoxCollider* wall = Box("wall", {0, 1, 3}, {4, 2, 0.2f});
    RaycastHit hit;
    auto blocked = [&] { return Physics::Raycast({0, 1, 0}, {0, 0, 1}, &hit, 7.0f); };
    ASSERT_TRUE(blocked());
    // Moved between two queries of one frame: seen after a sync …
    wall->transform()->SetPosition({10, 1, 3});
    EXPECT_TRUE(blocked());
    Physics::SyncTransforms();
    EXPECT_FALSE(blocked());
    // … or at the next frame …
    wall->transform()->SetPosition({0, 1, 3});
    world.Step(0.001f); // a frame too short for a fixed step
    EXPECT_TRUE(blocked());
    // … or at once with automatic syncing.
    Physics::SetAutoSyncTransforms(true);
    wall->transform()->SetPosition({10, 1, 3});
    EXPECT_FALSE(blocked());
    wall->size = {40, 2, 0.2f}; // shape fields count as moves
    EXPECT_TRUE(blocked());
    Physics::SetAutoSyncTransforms(false);
}

TEST(Raycast, ASyncReadsOnlyTheCollidersThatMovedOrChanged) {
    World world;
    Box("floor", {0, -0.5f, 0}, {20, 1, 20});
    Box("wall", {0, 1, 5}, {4, 2, 0.2f});
    auto* carrier = GameObject::Create("carrier");
    CapsuleCollider* rider = Capsule("rider", {0, 0, 3});
    rider->transform()->SetParent(carrier->transform());
    PhysicsWorld& physics = World::Current().Service<PhysicsWorld>();
    Physics::SyncTransforms();
    struct Case {
        const char* what;
        std::function<void()> change;
        uint64_t reads; // colliders read again by the next sync
        float hitZ;     // where a ray along +z from the origin stops
    };
    const Case cases[] = {
        {"nothing moved", [] {}, 0, 2.5f},
        {"the parent carries the child",
         [&] {
             carrier->transform()->SetPosition({0, 0, 1});
         },
         1, 3.5f},
        {"a shape field changes", [&] { rider->radius = 1.0f; }, 1, 3.0f},
        {"the parent turns the child away",
         [&] {
             carrier->transform()->SetEulerAngles({0, 180, 0});
         },
         1, 4.9f},
        {"a frame with no change", [&] { world.Step(0.02f); }, 0, 4.9f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        const uint64_t before = physics.shapeReads();
        Physics::SyncTransforms();
        EXPECT_EQ(physics.shapeReads() - before, c.reads);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, &hit, 10.0f));
        EXPECT_NEAR(hit.point.z, c.hitZ, 1e-4f);
    }
}

TEST(Raycast, AMovedColliderIsHitWhereItNowIs) {
    // One 2 m crate ahead of a ray along +z, changed step by step: moves
    // alone, moves after a turn, a scale or a new centre, and under a parent.
    World world;
    BoxCollider* crate = Box("crate", {0, 1, 5}, {2, 2, 2});
    Transform* t = crate->transform();
    auto* carrier = GameObject::Create("carrier");
    struct Case {
        const char* what;
        std::function<void()> change;
        float hitZ; // where the ray along +z from (0, 1, 0) stops
    };
    const float halfDiagonal = std::sqrt(2.0f);
    const Case cases[] = {
        {"as placed", [] {}, 4.0f},
        {"moved away",
         [&] {
             t->SetPosition({0, 1, 6});
         },
         5.0f},
        {"moved back past the start",
         [&] {
             t->SetPosition({0, 1, 4});
         },
         3.0f},
        {"turned a corner towards the ray",
         [&] {
             t->SetEulerAngles({0, 45, 0});
         },
         4.0f - halfDiagonal},
        {"moved after the turn",
         [&] {
             t->SetPosition({0, 1, 5});
         },
         5.0f - halfDiagonal},
        {"turned back and stretched along z",
         [&] {
             t->SetEulerAngles({0, 0, 0});
             t->SetLocalScale({1, 1, 2});
         },
         3.0f},
        {"moved after the stretch",
         [&] {
             t->SetPosition({0, 1, 7});
         },
         5.0f},
        {"its centre set back a metre (two, stretched)",
         [&] {
             crate->center = {0, 0, -1};
         },
         3.0f},
        {"moved with the new centre",
         [&] {
             t->SetPosition({0, 1, 8});
         },
         4.0f},
        {"taken up by a carrier where it stands", [&] { t->SetParent(carrier->transform()); }, 4.0f},
        {"carried forward",
         [&] {
             carrier->transform()->SetPosition({0, 0, 1});
         },
         5.0f},
        {"moved within the carrier",
         [&] {
             t->SetLocalPosition({0, 1, 6});
         },
         3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        Physics::SyncTransforms();
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, &hit, 20.0f));
        EXPECT_NEAR(hit.point.z, c.hitZ, 1e-4f);
        const Vector3 dirs[] = {{0, 0, 1}};
        RaycastHit fan[1];
        ASSERT_EQ(Physics::RaycastFan({0, 1, 0}, dirs, fan, 20.0f), 1);
        EXPECT_EQ(fan[0].distance, hit.distance);
    }
}

TEST(Raycast, PhysicsSettingsBelongToTheirWorld) {
    {
        World first;
        EXPECT_EQ(Physics::gravity(), Vector3(0, -9.81f, 0));
        Physics::SetGravity({0, -1, 0});
        Physics::SetAutoSyncTransforms(true);
        EXPECT_EQ(Physics::gravity(), Vector3(0, -1, 0));
        EXPECT_TRUE(Physics::autoSyncTransforms());
    }
    World second;
    EXPECT_EQ(Physics::gravity(), Vector3(0, -9.81f, 0));
    EXPECT_FALSE(Physics::autoSyncTransforms());
}

TEST(Raycast, MeshCollidersAreTwoSidedSurfaces) {
    World world;
    auto* go = GameObject::Create("ramp");
    go->transform()->SetPosition({0, 1, 0});
    go->transform()->SetLocalScale({2, 1, 2});
    auto* mesh = go->AddComponent<MeshCollider>();
    // A 2 x 2 quad (4 x 4 once scaled) at the object's height.
    ASSERT_TRUE(mesh->SetMesh({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}}, {0, 1, 2, 0, 2, 3}));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({1.5f, 5, 1.5f}, {0, -1, 0}, &hit, 10.0f)); // from above
    EXPECT_NEAR(hit.distance, 4.0f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    ASSERT_TRUE(Physics::Raycast({1.5f, -2, 1.5f}, {0, 1, 0}, &hit, 10.0f)); // from below
    EXPECT_NEAR(hit.distance, 3.0f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, -1.0f, 1e-4f);
    EXPECT_FALSE(Physics::Raycast({2.5f, 5, 0}, {0, -1, 0}, &hit, 10.0f)); // beyond its edge
    LogCapture log;
    EXPECT_FALSE(mesh->SetMesh({{0, 0, 0}}, {0, 0, 1}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "outside the 1 vertices"));
    EXPECT_EQ(mesh->triangleCount(), 2); // the old mesh stays
}
