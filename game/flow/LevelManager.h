#pragma once
// One per level scene: the level's description (play area, play times,
// per-role character properties, spawn points, pickups), its population when
// a match starts, the match's bookkeeping and its result. It registers with
// the game manager when it first runs and hands its characters and pickups
// back to the pools when its scene goes.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "game/characters/Character.h"
#include "game/characters/CharacterProperty.h"
#include "game/characters/MatchContext.h"
#include "game/collectibles/Collectible.h"
#include "game/collectibles/CollectibleParameter.h"
#include "game/flow/GameMode.h"
#include "game/flow/LevelResult.h"
#include "game/flow/Role.h"

#include <initializer_list>
#include <vector>

/// A spawn point. The role is normalised: anything with the Seeker flag is a
/// seeker point, otherwise anything with the Hider flag a hider point.
struct CharacterPosition {
    engine::Vector3 position{};
    Role role = Role::NotSet;

    CharacterPosition() = default;
    CharacterPosition(engine::Vector3 position, Role role)
        : position(position), role(HasFlag(role, Role::Seeker)  ? Role::Seeker
                                   : HasFlag(role, Role::Hider) ? Role::Hider
                                                                : role) {}
    engine::Vector3 Position() const { return position; }
    Role GetRole() const { return role; }
};

/// A pickup spawn point with the kind that stands there.
struct CollectiblePosition {
    CollectibleParameter collectibleParameter;
    engine::Vector3 position{};
};

/// The role a mode gives the player: Seeker for SEEK, Hider for HIDE, otherwise NotSet.
Role ToCharacterRole(GameMode gameMode);

class LevelManager : public engine::Component, public MatchLevel {
public:
    engine::Vector3 mapCenter{};
    /// Edge length of the square play area (world units); the lobby camera frames it.
    float mapSize = 48.62f;
    float timeToPlayHiderMode = 30.0f;
    float timeToPlaySeekerMode = 30.0f;
    /// One entry per role value used in the level (the player's role with Manual has its own).
    std::vector<CharacterProperty> characterProperty;
    std::vector<CharacterPosition> characterPositions;
    /// Counts of hider and seeker points, recounted from the positions when a match starts.
    int hiderAmount = 0;
    int seekerAmount = 0;
    std::vector<CollectiblePosition> collectiblePositions;

    engine::Vector3 MapCenter() const { return mapCenter; }
    float MapSize() const override { return mapSize; }

    /// Indexed like their spawn points; a slot is empty when nothing stands there.
    const std::vector<engine::Ref<Character>>& Characters() const override { return characters; }
    const std::vector<engine::Ref<Character>>& Hiders() const override { return hiders; }
    const std::vector<engine::Ref<Character>>& Seekers() const override { return seekers; }
    /// Indexed like their spawn points; a slot is empty when the pool had no template for its kind.
    const std::vector<engine::Ref<Collectible>>& Collectibles() const { return collectibles; }
    Character* Player() const { return player.get(); }
    float TimeToPlay() const override { return timeToPlay; }
    float TimeRemainToPlay() const { return timeRemainToPlay; }
    int HiderFoundCount() const { return hiderFoundCount; }
    void SetHiderFoundCount(int value) { hiderFoundCount = value; }
    /// A level with exactly one spawn point (always played in hide mode).
    bool IsSpecialLevel() const { return characterPositions.size() == 1; }

    LevelResult Result = LevelResult::NotDecided;
    /// Why the result was decided, as one word for logs ("time-up", "player-caught"); empty while undecided.
    const char* ResultReason = "";

    /// Populates the level for a match in the current mode and starts its clock.
    void StartLevel();
    /// One frame of the match: the clock runs down and the result is checked.
    void UpdateTimeRemainToPlay();
    /// Decides the match when one of its ends holds: the player caught (lose),
    /// in seek mode every hider caught (win), the time up (win hiding, lose
    /// seeking), checked in that order. Returns the result decided before this
    /// call; NotDecided also when this call decided it.
    LevelResult CheckGameResult();
    void EndGame(LevelResult levelResult, const char* reason = "ended");
    /// Undoes a loss: seeking, 15 more seconds; hiding, the player lives again
    /// with what it collected and its catch is no longer counted.
    void Revive();
    void OnCharacterDie(Character* character);

    /// The first property set whose role equals `role` exactly; none when the level has none.
    const CharacterProperty* GetCharacterProperty(Role role) const;
    /// The living character nearest `position` whose role has every flag of
    /// `role`; on equal distances the earlier one; none when none qualifies.
    Character* FindNearestCharacter(Role role, engine::Vector3 position) const;
    /// The same for a character whose role has the flags of any of `roles`.
    Character* FindNearestCharacter(std::initializer_list<Role> roles, engine::Vector3 position) const;
    /// The present pickup nearest `position`; on equal distances the earlier one.
    Collectible* FindNearestCollectible(engine::Vector3 position) const;

    /// Places a character in the level's lists (tests); the player is recognised by its Manual flag.
    void AddCharacter(Character* character);
    void AddCollectible(Collectible* collectible) { collectibles.emplace_back(collectible); }
    void SetTimeRemainToPlay(float t) { timeRemainToPlay = t; }
    int startLevelCount = 0;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void SpawnCharacters();
    void SpawnCollectibles();
    /// Sizes, before play, what the match's first pickups, effects and
    /// delayed calls would otherwise allocate in play.
    void PrepareForPlay();
    /// Names the placed cast "Player", "Seeker N" and "Hider N" (computer characters numbered by role in the
    /// level's order).
    void NameCharacters();
    void SetUpCharacter(Character* character, engine::Vector3 position);
    void DespawnCharacters();
    void DespawnCollectibles();

    engine::Ref<Character> player;
    std::vector<engine::Ref<Character>> characters, hiders, seekers;
    std::vector<engine::Ref<Collectible>> collectibles;
    /// Every resource this level's pickups give (PrepareForPlay).
    std::vector<CollectibleResource> pickupResources;
    float timeToPlay = 0.0f;
    float timeRemainToPlay = 0.0f;
    int hiderFoundCount = 0;
    /// A match was populated: before that nothing is decided.
    bool started = false;
    engine::Event<Character*>::Token dieSubscription{};
    bool subscribed = false;
};
