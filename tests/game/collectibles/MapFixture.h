#pragma once
// A small level for the map-feature tests: a world with a level manager, its
// characters standing where a test puts them, puddles and vents made as the
// level build makes them, and a clock stepped in 0.021 s frames (a frame that
// does not divide the features' timings, so no check sits on a float tie).
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/level/LevelProp.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshBuilder.h"
#include "engine/time/Time.h"
#include "game/characters/Character.h"
#include "game/collectibles/MapFeatures.h"
#include "game/collectibles/Puddle.h"
#include "game/collectibles/TeleportationHole.h"
#include "game/flow/LevelManager.h"

#include <gtest/gtest.h>
#include <string>

class MapField : public ::testing::Test {
protected:
    static constexpr float kFrame = 0.021f;

    MapField() {
        MapFeatures::Install(world);
        level = engine::GameObject::Create("LevelManager")->AddComponent<LevelManager>();
    }
    ~MapField() override { engine::NavMesh::SetActive(nullptr); }

    /// A character of the level standing at (x, z), facing `yaw` degrees (0 = +Z).
    Character* Make(Role role, float x, float z, float yaw = 0.0f) {
        engine::GameObject* go = engine::GameObject::Create("Character");
        go->transform()->SetPosition({x, 0.5f, z});
        go->transform()->SetEulerAngles({0, yaw, 0});
        auto* c = go->AddComponent<Character>();
        c->SetRole(role);
        c->Renew(true);
        level->AddCharacter(c);
        return c;
    }

    /// A puddle whose wet area is `sizeX` by `sizeZ` around (x, z) on the floor.
    Puddle* MakePuddle(float x, float z, float sizeX, float sizeZ) {
        engine::GameObject* go = engine::GameObject::Create("Puddle");
        go->transform()->SetPosition({x, 0.01f, z});
        auto* area = go->AddComponent<engine::LevelProp>();
        area->shape = engine::PropShape::Box;
        area->size = {sizeX, 0.02f, sizeZ};
        auto* puddle = go->AddComponent<Puddle>();
        puddle->puddleSprite = area;
        return puddle;
    }

    /// A vent of `size` centred on (x, z) whose arrivals land at (landX, landY, landZ).
    TeleportationHole* MakeHole(float x, float z, float landX, float landZ, float landY = 0.0f,
                                float size = 1.6f) {
        engine::GameObject* go = engine::GameObject::Create("Hole");
        go->transform()->SetPosition({x, 0, z});
        auto* hole = go->AddComponent<TeleportationHole>();
        engine::GameObject* vent = engine::GameObject::Create("Vent", go->transform());
        auto* area = vent->AddComponent<engine::LevelProp>();
        area->shape = engine::PropShape::Disc;
        area->size = {size, 0.03f, size};
        hole->vent = area;
        engine::GameObject* lit = engine::GameObject::Create("Lit", go->transform());
        lit->transform()->SetLocalScale({1, 0, 1});
        hole->lit = lit;
        hole->holeCenter = engine::GameObject::Create("Center", go->transform());
        engine::GameObject* landing = engine::GameObject::Create("Landing", go->transform());
        landing->transform()->SetPosition({landX, landY, landZ});
        hole->positionAfterTeleportation = landing;
        return hole;
    }

    /// A walkable floor of `size` metres square around the origin.
    void Floor(float size) {
        engine::NavMeshGeometry floor;
        floor.AddBox({0, -0.5f, 0}, {size, 1, size});
        std::string error;
        engine::NavMesh::SetActive(engine::NavMeshBuilder::Build(floor, {}, &error));
        ASSERT_TRUE(error.empty()) << error;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            world.Step(kFrame);
        }
    }
    /// Frames until `seconds` more of game time have passed.
    void Run(float seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5f)); }

    static void Place(Character* c, float x, float z) { c->transform()->SetPosition({x, 0.5f, z}); }

    engine::World world;
    LevelManager* level = nullptr;
};
