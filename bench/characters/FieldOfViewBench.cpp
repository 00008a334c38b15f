// The view cone's draw, as a Seeker acts each physics step: a fan of 51 rays
// among a few walls and Hiders, then the fan mesh rebuilt. Reports heap
// allocations per draw (steady state: none) and the time of one draw.
// Run: hs_bench_characters --benchmark_format=json
#include "bench/common/AllocationCounter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Layers.h"
#include "game/characters/Character.h"

#include <benchmark/benchmark.h>

namespace {

void Box(engine::Vector3 center, engine::Vector3 size) {
    engine::GameObject* go = engine::GameObject::Create("Box");
    go->layer = engine::Layers::Level;
    go->transform()->SetPosition(center);
    go->AddComponent<engine::BoxCollider>()->size = size;
}

Character* Make(Role role, float x, float z) {
    engine::GameObject* go = engine::GameObject::Create("Character");
    go->transform()->SetPosition({x, 0.5f, z});
    auto* c = go->AddComponent<Character>();
    c->SetRole(role);
    c->Renew(true);
    return c;
}

void BM_ViewConeDraw(benchmark::State& state) {
    engine::World world;
    Box({0, -0.5f, 0}, {60, 1, 60});
    Box({-2, 1, 4}, {2, 2, 0.3f}); // walls notch part of the cone
    Box({3, 1, 3}, {0.3f, 2, 3});
    Character* seeker = Make(Role::Seeker, 0, 0);
    // Hiders beside the cone: seen by no ray, so the scene stays the same.
    for (int i = 0; i < 8; ++i) {
        Make(Role::Hider, -6.0f + i * 1.5f, -3.0f);
    }
    FieldOfView* fov = seeker->GetFieldOfView();
    world.Step(0.02f);
    for (int degree = 0; degree < 360; ++degree) { // one full turn sizes every buffer
        seeker->transform()->Rotate({0, 1, 0});
        fov->DrawFieldOfView();
    }
    uint64_t allocations = 0;
    for (auto _ : state) {
        seeker->transform()->Rotate({0, 1, 0}); // a turning seeker: the hits change
        const bench::AllocationScope scope;
        fov->DrawFieldOfView();
        allocations += scope.Count();
    }
    state.counters["allocations_per_draw"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ViewConeDraw)->Unit(benchmark::kMicrosecond);

} // namespace
