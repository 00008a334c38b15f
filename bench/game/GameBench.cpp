// The whole game, headless: the boot scene and the first level file, played
// as `hideandseek --headless --tap-play-at 2` plays them, measured per frame
// of steady play (the match running, its clock held so it never ends).
// Reports heap allocations per frame and simulated seconds per wall second.
// Run: hs_bench_game --benchmark_format=json
#include "bench/common/AllocationCounter.h"
#include "bench/game/SteadyMatch.h"
#include "engine/core/World.h"

#include <benchmark/benchmark.h>

namespace {

void BM_HeadlessPlayFrame(benchmark::State& state) {
    using namespace bench;
    engine::World world;
    BootForPlay(world);
    if (!PlayIntoSteadyMatch([&] { world.Step(kFrameTime); })) {
        state.SkipWithError("the match did not start");
        return;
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
