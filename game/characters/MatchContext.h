#pragma once
// What a character reads of the match it plays in: the player's profile (for
// picked-up gold and keys), the game mode (for who won at the level's end)
// and the level number (for the key's analytics). The game flow fills it in for its world when its manager
// wakes, so characters need not know the game manager.
#include "engine/core/World.h"
#include "game/flow/GameMode.h"

#include <functional>

class Profile;

struct MatchContext {
    std::function<Profile*()> profile;
    std::function<GameMode()> mode;
    std::function<int()> level;

    /// The current world's context; none outside a world or before the flow set it.
    static const MatchContext* Find() {
        return engine::World::Exists() ? engine::World::Current().FindService<MatchContext>() : nullptr;
    }
    static Profile* CurrentProfile() {
        const MatchContext* c = Find();
        return c && c->profile ? c->profile() : nullptr;
    }
    static GameMode CurrentMode() {
        const MatchContext* c = Find();
        return c && c->mode ? c->mode() : GameMode::NONE;
    }
    static int CurrentLevel() {
        const MatchContext* c = Find();
        return c && c->level ? c->level() : 0;
    }
};
