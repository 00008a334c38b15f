#pragma once
// Idle characters by role, handed out again so levels never destroy them. A
// character returned goes on the stack of its role value (flags included, so
// the player's character is reused only for the same player role); stacks hand
// out the most recently returned first. New characters are made from the
// template when one is registered under the template path, otherwise built in
// code in the pool's home scene (the boot scene), where they stay while idle.
#include "engine/core/Object.h"
#include "game/characters/Character.h"
#include "game/flow/Role.h"

#include <map>
#include <string>
#include <vector>

namespace engine {
class Scene;
}

class CharactersContainer {
public:
    /// `characterPrefab`: the template every character is made from (element 0
    /// of the game manager's character templates); `home`: where new ones live.
    explicit CharactersContainer(std::string characterPrefab, engine::Scene* home = nullptr)
        : prefab(std::move(characterPrefab)), home(home) {}

    /// The last idle character returned with this role value, still inactive
    /// (the level activates it when it places it); a new one when none is idle.
    Character* GetCharacter(Role role, bool isActive);
    /// A new inactive character from the template, given `role`.
    Character* SpawnCharacter(Role role);
    /// Deactivates it and keeps it for its role value; nothing for none.
    void ReturnCharacter(Character* character);

    const std::string& Prefab() const { return prefab; }
    /// Idle characters kept for a role value (destroyed ones included until handed out).
    size_t IdleCount(Role role) const;

private:
    std::string prefab;
    engine::Scene* home;
    std::map<Role, std::vector<engine::Ref<Character>>> availableCharacters;
};
