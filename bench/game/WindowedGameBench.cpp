// The whole game in a window: the boot scene and the first level file with
// the 3D renderer, the UI renderer, input and audio attached, measured per
// frame of steady play (the match running, its clock held). Reports heap
// allocations per frame made through operator new: the world's frame (our
// systems and the GL calls they make) and the buffer swap with the window's
// events apart. Needs a display (under Xvfb: xvfb-run -a); skipped without.
// Run: xvfb-run -a hs_bench_game_window
#include "app/GameBoot.h"
#include "app/WindowedGame.h"
#include "app/WindowedSystems.h"
#include "bench/common/AllocationCounter.h"
#include "engine/app/Window.h"
#include "engine/core/World.h"
#include "game/flow/GameFSM.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <epoxy/gl.h>
#include <string>

namespace {

constexpr float kFrameTime = 1.0f / 60.0f;

bool InMatch() {
    const GameManager* gm = GameManager::Instance.get();
    return gm && gm->GameStateController()->currentState &&
           gm->GameStateController()->CurrentGameState() == GameState::IN_GAME;
}

void BM_WindowedPlayFrame(benchmark::State& state) {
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
        GameBootOptions boot;
        boot.tapPlayAt = 2.0f;
        RegisterGameScenes(world, boot);
        world.LoadScene(0);
        AttachWindowedGame(world, *window);
        const auto frame = [&] {
            glViewport(0, 0, window->drawableWidth(), window->drawableHeight());
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            world.Step(kFrameTime);
        };
        for (int i = 0; i < 1200 && !InMatch(); ++i) {
            window->PumpEvents();
            frame();
            window->SwapBuffers();
        }
        if (!InMatch()) {
            state.SkipWithError("the match did not start");
            return;
        }
        GameManager::Instance->CurrentLevelManager()->SetTimeRemainToPlay(1.0e6f);
        for (int i = 0; i < 120; ++i) { // caches, GPU buffers and pools reach their steady size
            window->PumpEvents();
            frame();
            window->SwapBuffers();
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
