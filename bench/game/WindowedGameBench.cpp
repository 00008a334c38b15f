// The whole game in a window: the boot scene and the first level file with
// the 3D renderer, the UI renderer, input and audio attached, measured per
// frame of steady play (the match running, its clock held). Reports heap
// allocations per frame made through operator new: the world's frame (our
// systems and the GL calls they make) and the buffer swap with the window's
// events apart. Needs a display (under Xvfb: xvfb-run -a); skipped without.
// Run: xvfb-run -a hs_bench_game_window
#include "app/WindowedGame.h"
#include "app/WindowedSystems.h"
#include "bench/common/AllocationCounter.h"
#include "bench/game/SteadyMatch.h"
#include "engine/app/Window.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <epoxy/gl.h>
#include <string>

namespace {

void BM_WindowedPlayFrame(benchmark::State& state) {
    using namespace bench;
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        state.SkipWithError("no display (run under xvfb-run -a)");
        return;
    }
    std::string error;
    auto window = engine::Window::Open({}, &error);
    if (!window) {
        state.SkipWithError(error.c_str());
        return;
    }
    {
        engine::World world;
        world.deterministicLoads = false;
        BootForPlay(world);
        AttachWindowedGame(world, *window);
        const auto frame = [&] {
            glViewport(0, 0, window->drawableWidth(), window->drawableHeight());
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            world.Step(kFrameTime);
        };
        const auto playedFrame = [&] {
            window->PumpEvents();
            frame();
            window->SwapBuffers();
        };
        if (!PlayIntoSteadyMatch(playedFrame)) {
            state.SkipWithError("the match did not start");
            return;
        }
        uint64_t inFrame = 0;
        uint64_t inSwap = 0;
        for (auto _ : state) {
            {
                const bench::AllocationScope scope;
                frame();
                glFinish(); // the driver's work belongs to this frame
                inFrame += scope.Count();
            }
            const bench::AllocationScope scope;
            window->PumpEvents();
            window->SwapBuffers();
            inSwap += scope.Count();
        }
        const auto frames = static_cast<double>(state.iterations());
        state.counters["allocations_per_frame"] = static_cast<double>(inFrame) / frames;
        state.counters["allocations_per_swap"] = static_cast<double>(inSwap) / frames;
        if (!InMatch()) {
            state.SkipWithError("the match ended during the measurement");
        }
    }
    window.reset();
    SDL_Quit();
}
BENCHMARK(BM_WindowedPlayFrame)->UseRealTime()->Unit(benchmark::kMicrosecond)->Iterations(600);

} // namespace
