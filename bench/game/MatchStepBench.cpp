// One frame of a match in play that holds one physics step: the player's act,
// every computer character's act (collecting, and for the three Seekers their
// view cones with their meshes rebuilt), the pickups and the physics sync, on
// the first level with its pickups. The cast grows from the level's own to
// 200 characters, extra Hiders spread over the map. Reports time and heap
// allocations per step. Run: hs_bench_match_step --benchmark_format=json
#include "bench/game/SteadyMatch.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/time/Time.h"
#include "game/flow/CharactersContainer.h"

#include <benchmark/benchmark.h>
#include <cmath>

namespace {

constexpr float kStep = 0.02f; // one fixed step per frame

// Adds computer characters until the level holds `count`, with three Seekers in all.
void FillCast(LevelManager& level, int count) {
    GameManager& gm = *GameManager::Instance;
    int seekers = static_cast<int>(level.Seekers().size());
    const engine::Vector3 centre = level.MapCenter();
    const float radius = level.MapSize() * 0.35f;
    for (int i = static_cast<int>(level.Characters().size()); i < count; ++i) {
        const Role role = seekers < 3 ? Role::Seeker : Role::Hider;
        seekers += role == Role::Seeker ? 1 : 0;
        Character* c = gm.CharacterPool()->GetCharacter(role, false);
        c->gameObject()->SetActive(true);
        c->Renew(true);
        // A spiral over the map, so cones meet some hiders and walls.
        const float a = static_cast<float>(i) * 2.39996f;
        const float r = radius * std::sqrt(static_cast<float>(i + 1) / static_cast<float>(count));
        c->SetPosition(centre + engine::Vector3{r * std::cos(a), 0.5f, r * std::sin(a)});
        level.AddCharacter(c);
    }
}

void BM_MatchStep(benchmark::State& state) {
    using namespace bench;
    engine::World world;
    BootForPlay(world);
    if (!PlayIntoSteadyMatch([&] { world.Step(kFrameTime); })) {
        state.SkipWithError("the match did not start");
        return;
    }
    LevelManager& level = *GameManager::Instance->CurrentLevelManager();
    FillCast(level, static_cast<int>(state.range(0)));
    for (int i = 0; i < 120; ++i) {
        world.Step(kStep); // catches in the cones' first sweeps, buffers at their steady size
    }
    if (!InMatch()) {
        state.SkipWithError("the match ended while the cast settled");
        return;
    }
    state.counters["allocations_per_step"] = MeasureSteps(state, [&] { world.Step(kStep); });
    state.counters["characters"] = static_cast<double>(level.Characters().size());
    state.counters["alive_hiders"] = [&] {
        double alive = 0;
        for (const auto& h : level.Hiders()) {
            alive += h && h->IsAlive() ? 1 : 0;
        }
        return alive;
    }();
}
BENCHMARK(BM_MatchStep)->Arg(12)->Arg(25)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

} // namespace
