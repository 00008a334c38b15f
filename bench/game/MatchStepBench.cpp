// One frame of a match in play that holds one physics step: the player's act,
// every computer character's act (its behaviour step: patrol, chase, panic or
// finish-path with the transitions' hearing tests and the agent's steering;
// collecting; and for the Seekers their view cones with their meshes
// rebuilt), the pickups, the navigation crowd and the physics sync, on the
// first level with its pickups. The cast grows from the level's own to 200
// characters, extra Hiders spread over the map. Every body is out of the
// rays' reach, so the cones sweep to the walls, Seekers chase what they hear
// and Hiders flee without a catch ending the steady state (a catch is a
// one-off event, not a step of steady play). Reports time and heap
// allocations per step.
// Run: hs_bench_match_step --benchmark_format=json
#include "bench/game/SteadyMatch.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/time/Time.h"
#include "game/characters/AIMovers.h"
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
        // A spiral over the map, so cones meet walls and hearing meets hiders.
        const float a = static_cast<float>(i) * 2.39996f;
        const float r = radius * std::sqrt(static_cast<float>(i + 1) / static_cast<float>(count));
        c->SetPosition(centre + engine::Vector3{r * std::cos(a), 0.5f, r * std::sin(a)});
        level.AddCharacter(c);
    }
    for (const engine::Ref<Character>& h : level.Hiders()) {
        if (engine::CharacterController* body = h ? h->GetCharacterController() : nullptr) {
            body->SetEnabled(false);
        }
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
    for (int i = 0; i < 240; ++i) {
        world.Step(kStep); // chases and flights under way, buffers at their steady size
    }
    if (!InMatch()) {
        state.SkipWithError("the match ended while the cast settled");
        return;
    }
    state.counters["allocations_per_step"] = MeasureSteps(state, [&] { world.Step(kStep); });
    state.counters["characters"] = static_cast<double>(level.Characters().size());
    // How many are chasing or fleeing at the end: the steps measured held both.
    int chasing = 0, fleeing = 0;
    for (const engine::Ref<Character>& c : level.Characters()) {
        CharacterBehaviour* now = c && c->Mover() ? c->Mover()->Current() : nullptr;
        chasing += dynamic_cast<AIChaser*>(now) ? 1 : 0;
        fleeing += dynamic_cast<AIPanic*>(now) || dynamic_cast<AIFinishPath*>(now) ? 1 : 0;
    }
    state.counters["chasing"] = chasing;
    state.counters["fleeing_or_finishing"] = fleeing;
}
BENCHMARK(BM_MatchStep)->Arg(12)->Arg(25)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

} // namespace
