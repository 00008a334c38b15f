#pragma once
// A small field for pickup tests: a world whose game time the test sets, a
// character stand-in that owns a collector, and pickups in the level's order.
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/time/TimeContext.h"
#include "game/collectibles/Collectible.h"
#include "game/collectibles/Collector.h"
#include "game/collectibles/CollectorOwner.h"
#include "game/collectibles/NearestCollectible.h"

#include <vector>

struct TestCharacter : CollectorOwner {
    engine::Vector3 position{};
    float radius = 0.5f;
    bool player = false;
    InvisibilityLook look;
    std::vector<CollectibleResource> instantUsed;
    Collector collector{this};

    engine::Vector3 CollectorPosition() const override { return position; }
    float CollectorRadius() const override { return radius; }
    bool IsPlayer() const override { return player; }
    void InstantUseResource(const CollectibleResource& r) override { instantUsed.push_back(r); }
    InvisibilityLook CollectorLook() const override { return look; }
};

inline CollectibleResource Resource(CollectibleType type, float amount, float time = -1.0f,
                                    int maxStack = -1) {
    return {type, amount, time, maxStack};
}

inline CollectibleParameter Kind(std::vector<CollectibleResource> resources, bool canRespawn = false,
                                 float respawnTime = 5.0f, bool onlyPlayer = false) {
    CollectibleParameter p;
    p.containedResourses = std::move(resources);
    p.canRespawn = canRespawn;
    p.respawnTime = respawnTime;
    p.isOnlyPlayer = onlyPlayer;
    return p;
}

struct CollectiblesField {
    engine::World world;
    std::vector<engine::Ref<Collectible>> pickups;
    engine::GameObject* level = engine::GameObject::Create("Level");

    CollectiblesField() {
        Collector::SetNearestCollectibleFinder(
            level, [this](engine::Vector3 p) { return FindNearestCollectible(pickups, p); });
    }
    ~CollectiblesField() { Collector::ClearNearestCollectibleFinder(level); }
    CollectiblesField(const CollectiblesField&) = delete;
    CollectiblesField& operator=(const CollectiblesField&) = delete;

    /// A present pickup of this kind at this position, last in the level's order.
    Collectible* Add(const CollectibleParameter& kind, engine::Vector3 at) {
        auto* c = engine::GameObject::Create("Pickup")->AddComponent<Collectible>();
        c->parameter = kind;
        c->model = engine::GameObject::Create("Model", c->transform());
        c->transform()->SetPosition(at);
        c->Respawn();
        pickups.emplace_back(c);
        return c;
    }

    /// Game time jumps to `t` and the frame's delayed calls run.
    void At(double t) {
        engine::TimeContext::Current().clock.time = t;
        world.Step(0.0f);
    }
};
