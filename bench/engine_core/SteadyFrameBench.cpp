// Heap allocations of one steady frame of the core: components updating, a
// running timed sequence, an interval timer, a repeating delayed call and an
// event raised every frame. The goal is none.
// Run: hs_bench_core_frame --benchmark_format=json
#include "bench/common/AllocationCounter.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/time/Timers.h"

#include <benchmark/benchmark.h>

namespace {

engine::Event<int> frameEvent;

struct Busy : engine::Component {
    int ticks = 0;
    int heard = 0;
    void Start() override {
        frameEvent.Subscribe(this, [this](int n) { heard += n; });
        StartCoroutine(Loop());
        InvokeRepeating("Tick", 0.0f, 1.0f / 60.0f, [this] { ++ticks; });
        engine::Timers::Interval(1.0f / 60.0f, engine::Clock::Game, [this](long) { ++ticks; }).AddTo(this);
    }
    void Update() override { frameEvent.Invoke(1); }
    engine::Coroutine Loop() {
        for (;;) {
            co_await engine::NextFrame{};
            ++ticks;
            co_await engine::WaitForSeconds{0.01f};
        }
    }
};

struct Plain : engine::Component {
    int ticks = 0;
    void Update() override { ++ticks; }
    void LateUpdate() override { ++ticks; }
};

void BM_SteadyFrame(benchmark::State& state) {
    engine::World world;
    for (int i = 0; i < 20; ++i) {
        engine::GameObject* g = engine::GameObject::Create("Object");
        g->AddComponent<Plain>();
        g->AddComponent<Plain>();
    }
    engine::GameObject::Create("Busy")->AddComponent<Busy>();
    for (int i = 0; i < 120; ++i) {
        world.Step(1.0f / 60.0f); // past start-up and first growth of every list
    }
    const bench::AllocationScope scope;
    for (auto _ : state) {
        world.Step(1.0f / 60.0f);
    }
    state.counters["allocations_per_frame"] =
        static_cast<double>(scope.Count()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SteadyFrame);

} // namespace
