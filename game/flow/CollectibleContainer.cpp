/*
 * Pools pickups in one stack per parameter. GetCollectible takes the newest idle pickup still
 * alive or has SpawnCollectible search the templates in order; ReturnCollectible switches one off
 * and stacks it under its current parameter. Searches feed the same stacks, since they may copy
 * other kinds on the way.
 */
#include "game/flow/CollectibleContainer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

Collectible* CollectibleContainer::GetCollectible(const CollectibleParameter& parameter, bool isActive) {
    Collectible* c = nullptr;
    if (auto it = availableCollectible.find(parameter); it != availableCollectible.end()) {
        auto& stack = it->second;
        while (!c && !stack.empty()) {
            c = stack.back().get(); // a pickup destroyed by something else is skipped
            stack.pop_back();
        }
    }
    if (!c) {
        c = SpawnCollectible(parameter);
    }
    // The search may have found no template; reused and new pickups alike get their active state
    // here.
    if (c) {
        c->gameObject()->SetActive(isActive);
    }
    return c;
}

Collectible* CollectibleContainer::SpawnCollectible(const CollectibleParameter& parameter) {
    engine::World& world = engine::World::Current();
    // With unlearnt templates A, B and C and a request matching only C, the first search copies
    // all three and leaves two idle; the next copies only C.
    for (const std::string& path : templates) {
        if (!world.HasTemplate(path)) {
            continue;
        }
        if (auto known = templateParameters.find(path);
            known != templateParameters.end() && !(known->second == parameter)) {
            continue;
        }
        engine::GameObject* g = world.Instantiate(path, home);
        Collectible* c = g ? g->GetComponent<Collectible>() : nullptr;
        if (!c) {
            // A copy without a Collectible cannot be pooled, so it is destroyed at once.
            if (g) {
                engine::Object::DestroyImmediate(g);
            }
            continue;
        }
        g->SetActive(false);
        templateParameters.insert_or_assign(path, c->Parameter());
        if (c->Parameter() == parameter) {
            return c;
        }
        // Not this kind: keep it idle for its own kind rather than waste it.
        availableCollectible[c->Parameter()].emplace_back(c);
    }
    engine::Log::Error("Collectible prefab not found!");
    return nullptr;
}

void CollectibleContainer::ReturnCollectible(Collectible* collectible) {
    if (!collectible) {
        return;
    }
    collectible->gameObject()->SetActive(false);
    availableCollectible[collectible->Parameter()].emplace_back(collectible);
}

size_t CollectibleContainer::IdleCount(const CollectibleParameter& parameter) const {
    auto it = availableCollectible.find(parameter);
    // Counts references, so a pickup destroyed while idle is included until it is popped.
    return it == availableCollectible.end() ? 0 : it->second.size();
}
