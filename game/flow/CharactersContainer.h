#pragma once
// Stand-in for CharactersContainer, awaiting its own issue: idle characters by
// role; a missing one is made as a new object with a Character.
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/characters/Character.h"

#include <map>
#include <string>
#include <vector>

class CharactersContainer {
public:
    /// `characterPrefab`: template path of every character (may be empty here).
    explicit CharactersContainer(std::string characterPrefab) : prefab(std::move(characterPrefab)) {}

    Character* GetCharacter(Role role, bool isActive) {
        auto& stack = availableCharacters[role];
        while (!stack.empty()) {
            Character* c = stack.back().get();
            stack.pop_back();
            if (c) {
                return c;
            }
        }
        return SpawnCharacter(role);
    }
    Character* SpawnCharacter(Role role) {
        engine::GameObject* g =
            engine::GameObject::Create("Character", static_cast<engine::Scene*>(nullptr), false);
        auto* c = g->AddComponent<Character>();
        c->SetRole(role);
        return c;
    }
    void ReturnCharacter(Character* character) {
        if (!character) {
            return;
        }
        character->gameObject()->SetActive(false);
        availableCharacters[character->GetRole()].push_back(character);
    }
    const std::string& Prefab() const { return prefab; }

private:
    std::string prefab;
    std::map<Role, std::vector<engine::Ref<Character>>> availableCharacters;
};
