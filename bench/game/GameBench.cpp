// The whole game, headless: the boot scene and the first level file, played
// as `hideandseek --headless --tap-play-at 2` plays them, measured per frame
// of steady play (the match running, its clock held so it never ends).
// Reports heap allocations per frame and simulated seconds per wall second.
// Run: hs_bench_game --benchmark_format=json
#include "app/GameBoot.h"
#include "bench/common/AllocationCounter.h"
#include "engine/core/World.h"
#include "game/flow/GameFSM.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"

#include <benchmark/benchmark.h>

namespace {

constexpr float kFrameTime = 1.0f / 60.0f;

bool InMatch() {
    const GameManager* gm = GameManager::Instance.get();
    return gm && gm->GameStateController()->currentState &&
           gm->GameStateController()->CurrentGameState() == GameState::IN_GAME;
}

void BM_HeadlessPlayFrame(benchmark::State& state) {
    engine::World world;
    GameBootOptions boot;
    boot.tapPlayAt = 2.0f;
    RegisterGameScenes(world, boot);
    world.LoadScene(0);
    for (int frame = 0; frame < 1200 && !InMatch(); ++frame) {
        world.Step(kFrameTime);
    }
    if (!InMatch()) {
        state.SkipWithError("the match did not start");
        return;
    }
    GameManager::Instance->CurrentLevelManager()->SetTimeRemainToPlay(1.0e6f);
    for (int frame = 0; frame < 120; ++frame) {
        world.Step(kFrameTime); // pools, caches and containers reach their steady size
    }
    uint64_t allocations = 0;
    for (auto _ : state) {
        const bench::AllocationScope scope;
        world.Step(kFrameTime);
        allocations += scope.Count();
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["allocations_per_frame"] = static_cast<double>(allocations) / frames;
    state.counters["simulated_seconds_per_second"] =
        benchmark::Counter(frames * kFrameTime, benchmark::Counter::kIsRate);
    if (!InMatch()) {
        state.SkipWithError("the match ended during the measurement");
    }
}
BENCHMARK(BM_HeadlessPlayFrame)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace
