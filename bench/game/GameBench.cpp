// The whole game, headless: the boot scene and the first level file, played
// as `hideandseek --headless --tap-play-at 2` plays them, measured per frame
// of steady play (the match running, its clock held so it never ends).
// Reports heap allocations per frame and simulated seconds per wall second.
// Run: hs_bench_game --benchmark_format=json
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
    state.counters["allocations_per_frame"] = MeasureSteps(state, [&] { world.Step(kFrameTime); });
    state.counters["simulated_seconds_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kFrameTime, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessPlayFrame)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace
