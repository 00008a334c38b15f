#include "game/collectibles/CollectibleKinds.h"

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace {
const std::string coinSound = "PICK_COIN";
const std::string boostSound = "COLLECT_SPEED";
// The effect pool's sparkle where a pickup is taken (made by the map features).
const std::string collectEffect = "Fx/Collect";

struct ComponentMakerEntry {
    std::string kind;
    CollectibleComponentMaker maker;
};

std::vector<ComponentMakerEntry>& ComponentMakers() {
    static std::vector<ComponentMakerEntry> makers;
    return makers;
}

CollectibleComponentMaker FindComponentMaker(std::string_view kindName) {
    for (const ComponentMakerEntry& e : ComponentMakers()) {
        if (e.kind == kindName) {
            return e.maker;
        }
    }
    return nullptr;
}

CollectibleKind Make(std::string name, CollectibleResource resource, bool canRespawn, float respawnTime,
                     bool onlyPlayer, Art::PickupKind art, const std::string& sfx) {
    CollectibleParameter p;
    p.containedResourses = {resource};
    p.canRespawn = canRespawn;
    p.respawnTime = respawnTime;
    p.isOnlyPlayer = onlyPlayer;
    return {std::move(name), std::move(p), art, sfx, collectEffect};
}
} // namespace

const std::vector<CollectibleKind>& CollectibleKinds() {
    // Coins count towards the level's gold, paid with a win. The key goes to
    // the profile at once and only the player may take it, so a computer
    // character cannot take the level's key away. Two speed pickups stack to
    // the over-speed bonus; invisibility and the shorter detection range
    // restart on a second pickup rather than adding up.
    static const std::vector<CollectibleKind> kinds = {
        Make("Gold", {CollectibleType::Gold, 10, -1, -1}, false, 5, false, Art::PickupKind::Coin, coinSound),
        Make("Speed", {CollectibleType::Speed, 4, 5, 2}, true, 10, false, Art::PickupKind::Speed, boostSound),
        Make("Key", {CollectibleType::Key, 1, CollectibleResource::instantUse, 1}, false, 5, true,
             Art::PickupKind::Key, coinSound),
        Make("Invisible", {CollectibleType::Invisible, 1, 6, 1}, true, 15, false, Art::PickupKind::Invisible,
             boostSound),
        Make("ReduceDetectRange", {CollectibleType::ReduceDetectRange, 2, 8, 1}, true, 12, false,
             Art::PickupKind::ReduceDetect, boostSound),
        Make("Panic", {CollectibleType::Gold, 30, -1, -1}, false, 5, false, Art::PickupKind::Rainbow,
             coinSound),
    };
    return kinds;
}

const CollectibleKind* FindCollectibleKind(std::string_view name) {
    for (const CollectibleKind& k : CollectibleKinds()) {
        if (k.name == name) {
            return &k;
        }
    }
    return nullptr;
}

Collectible* BuildCollectible(std::string_view kindName, engine::Transform* parent) {
    const CollectibleKind* kind = FindCollectibleKind(kindName);
    if (!kind) {
        engine::Log::Error(engine::Format("Collectible kind '{0}' does not exist", std::string(kindName)));
        return nullptr;
    }
    engine::GameObject* object = Art::BuildPickup(kind->art, parent);
    object->SetName(kind->name);
    const CollectibleComponentMaker maker = FindComponentMaker(kind->name);
    Collectible* c = maker ? maker(object) : object->AddComponent<Collectible>();
    c->parameter = kind->parameter;
    c->collectSFX = kind->collectSFX;
    c->collectFX = kind->collectFX;
    if (engine::Transform* model = object->transform()->Find("Model")) {
        c->model = model->gameObject();
    }
    return c;
}

void SetCollectibleComponentMaker(std::string_view kindName, CollectibleComponentMaker maker) {
    for (ComponentMakerEntry& e : ComponentMakers()) {
        if (e.kind == kindName) {
            e.maker = maker;
            return;
        }
    }
    ComponentMakers().push_back({std::string(kindName), maker});
}
