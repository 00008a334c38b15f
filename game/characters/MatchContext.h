#pragma once
// What a character reads of the match it plays in: the player's profile (for
// picked-up gold and keys), the game mode (for who won at the level's end),
// the level number (for the key's analytics) and the level in play (for whom
// computer characters hear). The game flow fills it in for its world when its
// manager wakes, so characters need not know the game manager.
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/math/Vector.h"
#include "game/flow/GameMode.h"
#include "game/flow/Role.h"

#include <functional>
#include <vector>

class Character;
class PlayerDataManager;
class Profile;

/// What computer characters ask of the level in play.
class MatchLevel {
public:
    virtual ~MatchLevel() = default;
    /// Edge length of the play area; it scales how far a patroller wanders.
    virtual float MapSize() const = 0;
    /// Every character of the match, in the level's order (empty slots possible).
    virtual const std::vector<engine::Ref<Character>>& Characters() const = 0;
    /// The level's Hiders in spawn order (the player too in hide mode).
    virtual const std::vector<engine::Ref<Character>>& Hiders() const = 0;
    /// Every character whose role has the Seeker flag (the player in seek mode too), in the
    /// order of Characters().
    virtual const std::vector<engine::Ref<Character>>& Seekers() const = 0;
    /// Seconds the match lasts in the mode in play.
    virtual float TimeToPlay() const = 0;
};

struct MatchContext {
    std::function<Profile*()> profile;
    std::function<PlayerDataManager*()> playerData;
    std::function<GameMode()> mode;
    std::function<int()> level;
    std::function<MatchLevel*()> levelInPlay;

    /// The current world's context; none outside a world or before the flow set it.
    static const MatchContext* Find() {
        return engine::World::Exists() ? engine::World::Current().FindService<MatchContext>() : nullptr;
    }
    static Profile* CurrentProfile() {
        const MatchContext* c = Find();
        return c && c->profile ? c->profile() : nullptr;
    }
    static PlayerDataManager* CurrentPlayerData() {
        const MatchContext* c = Find();
        return c && c->playerData ? c->playerData() : nullptr;
    }
    static GameMode CurrentMode() {
        const MatchContext* c = Find();
        return c && c->mode ? c->mode() : GameMode::NONE;
    }
    static int CurrentLevel() {
        const MatchContext* c = Find();
        return c && c->level ? c->level() : 0;
    }
    /// The level in play; none between levels or outside a game.
    static MatchLevel* CurrentMatchLevel() {
        const MatchContext* c = Find();
        return c && c->levelInPlay ? c->levelInPlay() : nullptr;
    }
};
