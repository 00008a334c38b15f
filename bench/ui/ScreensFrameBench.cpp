// A frame of play in a window with the HUD and a popup open over it: the
// message box ("No Video!") while the match runs on, and the settings popup,
// which pauses the game. Reports the UI's draw calls and triangles of the
// frame and the heap allocations per frame (the world's frame; the buffer
// swap apart). Needs a display (under Xvfb: xvfb-run -a); skipped without.
// Run: xvfb-run -a hs_bench_ui_screens
#include "bench/common/AllocationCounter.h"
#include "bench/game/WindowedMatch.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiRenderer.h"
#include "game/ui/PopupDialogCanvas.h"
#include "game/ui/UiController.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

namespace {

enum class Popup { Dialog, Settings };

void BM_HudWithPopupFrame(benchmark::State& state) {
    using namespace bench;
    const auto popup = static_cast<Popup>(state.range(0));
    WindowedMatch match;
    if (!match.ok()) {
        state.SkipWithError(match.error().c_str());
        return;
    }
    UiController* ui = GameManager::Instance->UiController();
    if (popup == Popup::Dialog) {
        PopupDialogCanvas::Instance()->Show(PopupDialogCanvas::NoVideo);
    } else {
        ui->UISetting->Open();
    }
    for (int i = 0; i < 60; ++i) {
        match.PlayedFrame(); // the popup has faded in; its text is laid out
    }
    uint64_t inFrame = 0;
    for (auto _ : state) {
        {
            const bench::AllocationScope scope;
            match.Frame();
            glFinish();
            inFrame += scope.Count();
        }
        match.window().PumpEvents();
        match.window().SwapBuffers();
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["allocations_per_frame"] = static_cast<double>(inFrame) / frames;
    state.counters["ui_draw_calls"] = engine::UiRenderer::lastDrawCalls();
    state.counters["ui_triangles"] = engine::UiRenderer::lastTriangles();
    if (const engine::Renderer* renderer = engine::Renderer::Of(match.world())) {
        const int scene = renderer->lastFrameStats().drawCalls;
        state.counters["scene_draw_calls"] = scene;
        state.counters["draw_calls"] = scene + engine::UiRenderer::lastDrawCalls();
    }
    if (!InMatch()) {
        state.SkipWithError("the match ended during the measurement");
    }
}
BENCHMARK(BM_HudWithPopupFrame)
    ->ArgName("settings")
    ->Arg(static_cast<int>(Popup::Dialog))
    ->Arg(static_cast<int>(Popup::Settings))
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(600);

} // namespace
