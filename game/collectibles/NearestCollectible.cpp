/*
 * Scans the list once, skipping references that are gone and pickups that are not alive, and
 * returns the closest one left, or null if none is.
 */
#include "game/collectibles/NearestCollectible.h"

#include "engine/core/Transform.h"
#include "game/collectibles/Collectible.h"

Collectible* FindNearestCollectible(const std::vector<engine::Ref<Collectible>>& collectibles,
                                    engine::Vector3 position) {
    Collectible* nearest = nullptr;
    // Not a starting limit: the null test below admits the first candidate whatever its distance.
    float best = 0.0f;
    for (const engine::Ref<Collectible>& ref : collectibles) {
        Collectible* c = ref.get();
        if (!c || !c->IsAlive()) {
            continue;
        }
        const float d = engine::Vector3::Distance(c->transform()->position(), position);
        if (!nearest || d < best) { // strictly nearer: ties keep the earlier one
            nearest = c;
            best = d;
        }
    }
    return nearest;
}
