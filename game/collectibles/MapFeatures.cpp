/*
 * Sets up a world's map features in one call: which components a pickup object of each kind
 * receives, how the footprint and sparkle templates are built, and what happens when a collect
 * effect is requested. The helpers above Install are handed over as callbacks. The collect event
 * carries a template path and a pose, and its handler only passes them on to the effect pool.
 */
#include "game/collectibles/MapFeatures.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/art/Art.h"
#include "game/collectibles/CollectibleKinds.h"
#include "game/collectibles/PanicCollectible.h"
#include "game/collectibles/SceneEffects.h"
#include "game/flow/SimplePool.h"

namespace {

struct Installed {
    bool done = false;
};

// An object with no child named Model simply gets no spinner; it still becomes a pickup.
void AddSpin(engine::GameObject* object) {
    if (engine::Transform* model = object->transform()->Find("Model")) {
        model->gameObject()->AddComponent<Spinner>();
    }
}

Collectible* SpinningPickup(engine::GameObject* object) {
    AddSpin(object);
    return object->AddComponent<Collectible>();
}

// AddTo puts a Character on the object before the pickup component, because the pickup's Awake
// needs that body to build its movement graph.
Collectible* RunningPickup(engine::GameObject* object) {
    AddSpin(object);
    return PanicCollectible::AddTo(object);
}

engine::GameObject* BuildCollectEffect() {
    engine::GameObject* fx = Art::BuildSmokePuff();
    fx->SetActive(false); // set up before its first enabling, which schedules its return
    fx->SetName("CollectFx");
    fx->transform()->SetLocalScale({0.9f, 0.5f, 0.9f});
    if (auto* r = fx->GetComponent<engine::MeshRenderer>()) {
        if (engine::Material* m = r->InstanceMaterial(0)) {
            m->color = {1.0f, 0.9f, 0.35f, 0.8f};
            m->additive = true;
        }
    }
    auto* spin = fx->AddComponent<Spinner>();
    spin->rotationSpeed = {0, 540, 0};
    fx->AddComponent<AutoDestructor>()->timeDestroy = MapFeatures::CollectEffectTime;
    return fx;
}

} // namespace

void MapFeatures::Install(engine::World& world) {
    // The flag is held by the world rather than in a static, so a new world starts with it false
    // and runs the whole setup again.
    Installed& installed = world.Service<Installed>();
    if (installed.done) {
        return;
    }
    installed.done = true;
    for (const CollectibleKind& kind : CollectibleKinds()) {
        SetCollectibleComponentMaker(kind.name, kind.name == "Panic" ? &RunningPickup : &SpinningPickup);
    }
    // A template already registered under this name is kept, so one supplied before Install takes
    // precedence.
    if (!world.HasTemplate(FootprintTemplate)) {
        world.RegisterTemplate(FootprintTemplate, [] { return Art::BuildFootprint(); });
    }
    if (!world.HasTemplate(CollectEffectTemplate)) {
        world.RegisterTemplate(CollectEffectTemplate, [] { return BuildCollectEffect(); });
    }
    // Owned by no object: the subscription ends with the world.
    Collectible::OnSpawnCollectEffect.Subscribe(
        [](const std::string& path, engine::Vector3 at, engine::Quaternion rotation) {
            SimplePool::Spawn(path, at, rotation, true);
        });
}
