// Physics and navigation costs on a level like the game's: a 40 x 40 m floor,
// ~40 walls and crates at any yaw, 12 character capsules.
//
//   cmake --preset release && cmake --build --preset release --target hs_bench_physics_nav
//   build/release/bench/physics_nav/hs_bench_physics_nav --benchmark_out=physics_nav.json
//   --benchmark_out_format=json
//
// RayFanRatio times our 51-ray fan and Bullet's btCollisionWorld::rayTest on
// the same fans in one run and reports ours / Bullet as the counter "ratio".
// The level step, the crowd update and the capsule move report
// "allocs_per_step": heap allocations per step once play is steady, through
// operator new and through Bullet's and Detour's own allocators.
#include "bench/common/AllocationCounter.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshBuilder.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

#include <DetourAlloc.h>
#include <LinearMath/btAlignedAllocator.h>
#include <atomic>
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <random>
#include <vector>

using namespace engine;

namespace {

// Bullet and Detour allocate with malloc, past operator new: count them too.
std::atomic<uint64_t> libraryAllocations{0};
// Relaxed order is enough because the counter is only a tally and no other data is published
// through it.
void* CountedBulletAlloc(size_t size) {
    libraryAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size);
}
// The lifetime hint is ignored, so Detour's temporary and permanent blocks count alike.
void* CountedDetourAlloc(size_t size, dtAllocHint) {
    libraryAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size);
}
void Free(void* p) {
    std::free(p);
}
// Both wrap malloc and free, so blocks made before this runs are freed alike.
const bool countLibraryAllocations = [] {
    btAlignedAllocSetCustom(CountedBulletAlloc, Free);
    dtAllocSetCustom(CountedDetourAlloc, Free);
    // The returned value carries nothing. The constant exists so that its initialiser installs the
    // hooks at program start, before a benchmark runs.
    return true;
}();

// Both counters only grow and frees are not subtracted, so the difference between two readings is
// the number of allocations made in between, including blocks already released.
uint64_t AllAllocations() {
    return bench::AllocationCount() + libraryAllocations.load(std::memory_order_relaxed);
}

// Runs `step` a while so buffers reach their steady size, then times it and
// reports the allocations per timed step.
template <typename Step>
void SteadySteps(benchmark::State& state, Step step) {
    for (int i = 0; i < 50; ++i) {
        step();
    }
    // Read after the warm-up, so first growth is left out. The total is divided by the timed
    // iterations: 300 allocations over 100 steps report 3.
    const uint64_t before = AllAllocations();
    for (auto _ : state) {
        step();
    }
    state.counters["allocs_per_step"] =
        static_cast<double>(AllAllocations() - before) / static_cast<double>(state.iterations());
}

// Size is the full extent of the box, not half of it, and yaw is in degrees about the vertical
// axis. Both the physics level and the navigation geometry are built from these.
struct Obstacle {
    Vector3 center;
    Vector3 size;
    float yaw;
};

// The same level every run: walls and crates kept off the middle of the map.
std::vector<Obstacle> LevelObstacles() {
    // A fixed seed makes separate calls agree, so the colliders and the navigation mesh describe
    // the same layout.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-18.0f, 18.0f);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<Obstacle> out;
    for (int i = 0; i < 40; ++i) {
        // Even indices give 20 walls, 2 to 7 m long and 0.3 m thick; odd ones give 20 crates, 0.8
        // to 2.3 m wide and 1 to 2 m high.
        const bool wall = i % 2 == 0;
        const Vector3 size =
            wall ? Vector3{2.0f + 5.0f * unit(rng), 2.5f, 0.3f}
                 : Vector3{0.8f + 1.5f * unit(rng), 1.0f + unit(rng), 0.8f + 1.5f * unit(rng)};
        // Half the height as the centre's y stands the box on the floor at y = 0. Braced lists
        // evaluate left to right, which fixes the order of the random draws; an ordinary function
        // call's arguments would not.
        out.push_back({{pos(rng), size.y * 0.5f, pos(rng)}, size, 360.0f * unit(rng)});
    }
    return out;
}

// The world is the first member, so it exists before the constructor creates objects and is
// destroyed after the list of characters, which only borrows its pointers.
struct PhysicsLevel {
    World world;
    std::vector<CapsuleCollider*> characters;
    explicit PhysicsLevel(int characterCount = 12) {
        auto* floor = GameObject::Create("floor")->AddComponent<BoxCollider>();
        // A 1 m thick box centred at -0.5 has its top face at y = 0, where the obstacles and
        // characters stand.
        floor->transform()->SetPosition({0, -0.5f, 0});
        floor->size = {40, 1, 40};
        for (const Obstacle& o : LevelObstacles()) {
            auto* go = GameObject::Create("wall");
            go->layer = Layers::Level;
            go->transform()->SetPosition(o.center);
            go->transform()->SetEulerAngles({0, o.yaw, 0});
            go->AddComponent<BoxCollider>()->size = o.size;
        }
        // A generator of its own keeps the cast independent of the obstacles. Positions are drawn
        // in sequence, so the first 12 characters stand in the same places whether 12 or 200 are
        // made.
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> pos(-15.0f, 15.0f);
        for (int i = 0; i < characterCount; ++i) {
            auto* go = GameObject::Create("character");
            go->layer = Layers::Character;
            go->transform()->SetPosition({pos(rng), 0, pos(rng)});
            auto* c = go->AddComponent<CapsuleCollider>();
            c->radius = 0.5f;
            c->height = 2.0f;
            // The 2 m capsule is centred 1 m above its object, so the object's position is at the
            // feet.
            c->center = {0, 1, 0};
            characters.push_back(c);
        }
        Physics::SyncTransforms();
    }
};

// 64 view cones of 51 rays (90 degrees, 7 m) from the characters' eyes.
struct Fan {
    Vector3 origin;
    // Unit vectors, so the 7.0f passed with them is a length in metres.
    Vector3 dirs[51];
    // Bullet's object for the capsule that the rays start inside. BulletFan needs it to leave that
    // capsule out of the results.
    const btCollisionObject* self;
};

std::vector<Fan> MakeFans(PhysicsLevel& level) {
    btCollisionWorld& bullet = World::Current().Service<PhysicsWorld>().bulletWorld();
    std::vector<Fan> fans(64);
    for (size_t f = 0; f < fans.size(); ++f) {
        // The 64 fans share the characters in turn: with 12 of them, fan 12 is back at character 0
        // but faces another way. The fans keep pointers into this level's Bullet world, so the
        // level must outlive them.
        CapsuleCollider* c = level.characters[f % level.characters.size()];
        fans[f].origin = c->transform()->position() + Vector3{0, 1.2f, 0};
        const float yaw = static_cast<float>(f) * 37.0f;
        for (int k = 0; k <= 50; ++k) {
            // Sweeps from yaw + 45 at k = 0 through yaw at k = 25 to yaw - 45 at k = 50: 50 gaps
            // of 1.8 degrees make the 90 degree cone.
            const float a = (yaw + 45.0f - k * 1.8f) * Mathf::Deg2Rad;
            fans[f].dirs[k] = {std::cos(a), 0.0f, std::sin(a)};
        }
        for (int o = 0; o < bullet.getNumCollisionObjects(); ++o) {
            if (PhysicsWorld::ColliderOf(bullet.getCollisionObjectArray()[o]) == c) {
                fans[f].self = bullet.getCollisionObjectArray()[o];
            }
        }
    }
    return fans;
}

// Finds the closest hit while passing over one object. Bullet asks needsCollision about a
// candidate before testing its shape, so the skipped capsule costs no exact ray test. With self
// left null, nothing is passed over.
struct SkipSelf : btCollisionWorld::ClosestRayResultCallback {
    using ClosestRayResultCallback::ClosestRayResultCallback;
    const btCollisionObject* self = nullptr;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return proxy->m_clientObject != self && ClosestRayResultCallback::needsCollision(proxy);
    }
};

int OurFan(const Fan& fan) {
    // One slot per direction; the array must grow with Fan::dirs.
    RaycastHit hits[51];
    return Physics::RaycastFan(fan.origin, fan.dirs, hits, 7.0f);
}

int BulletFan(btCollisionWorld& bullet, const Fan& fan) {
    int n = 0;
    for (const Vector3& d : fan.dirs) {
        const btVector3 from(fan.origin.x, fan.origin.y, fan.origin.z);
        // Bullet takes an end point rather than a direction and a length.
        const btVector3 to = from + btVector3(d.x, d.y, d.z) * 7.0f;
        // A fresh callback for each ray, because it remembers the closest hit so far; reused, it
        // would make the next ray ignore anything farther than the last hit.
        SkipSelf cb(from, to);
        cb.self = fan.self;
        bullet.rayTest(from, to, cb);
        n += cb.hasHit() ? 1 : 0;
    }
    return n;
}

void BM_RayFanOurs(benchmark::State& state) {
    PhysicsLevel level;
    const auto fans = MakeFans(level);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(OurFan(fans[i++ % fans.size()]));
    }
    // One iteration is one fan of 51 rays, so the items rate reads as rays per second and compares
    // directly with the two benchmarks below.
    state.SetItemsProcessed(state.iterations() * 51);
}
BENCHMARK(BM_RayFanOurs);

// Casts the same fans one ray at a time through Physics::Raycast. Set against BM_RayFanOurs, it
// shows what handling the 51 rays as one batch gains.
void BM_RayFanSingleRaycasts(benchmark::State& state) {
    PhysicsLevel level;
    const auto fans = MakeFans(level);
    size_t i = 0;
    for (auto _ : state) {
        const Fan& fan = fans[i++ % fans.size()];
        int n = 0;
        for (const Vector3& d : fan.dirs) {
            RaycastHit hit;
            n += Physics::Raycast(fan.origin, d, &hit, 7.0f) ? 1 : 0;
        }
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations() * 51);
}
BENCHMARK(BM_RayFanSingleRaycasts);

void BM_RayFanBullet(benchmark::State& state) {
    PhysicsLevel level;
    const auto fans = MakeFans(level);
    // The current world is the one inside level, so the level has to be built first.
    btCollisionWorld& bullet = World::Current().Service<PhysicsWorld>().bulletWorld();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(BulletFan(bullet, fans[i++ % fans.size()]));
    }
    state.SetItemsProcessed(state.iterations() * 51);
}
BENCHMARK(BM_RayFanBullet);

// Both fans on the same inputs, interleaved, so machine noise hits both alike.
void BM_RayFanRatio(benchmark::State& state) {
    PhysicsLevel level;
    const auto fans = MakeFans(level);
    btCollisionWorld& bullet = World::Current().Service<PhysicsWorld>().bulletWorld();
    using Clock = std::chrono::steady_clock;
    double ours = 0.0, theirs = 0.0;
    size_t i = 0;
    for (auto _ : state) {
        const Fan& fan = fans[i++ % fans.size()];
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(OurFan(fan));
        // This reading ends our share and starts Bullet's, so no time falls between the two.
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(BulletFan(bullet, fan));
        const auto t2 = Clock::now();
        ours += std::chrono::duration<double, std::micro>(t1 - t0).count();
        theirs += std::chrono::duration<double, std::micro>(t2 - t1).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_us"] = ours / n;
    state.counters["bullet_us"] = theirs / n;
    // Below 1 our fan is the faster: 2 us against 4 us gives 0.5. The benchmark's own time covers
    // both fans and the clock reads, so the counters are the figures to compare.
    state.counters["ratio"] = theirs > 0.0 ? ours / theirs : 0.0;
}
BENCHMARK(BM_RayFanRatio);

// One physics step of a level in play: every character has moved (the scene
// syncs them) and three seekers cast their 51-ray cones.
void BM_ViewConesStep(benchmark::State& state) {
    PhysicsLevel level(static_cast<int>(state.range(0)));
    // Starting places are kept so that each step offsets from them. The characters circle at 1 m
    // and never drift, however many iterations run.
    std::vector<Vector3> base;
    for (CapsuleCollider* c : level.characters) {
        base.push_back(c->transform()->position());
    }
    Vector3 dirs[51];
    RaycastHit hits[51];
    float t = 0.0f;
    SteadySteps(state, [&] {
        t += 0.02f;
        for (size_t i = 0; i < level.characters.size(); ++i) {
            const float a = t + static_cast<float>(i);
            level.characters[i]->transform()->SetPosition(base[i] + Vector3{std::cos(a), 0, std::sin(a)});
        }
        // Once, after all the moves and before the first ray; otherwise the cones would be cast
        // against the previous step's positions.
        Physics::SyncTransforms();
        for (int s = 0; s < 3; ++s) {
            // The three cones face 120 degrees apart and turn 90 degrees per simulated second, 1.8
            // degrees a step. They start from the first three characters, so the level must hold
            // at least three.
            const float yaw = t * 90.0f + s * 120.0f;
            for (int k = 0; k <= 50; ++k) {
                const float a = (yaw + 45.0f - k * 1.8f) * Mathf::Deg2Rad;
                dirs[k] = {std::cos(a), 0.0f, std::sin(a)};
            }
            const Vector3 eye =
                level.characters[static_cast<size_t>(s)]->transform()->position() + Vector3{0, 1.2f, 0};
            benchmark::DoNotOptimize(Physics::RaycastFan(eye, dirs, hits, 7.0f));
        }
    });
}
BENCHMARK(BM_ViewConesStep)->Arg(12)->Arg(25)->Arg(50)->Arg(100)->Arg(200);

NavMeshGeometry LevelGeometry() {
    NavMeshGeometry g;
    // The same floor and obstacles as PhysicsLevel, without the characters.
    g.AddBox({0, -0.5f, 0}, {40, 1, 40});
    for (const Obstacle& o : LevelObstacles()) {
        g.AddBox(o.center, o.size, o.yaw);
    }
    return g;
}

void BM_NavMeshBuild(benchmark::State& state) {
    const NavMeshGeometry g = LevelGeometry();
    int polys = 0;
    for (auto _ : state) {
        auto data = NavMeshBuilder::Build(g, {}, nullptr);
        // A failed build shows up as -1 polygons in the report instead of stopping the run.
        polys = data ? data->polygonCount() : -1;
        benchmark::DoNotOptimize(data);
    }
    state.counters["polygons"] = polys;
}
BENCHMARK(BM_NavMeshBuild)->Unit(benchmark::kMillisecond);

void BM_CrowdUpdate(benchmark::State& state) {
    World world;
    // The mesh must be active before the loop below samples positions on it and adds agents.
    NavMesh::SetActive(NavMeshBuilder::Build(LevelGeometry(), {}, nullptr));
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> pos(-18.0f, 18.0f);
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < state.range(0); ++i) {
        auto* go = GameObject::Create("ai");
        NavMeshHit hit;
        // A random point may fall inside an obstacle, so the agent starts from a point on the mesh
        // found within 5 m of it.
        NavMesh::SamplePosition({pos(rng), 0, pos(rng)}, &hit, 5.0f);
        go->transform()->SetPosition(hit.position);
        auto* a = go->AddComponent<NavMeshAgent>();
        a->SetSpeed(5.0f);
        // Practically unlimited acceleration lets an agent take up its wanted velocity at once,
        // without a ramp.
        a->SetAcceleration(std::numeric_limits<float>::max());
        a->angularSpeed = 360.0f;
        a->SetRadius(1.0f);
        a->SetHeight(3.0f);
        a->SetObstacleAvoidanceType(ObstacleAvoidanceType::None);
        agents.push_back(a);
    }
    NavigationWorld& nav = World::Current().Service<NavigationWorld>();
    SteadySteps(state, [&] {
        // The patrollers' rule: a new random goal when nearly there.
        for (NavMeshAgent* a : agents) {
            if (a->remainingDistance() < 0.5f) {
                NavMeshHit hit;
                // When no point is found the old goal stays; an agent still near it draws again on
                // the next step.
                if (NavMesh::SamplePosition({pos(rng), 0, pos(rng)}, &hit, 5.0f)) {
                    a->SetDestination(hit.position);
                }
            }
        }
        // Updates navigation directly instead of stepping the world, so the timed work is picking
        // goals and moving the crowd.
        nav.Update(0.02f);
    });
}
BENCHMARK(BM_CrowdUpdate)->Arg(12)->Arg(50)->Arg(200);

void BM_CapsuleMove(benchmark::State& state) {
    PhysicsLevel level;
    auto* go = GameObject::Create("player");
    go->layer = Layers::Character;
    go->transform()->SetPosition({0, 0.05f, 0});
    auto* cc = go->AddComponent<CharacterController>();
    cc->center = {0, 1, 0};
    float a = 0.0f;
    SteadySteps(state, [&] {
        a += 0.05f;
        // Up to 6 m/s on each axis. The 0.7 puts z out of step with x, so the capsule wanders in
        // many directions before the pattern repeats, at a = 20 pi or about 1257 steps.
        const Vector3 v{6.0f * std::cos(a), 0, 6.0f * std::sin(0.7f * a)};
        // Gravity is added as a constant velocity and does not build up from step to step.
        // Multiplying by the 0.02 s step turns the sum into the displacement that Move is given.
        benchmark::DoNotOptimize(cc->Move((v + Physics::gravity()) * 0.02f));
    });
}
BENCHMARK(BM_CapsuleMove);

} // namespace
