#pragma once
// What the screens ask of the game flow: start the match, load a level,
// revive, pause and resume, store the sound switches, pace the end-of-level
// interstitial. The flow fills it in for its world when its manager wakes, so
// the screens need not link the flow; an empty hook does nothing.
#include "engine/core/World.h"

#include <functional>
#include <string>
#include <utility>

struct ScreenFlow {
    std::function<void()> startCurrentLevel;
    /// Loads the level now current (the next one after a win).
    std::function<void()> loadLevel;
    /// Loads the current level's scene again.
    std::function<void()> reloadCurrentLevel;
    std::function<void()> revive;
    std::function<void()> pause;
    std::function<void()> resume;
    std::function<void(bool)> toggleMusic;
    std::function<void(bool)> toggleSound;
    std::function<void(const std::string&)> showInterAdsEndGame;
    /// The game is in the lobby state (no hook: taken as yes).
    std::function<bool()> inLobby;

    /// The current world's hooks; none outside a world.
    static ScreenFlow* Find() {
        return engine::World::Exists() ? &engine::World::Current().Service<ScreenFlow>() : nullptr;
    }
    template <typename... Args, typename... Given>
    static void Run(std::function<void(Args...)> ScreenFlow::*hook, Given&&... args) {
        if (ScreenFlow* flow = Find(); flow && flow->*hook) {
            (flow->*hook)(std::forward<Given>(args)...);
        }
    }
};
