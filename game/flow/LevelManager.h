#pragma once
// Stand-in for LevelManager, awaiting its own issue: the least a level needs
// to run through the game states. It registers with the game manager when it
// first runs; StartLevel takes the player from the pool (and keeps any
// characters a test placed); the play time counts down and a match ends in
// a win (hide) or a loss (seek) when it runs out, or a loss when the player dies.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "game/characters/Character.h"
#include "game/collectibles/Collectible.h"
#include "game/flow/GameMode.h"
#include "game/flow/LevelResult.h"

#include <vector>

class LevelManager : public engine::Component {
public:
    float timeToPlayHiderMode = 30.0f;
    float timeToPlaySeekerMode = 30.0f;
    /// Number of spawn points; a level with exactly one is special (always hide mode).
    int characterPositionCount = 6;
    /// Centre of the play area and the edge length of its square (world units); the lobby camera frames them.
    engine::Vector3 mapCenter{};
    float mapSize = 48.62f;

    engine::Vector3 MapCenter() const { return mapCenter; }
    float MapSize() const { return mapSize; }

    const std::vector<engine::Ref<Character>>& Hiders() const { return hiders; }
    const std::vector<engine::Ref<Character>>& Seekers() const { return seekers; }
    const std::vector<engine::Ref<Character>>& Characters() const { return characters; }
    const std::vector<engine::Ref<Collectible>>& Collectibles() const { return collectibles; }
    Character* Player() const { return player.get(); }
    float TimeToPlay() const { return timeToPlay; }
    float TimeRemainToPlay() const { return timeRemainToPlay; }
    bool IsSpecialLevel() const { return characterPositionCount == 1; }
    LevelResult Result = LevelResult::NotDecided;
    /// Why the result was decided, as one word for logs ("time-up", "player-caught"); empty while undecided.
    const char* ResultReason = "";

    void StartLevel();
    void UpdateTimeRemainToPlay();
    void EndGame(LevelResult levelResult, const char* reason = "ended");
    void Revive();

    /// Places a character in the level's lists (tests); the player is recognised by its Manual flag.
    void AddCharacter(Character* character);
    void AddCollectible(Collectible* collectible) { collectibles.emplace_back(collectible); }
    void SetTimeRemainToPlay(float t) { timeRemainToPlay = t; }
    int startLevelCount = 0;

protected:
    void Start() override;
    /// The scene is going: its characters go back to the pool.
    void OnDestroy() override;

private:
    engine::Ref<Character> player;
    std::vector<engine::Ref<Character>> hiders, seekers, characters;
    std::vector<engine::Ref<Collectible>> collectibles;
    float timeToPlay = 0.0f;
    float timeRemainToPlay = 0.0f;
};
