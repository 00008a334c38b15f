// The game's sound manager on the null device: a frame of play while the
// player walks (the mover asks for the footstep loop every step) and the
// music plays, and the start and stop of the loop when the player sets off
// and halts. Reports heap allocations per iteration.
// Run: hs_bench_sound --benchmark_format=json
#include "bench/common/AllocationCounter.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/data/PlayerDataManager.h"
#include "game/services/SoundManager.h"

#include <benchmark/benchmark.h>
#include <cstdint>

namespace {

constexpr float kFrameTime = 1.0f / 60.0f;

SoundManager* StartSound() {
    engine::GameObject::Create("PlayerDataManager")->AddComponent<PlayerDataManager>();
    return SoundManager::Instance();
}

template <typename Step>
double AllocationsPer(benchmark::State& state, Step&& step) {
    uint64_t allocations = 0;
    for (auto _ : state) {
        const bench::AllocationScope scope;
        step();
        allocations += scope.Count();
    }
    return static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

void BM_WalkingFrame(benchmark::State& state) {
    engine::World world;
    SoundManager* sound = StartSound();
    sound->PlayFootStep();
    for (int i = 0; i < 120; ++i) {
        sound->PlayFootStep();
        world.Step(kFrameTime);
    }
    state.counters["allocations_per_frame"] = AllocationsPer(state, [&] {
        sound->PlayFootStep();
        world.Step(kFrameTime);
    });
}
BENCHMARK(BM_WalkingFrame)->Unit(benchmark::kMicrosecond);

void BM_FootstepStartAndStop(benchmark::State& state) {
    engine::World world;
    SoundManager* sound = StartSound();
    world.Step(kFrameTime);
    state.counters["allocations_per_start_and_stop"] = AllocationsPer(state, [&] {
        sound->PlayFootStep();
        sound->StopFootStep();
    });
}
BENCHMARK(BM_FootstepStartAndStop)->Unit(benchmark::kMicrosecond);

} // namespace
