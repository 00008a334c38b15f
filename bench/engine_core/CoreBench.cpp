// Engine core costs: the frame loop per component, tweens per frame, a store
// commit and a stored record's JSON round trip.
// Run: hs_bench_core --benchmark_format=json
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/storage/Json.h"
#include "engine/tween/Tween.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

struct Counter : engine::Component {
    int ticks = 0;
    void Update() override { ++ticks; }
};

// One frame (World::Step) with N active components whose Update is trivial.
void BM_FrameLoop(benchmark::State& state) {
    engine::World world;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n / 10; ++i) {
        engine::GameObject* g = engine::GameObject::Create("Object");
        for (int k = 0; k < 10; ++k) {
            g->AddComponent<Counter>();
        }
    }
    world.Step(1.0f / 60.0f); // Start runs once
    for (auto _ : state) {
        world.Step(1.0f / 60.0f);
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["components"] = n;
}
BENCHMARK(BM_FrameLoop)->Arg(1000)->Arg(10000);

// One frame with N running tweens on transforms.
void BM_TweenFrame(benchmark::State& state) {
    engine::World world;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        engine::GameObject* g = engine::GameObject::Create("Moved");
        engine::Tweens::DOMove(g->transform(), {10, 0, 10}, 1.0f).SetLoops(-1, engine::LoopType::Yoyo);
    }
    for (auto _ : state) {
        world.Step(1.0f / 60.0f);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_TweenFrame)->Arg(1000);

// The level record written as JSON and read back.
void BM_JsonRoundTrip(benchmark::State& state) {
    int level = 4;
    for (auto _ : state) {
        engine::Json j;
        j["level"] = level;
        j["isKeyCollected"] = false;
        j["displayLevel"] = 17;
        const std::string text = engine::WriteJson(j);
        auto back = engine::ParseJson(text);
        level = back->at("level").get<int>();
        benchmark::DoNotOptimize(level);
    }
}
BENCHMARK(BM_JsonRoundTrip);

} // namespace
