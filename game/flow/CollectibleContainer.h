#pragma once
// Stand-in for CollectibleContainer, awaiting its own issue: holds returned pickups.
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/collectibles/Collectible.h"

#include <vector>

class CollectibleContainer {
public:
    void ReturnCollectible(Collectible* collectible) {
        if (collectible) {
            collectible->gameObject()->SetActive(false);
            idle.emplace_back(collectible);
        }
    }

private:
    std::vector<engine::Ref<Collectible>> idle;
};
