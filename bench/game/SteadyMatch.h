#pragma once
// What both game benchmarks play: the boot scene and the first level, with
// the lobby's play button tapped at two seconds, stepped into the match.
#include "app/GameBoot.h"
#include "bench/common/AllocationCounter.h"
#include "engine/core/World.h"
#include "game/flow/GameFSM.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"

#include <benchmark/benchmark.h>
#include <cstdint>

namespace bench {

inline constexpr float kFrameTime = 1.0f / 60.0f;

inline bool InMatch() {
    const GameManager* gm = GameManager::Instance.get();
    return gm && gm->GameStateController()->currentState &&
           gm->GameStateController()->CurrentGameState() == GameState::IN_GAME;
}

/// Registers and loads the boot scene in `world`.
inline void BootForPlay(engine::World& world) {
    GameBootOptions boot;
    boot.tapPlayAt = 2.0f;
    RegisterGameScenes(world, boot);
    world.LoadScene(0);
}

/// Runs `frame` until the match is on (at most 1200 frames), holds its clock
/// so it never ends and takes the player's body out of the seekers' rays so
/// no catch ends it either, then runs 120 more so caches and pools reach
/// their steady size. False when the match did not start.
template <typename Frame>
bool PlayIntoSteadyMatch(Frame&& frame) {
    for (int i = 0; i < 1200 && !InMatch(); ++i) {
        frame();
    }
    if (!InMatch()) {
        return false;
    }
    LevelManager* level = GameManager::Instance->CurrentLevelManager();
    level->SetTimeRemainToPlay(1.0e6f);
    if (Character* player = level->Player()) {
        if (engine::CharacterController* body = player->GetCharacterController()) {
            body->SetEnabled(false);
        }
    }
    for (int i = 0; i < 120; ++i) {
        frame();
    }
    return true;
}

/// Runs `step` once per benchmark iteration; returns the heap allocations per
/// iteration. Marks the run failed when the match ended meanwhile.
template <typename Step>
double MeasureSteps(benchmark::State& state, Step&& step) {
    uint64_t allocations = 0;
    for (auto _ : state) {
        const AllocationScope scope;
        step();
        allocations += scope.Count();
    }
    if (!InMatch()) {
        state.SkipWithError("the match ended during the measurement");
    }
    return static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

} // namespace bench
