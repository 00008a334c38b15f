#pragma once
// Stand-in for Character, awaiting its own issue: the few members the game
// flow calls (role, alive, attacking, one act per tick, the collector, the
// seeker's mark, playing an animator state), recording what was asked.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/time/Time.h"
#include "game/characters/CharacterAction.h"
#include "game/characters/Collector.h"
#include "game/characters/SuspiciousIndicator.h"
#include "game/flow/Role.h"

#include <string>

class Character : public engine::Component {
public:
    /// Raised when any character dies.
    static inline engine::Event<Character*> OnDie;

    Role GetRole() const { return role; }
    void SetRole(Role value) { role = value; }
    bool IsPlayer() const { return HasFlag(role, Role::Manual); }
    bool IsAlive() const { return alive; }
    /// A seeker counts as attacking for 1.5 s of game time after its last attack.
    bool IsAttacking() const { return engine::Time::time() - lastAttackTime <= 1.5; }
    /// One behaviour step; here only counted.
    void DoRoleAction() { ++roleActionCount; }
    /// Plays a state on the alive body's animator; here only remembered.
    void PlayAliveBodyState(int stateHash) { lastPlayedState = stateHash; }

    Collector collector;
    engine::Ref<SuspiciousIndicator> suspiciousIndicator;

    // Stand-in controls for tests and the placeholder level.
    bool alive = true;
    double lastAttackTime = -1.0e9;
    int roleActionCount = 0;
    int lastPlayedState = 0;

private:
    Role role = Role::NotSet;
};

/// Stand-in for CharacterAnimatorHashedKey, awaiting its own issue: a stable
/// key per action name.
class CharacterAnimatorHashedKey {
public:
    static int ToAnimatorHashedKey(CharacterAction action) {
        // FNV-1a of the action's name: stable across runs and platforms.
        unsigned hash = 2166136261u;
        for (char c : ToString(action)) {
            hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
        }
        return static_cast<int>(hash);
    }
};
