// Text layout of a screen's worth of labels: 40 labels of Chinese and digits.
//   first layout, cold  - a fresh font: every glyph rasterised into the atlas
//   first layout, warm  - glyphs already in the atlas (a screen opened again)
//   unchanged           - what every frame costs when no label changed
//   frame mesh          - a frame where a label changed: the canvas meshed again
//   steady frame        - a frame where nothing changed: the last mesh stands
// The steady cases also report the heap allocations of one frame.
#include "bench/common/AllocationCounter.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Paths.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiMeshBuilder.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {
constexpr int kLabels = 40;
// LabelText picks from this list with a literal % 8, so the two must change together.
const char* const kPatterns[] = {"关卡 {0}",    "藏起来的时间 {0}", "距离开始 {0}", "+{0} 金币",
                                 "剩余 {0} 次", "幸运转盘 {0}/20",  "观看视频 {0}", "钥匙 {0}"};

std::string LabelText(int i, int variant) {
    // Label 3 reads 121 in variant 0 and 1121 in variant 1. Variant 0 stays within three digits
    // (100 to 373) and variant 1 within four, so switching changes the length of the text as well
    // as its digits.
    return Format(kPatterns[i % 8], 100 + i * 7 + variant * 1000);
}

// Holds a world filled with labels. The world is declared first because the constructor body
// already needs a current world, and the label pointers are only valid while it lives.
struct Screen {
    World world;
    std::vector<Text*> labels;
    explicit Screen(const std::shared_ptr<Font>& font) {
        World::Current().Service<EventSystem>().SetScreenSize({1080, 1920});
        Canvas* canvas = Canvas::Create("Canvas");
        for (int i = 0; i < kLabels; ++i) {
            auto* t = CreateUiObject("Label", canvas->transform(), {500, 60})->AddComponent<Text>();
            const int row = i / 2;
            // Two columns at x = -270 and 270, with 20 rows going down from y = 900 to -810 in
            // steps of 90.
            t->rectTransform()->SetAnchoredPosition(
                {(i % 2) * 540.0f - 270.0f, 900.0f - static_cast<float>(row) * 90.0f});
            t->font = font;
            t->fontSize = 40 + (i % 3) * 8;
            t->text = LabelText(i, 0);
            labels.push_back(t);
        }
    }
    // Returns how many labels answered true from UpdateLayout. The benchmarks pass the sum to
    // DoNotOptimize so that the work cannot be dropped.
    int LayOut() {
        int n = 0;
        for (Text* t : labels) {
            n += t->UpdateLayout() ? 1 : 0;
        }
        return n;
    }
};

std::shared_ptr<Font> LoadFont() {
    // The content folder must be set before ContentPath is asked for the font's path.
    SetContentDir(HS_CONTENT_DIR);
    return Font::Load(ContentPath("fonts/wqy-microhei-subset.ttf"));
}

void BM_TextFirstLayoutColdAtlas(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        // Loading the font and building the labels happen with the clock stopped, so the timed
        // part starts at LayOut.
        auto font = LoadFont();
        auto screen = std::make_unique<Screen>(font);
        state.ResumeTiming();
        benchmark::DoNotOptimize(screen->LayOut());
        state.PauseTiming();
        // The screen is torn down before the clock resumes, which keeps the world's destruction
        // out of the result.
        screen.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kLabels);
}
BENCHMARK(BM_TextFirstLayoutColdAtlas)->Unit(benchmark::kMicrosecond);

void BM_TextFirstLayoutWarmAtlas(benchmark::State& state) {
    auto font = LoadFont();
    Screen screen(font);
    screen.LayOut();
    for (int i = 0; i < kLabels; ++i) { // put the second variant's glyphs in the atlas too
        screen.labels[static_cast<size_t>(i)]->text = LabelText(i, 1);
    }
    screen.LayOut();
    int variant = 0;
    for (auto _ : state) {
        // Flipping between 0 and 1 gives each label a different text from the iteration before,
        // such as 100 and 1100 for label 0. Formatting and assigning the strings is timed along
        // with the layout.
        variant ^= 1;
        for (int i = 0; i < kLabels; ++i) {
            screen.labels[static_cast<size_t>(i)]->text = LabelText(i, variant);
        }
        benchmark::DoNotOptimize(screen.LayOut());
    }
    state.SetItemsProcessed(state.iterations() * kLabels);
}
BENCHMARK(BM_TextFirstLayoutWarmAtlas)->Unit(benchmark::kMicrosecond);

void BM_TextUnchangedRelayout(benchmark::State& state) {
    auto font = LoadFont();
    Screen screen(font);
    screen.LayOut();
    for (auto _ : state) {
        benchmark::DoNotOptimize(screen.LayOut());
    }
    state.SetItemsProcessed(state.iterations() * kLabels);
    // One extra pass after the timed loop is counted on its own, so this is the figure of a single
    // frame and not an average.
    const bench::AllocationScope allocations;
    screen.LayOut();
    state.counters["allocations_per_frame"] = static_cast<double>(allocations.Count());
}
BENCHMARK(BM_TextUnchangedRelayout)->Unit(benchmark::kMicrosecond);

void BM_UiFrameMeshOfTheScreen(benchmark::State& state) {
    auto font = LoadFont();
    Screen screen(font);
    UiMeshBuilder mesh;
    mesh.Build(World::Current().Service<EventSystem>());
    Text* changing = screen.labels[0];
    for (auto _ : state) {
        // The alpha alternates between 1 and 0.9, so every frame differs from the last one while
        // the text stays the same.
        changing->color.a = changing->color.a == 1.0f ? 0.9f : 1.0f;
        benchmark::DoNotOptimize(mesh.Build(World::Current().Service<EventSystem>()));
    }
    state.counters["vertices"] = static_cast<double>(mesh.vertices().size());
    // The build before the loop is also in rebuildCount, hence the minus one; a mesh rebuilt on
    // each iteration gives exactly 1.
    state.counters["rebuilds_per_frame"] =
        static_cast<double>(mesh.rebuildCount() - 1) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_UiFrameMeshOfTheScreen)->Unit(benchmark::kMicrosecond);

void BM_UiSteadyFrame(benchmark::State& state) {
    auto font = LoadFont();
    Screen screen(font);
    UiMeshBuilder mesh;
    mesh.Build(World::Current().Service<EventSystem>());
    mesh.Build(World::Current().Service<EventSystem>()); // the second frame settles the scratch buffers
    // Read after both warm-up builds, so the counter below shows only rebuilds made inside the
    // loop.
    const int before = mesh.rebuildCount();
    const bench::AllocationScope allocations;
    for (auto _ : state) {
        benchmark::DoNotOptimize(mesh.Build(World::Current().Service<EventSystem>()));
    }
    state.counters["allocations_per_frame"] =
        static_cast<double>(allocations.Count()) / static_cast<double>(state.iterations());
    state.counters["rebuilds"] = mesh.rebuildCount() - before;
}
BENCHMARK(BM_UiSteadyFrame)->Unit(benchmark::kMicrosecond);

} // namespace
