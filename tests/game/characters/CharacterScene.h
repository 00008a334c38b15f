#pragma once
// A world with characters standing on a floor, for the character tests.
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics.h"
#include "game/characters/Character.h"

#include <gtest/gtest.h>
#include <vector>

class CharacterScene : public ::testing::Test {
protected:
    CharacterScene() {
        Box({0, -0.5f, 0}, {400, 1, 400}); // floor, top at y = 0
        token = Character::OnDie.Subscribe([this](Character* c) { died.push_back(c); });
    }
    ~CharacterScene() override { Character::OnDie.Unsubscribe(token); }

    /// A character standing at (x, z), facing `yaw` degrees about the vertical (0 = +Z).
    Character* Make(Role role, float x, float z, float yaw = 0.0f) {
        engine::GameObject* go = engine::GameObject::Create("Character");
        go->transform()->SetPosition({x, 0.5f, z});
        go->transform()->SetEulerAngles({0, yaw, 0});
        auto* c = go->AddComponent<Character>();
        c->SetRole(role);
        c->Renew(true);
        return c;
    }
    engine::BoxCollider* Box(engine::Vector3 center, engine::Vector3 size) {
        engine::GameObject* go = engine::GameObject::Create("Box");
        go->layer = engine::Layers::Level;
        go->transform()->SetPosition(center);
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->size = size;
        return box;
    }

    engine::World world;
    std::vector<Character*> died;

private:
    engine::Event<Character*>::Token token{};
};
