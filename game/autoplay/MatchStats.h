#pragma once
// Follows the matches of a run from outside, for the autoplay summary, the
// balance report and the end-to-end checks: each match's level, mode,
// result, length, catches, pickups the player took and the time the player
// was chased. Subscribes to the game's events while it exists.
#include "engine/core/Event.h"
#include "game/flow/GameMode.h"
#include "game/flow/LevelResult.h"

#include <string>
#include <vector>

class Character;

struct MatchRecord {
    int number = 0; ///< 1 for the run's first match
    int level = 0;
    GameMode mode = GameMode::NONE;
    LevelResult result = LevelResult::NotDecided;
    std::string reason;
    float seconds = 0.0f; ///< play time used, game seconds
    /// Hiding: the times the player was caught; seeking: the hiders it caught.
    int catches = 0;
    int pickups = 0;
    /// Game seconds in play with a seeker within hearing of the player or the player in a seeker's cone.
    float chasedSeconds = 0.0f;
    /// Times the game announced this match's end (a sound run announces it once).
    int endings = 0;
    /// The match goes on from a revive after the one before it was lost.
    bool revived = false;
};

class MatchStats {
public:
    MatchStats();
    ~MatchStats();
    MatchStats(const MatchStats&) = delete;
    MatchStats& operator=(const MatchStats&) = delete;

    /// Call after every frame with that frame's game time step.
    void AfterFrame(float deltaTime);

    /// Every match begun, the last one possibly still in play.
    const std::vector<MatchRecord>& Matches() const { return matches; }
    /// Matches whose result is decided.
    int Decided() const { return decided; }
    /// A match is being played (populated and not yet ended).
    bool InMatch() const { return inMatch; }

private:
    void OnEnd(LevelResult result);
    void OnDie(Character* dead);
    bool PlayerChased() const;

    std::vector<MatchRecord> matches;
    int decided = 0;
    bool inMatch = false;
    bool stateKnown = false;
    int lastState = -1;
    engine::Event<LevelResult>::Token endToken{};
    engine::Event<Character*>::Token dieToken{};
    engine::Event<const std::string&>::Token pickupToken{};
};
