/*
 * Pools characters in one stack per role value. GetCharacter pops the newest one still alive and
 * falls back to SpawnCharacter; ReturnCharacter switches a character off and pushes it back, so
 * its next user has to activate it.
 */
#include "game/flow/CharactersContainer.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

Character* CharactersContainer::GetCharacter(Role role, bool /*isActive*/) {
    auto& stack = availableCharacters[role];
    while (!stack.empty()) {
        Character* c = stack.back().get();
        stack.pop_back();
        if (c) {
            return c; // a character destroyed by something else is skipped
        }
    }
    return SpawnCharacter(role);
}

Character* CharactersContainer::SpawnCharacter(Role role) {
    engine::World& world = engine::World::Current();
    engine::GameObject* g = nullptr;
    if (!prefab.empty() && world.HasTemplate(prefab)) {
        g = world.Instantiate(prefab);
    }
    // Covers both a missing template and an Instantiate that gave nothing.
    if (!g) {
        // No template registered: the character builds its own look when it first wakes.
        g = engine::GameObject::Create(prefab.empty() ? "Character" : prefab, home, false);
    }
    g->SetActive(false);
    auto* c = g->GetComponent<Character>();
    if (!c) {
        c = g->AddComponent<Character>();
    }
    c->SetRole(role);
    return c;
}

void CharactersContainer::ReturnCharacter(Character* character) {
    if (!character) {
        return;
    }
    character->gameObject()->SetActive(false);
    // Filed under the role it holds now. Return it once per handout: a second return would stack
    // it twice, and two callers could get the same character.
    availableCharacters[character->GetRole()].emplace_back(character);
}

size_t CharactersContainer::IdleCount(Role role) const {
    auto it = availableCharacters.find(role);
    return it == availableCharacters.end() ? 0 : it->second.size();
}
