// Frames with the test ad network's overlay on screen (a rewarded video
// counting down over a game screen): the frame itself (the network's update,
// its countdown text changing once a second) and the UI mesh of that frame.
// Reports heap allocations per frame, mesh rebuilds per frame and the UI's
// draw batches (one draw call each).
#include "bench/common/AllocationCounter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Paths.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiMeshBuilder.h"
#include "sdk/ads/TestAdNetwork.h"

#include <benchmark/benchmark.h>

namespace {

struct OverlayOpen {
    engine::World world;
    sdk::ads::TestAdNetwork* network = nullptr;
    OverlayOpen() {
        engine::SetContentDir(HS_CONTENT_DIR);
        // A game screen under the ad: a panel and a few labels.
        engine::Canvas* game = engine::Canvas::Create("Game");
        engine::CreateUiObject("Panel", game->transform(), {1000, 1800})->AddComponent<engine::Image>();
        for (int i = 0; i < 8; ++i) {
            auto* t =
                engine::CreateUiObject("Label", game->transform(), {600, 80})->AddComponent<engine::Text>();
            t->text = "关卡 " + std::to_string(i + 1);
            t->rectTransform()->SetAnchoredPosition({0.0f, 700.0f - static_cast<float>(i) * 150.0f});
        }
        sdk::ads::TestAdSettings s;
        s.rewarded.loadDelay = 0.0f;
        s.rewardedSeconds = 1.0e6f / 60.0f; // counts down for the whole run
        s.clock = sdk::ads::AdClock::Game;
        network = engine::GameObject::Create("Ads")->AddComponent<sdk::ads::TestAdNetwork>();
        network->Configure(s);
        network->Init("bench", {sdk::ads::kUnitRewardedVideo, sdk::ads::kUnitBanner});
        network->LoadBanner(sdk::ads::BannerSize::Standard, sdk::ads::BannerPosition::Bottom);
        world.Step(1.0f / 60.0f);
        network->ShowRewardedVideo("video_shop_hat");
        for (int i = 0; i < 120; ++i) {
            world.Step(1.0f / 60.0f); // open, lay the texts out, settle the buffers
        }
    }
};

void BM_AdOverlayFrame(benchmark::State& state) {
    OverlayOpen o;
    engine::UiMeshBuilder mesh;
    engine::EventSystem& events = engine::World::Current().Service<engine::EventSystem>();
    mesh.Build(events);
    mesh.Build(events);
    const int rebuildsBefore = mesh.rebuildCount();
    bench::AllocationScope allocations;
    for (auto _ : state) {
        o.world.Step(1.0f / 60.0f);
        benchmark::DoNotOptimize(mesh.Build(events));
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocations_per_frame"] = static_cast<double>(allocations.Count()) / frames;
    state.counters["rebuilds_per_frame"] = static_cast<double>(mesh.rebuildCount() - rebuildsBefore) / frames;
    state.counters["draw_batches"] = static_cast<double>(mesh.batches().size());
    state.counters["showing"] = o.network->showing() == sdk::ads::AdFormat::RewardedVideo ? 1.0 : 0.0;
}
BENCHMARK(BM_AdOverlayFrame)->Unit(benchmark::kMicrosecond);

} // namespace
