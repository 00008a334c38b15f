// The whole game in a window: the boot scene and the first level file with
// the 3D renderer, the UI renderer, input and audio attached, measured per
// frame of steady play (the match running, its clock held). Reports heap
// allocations per frame made through operator new: the world's frame (our
// systems and the GL calls they make) and the buffer swap with the window's
// events apart. Needs a display (under Xvfb: xvfb-run -a); skipped without.
// Run: xvfb-run -a hs_bench_game_window
#include "bench/common/AllocationCounter.h"
#include "bench/game/WindowedMatch.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

namespace {

void BM_WindowedPlayFrame(benchmark::State& state) {
    using namespace bench;
    WindowedMatch match;
    if (!match.ok()) {
        state.SkipWithError(match.error().c_str());
        return;
    }
    uint64_t inFrame = 0;
    uint64_t inSwap = 0;
    for (auto _ : state) {
        {
            const bench::AllocationScope scope;
            match.Frame();
            glFinish(); // the driver's work belongs to this frame
            inFrame += scope.Count();
        }
        const bench::AllocationScope scope;
        match.window().PumpEvents();
        match.window().SwapBuffers();
        inSwap += scope.Count();
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["allocations_per_frame"] = static_cast<double>(inFrame) / frames;
    state.counters["allocations_per_swap"] = static_cast<double>(inSwap) / frames;
    if (!InMatch()) {
        state.SkipWithError("the match ended during the measurement");
    }
}
BENCHMARK(BM_WindowedPlayFrame)->UseRealTime()->Unit(benchmark::kMicrosecond)->Iterations(600);

} // namespace
