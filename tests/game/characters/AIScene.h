#pragma once
// Computer characters on a walkable floor (x and z from -10 to 10, walls
// optional) in a small level of their own: the scene is the level the
// characters hear each other in.
#include "CharacterScene.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshBuilder.h"
#include "game/characters/AIMovers.h"
#include "game/characters/AITransitions.h"
#include "game/characters/MatchContext.h"

#include <string>
#include <utility>

class AIScene : public CharacterScene, public MatchLevel {
protected:
    struct Wall {
        engine::Vector3 center, size;
    };

    AIScene() {
        BuildFloor({});
        world.Service<MatchContext>().levelInPlay = [this]() -> MatchLevel* { return this; };
    }

    /// The walkable floor with solid walls standing on it.
    void BuildFloor(std::initializer_list<Wall> walls) {
        engine::NavMeshGeometry geometry;
        geometry.AddBox({0, -0.5f, 0}, {20, 1, 20});
        for (const Wall& w : walls) {
            geometry.AddBox(w.center, w.size);
        }
        std::string error;
        engine::NavMesh::SetActive(engine::NavMeshBuilder::Build(geometry, {}, &error));
        ASSERT_TRUE(error.empty()) << error;
    }

    /// A computer character of the level with its own speed and hearing radius.
    Character* Add(Role role, float x, float z, float hearing = 5.0f, float speed = 7.0f) {
        Character* c = Make(role, x, z);
        c->SetCharacterProperty(CharacterProperty(c->fieldOfViewParameter, speed, hearing, role));
        characters.emplace_back(c);
        (HasFlag(role, Role::Seeker) ? seekers : hiders).emplace_back(c);
        return c;
    }

    /// One behaviour step of the character (no view cone, no world time).
    static void Step(Character* c) { c->Mover()->Move(); }
    /// `frames` frames of 0.02 s, each followed by every character's act.
    void Play(int frames) {
        for (int i = 0; i < frames; ++i) {
            world.Step(0.02f);
            for (const engine::Ref<Character>& c : characters) {
                if (c) {
                    c->DoRoleAction();
                }
            }
        }
    }

    template <class T>
    static bool Is(Character* c) {
        return dynamic_cast<T*>(c->Mover()->Current()) != nullptr;
    }
    template <class T>
    static T* Behaviour(Character* c) {
        for (const auto& b : c->Mover()->Behaviours()) {
            if (auto* found = dynamic_cast<T*>(b.get())) {
                return found;
            }
        }
        return nullptr;
    }
    static void Place(Character* c, float x, float z) { c->SetPosition({x, 0.5f, z}); }
    static float Flat(engine::Vector3 a, engine::Vector3 b) {
        a.y = b.y = 0.0f;
        return engine::Vector3::Distance(a, b);
    }

    // The level, as the characters see it.
    float MapSize() const override { return 10.0f; }
    const std::vector<engine::Ref<Character>>& Characters() const override { return characters; }
    const std::vector<engine::Ref<Character>>& Hiders() const override { return hiders; }
    const std::vector<engine::Ref<Character>>& Seekers() const override { return seekers; }
    float TimeToPlay() const override { return 30.0f; }

    std::vector<engine::Ref<Character>> characters, hiders, seekers;
};
