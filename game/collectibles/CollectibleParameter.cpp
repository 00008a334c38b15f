/*
 * Gives resources and pickup kinds the equality and hashes that let them serve as keys in hashed
 * containers. Each hash reads only fields that the matching equality compares, so equal values
 * hash alike; a field added to one must be considered for the other.
 */
#include "game/collectibles/CollectibleParameter.h"

#include <algorithm>
#include <functional>

namespace {
void Combine(size_t& seed, size_t value) {
    // Mixing depends on order, which suits the resource list: its vector equality also tells A, B
    // from B, A.
    seed ^= value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2);
}
size_t HashFloat(float f) {
    return std::hash<float>{}(f); // equal floats (0 and -0 too) hash alike
}
} // namespace

size_t CollectibleResourceHash::operator()(const CollectibleResource& r) const {
    size_t seed = std::hash<int>{}(static_cast<int>(r.collectibleType));
    Combine(seed, HashFloat(r.amount));
    Combine(seed, HashFloat(r.effectiveTime));
    Combine(seed, std::hash<int>{}(r.maxStack));
    return seed;
}

bool CollectibleParameter::IsKeyCollectible() const {
    return std::any_of(
        containedResourses.begin(), containedResourses.end(),
        [](const CollectibleResource& r) { return r.collectibleType == CollectibleType::Key; });
}

bool CollectibleParameter::operator==(const CollectibleParameter& o) const {
    return delayFirstSpawnTime == o.delayFirstSpawnTime && canRespawn == o.canRespawn &&
           respawnTime == o.respawnTime && containedResourses == o.containedResourses;
}

// Leaves out isOnlyPlayer as operator== does; hashing it would give equal kinds different hashes.
size_t CollectibleParameterHash::operator()(const CollectibleParameter& p) const {
    size_t seed = HashFloat(p.delayFirstSpawnTime);
    Combine(seed, p.containedResourses.size());
    Combine(seed, std::hash<bool>{}(p.canRespawn));
    Combine(seed, HashFloat(p.respawnTime));
    for (const CollectibleResource& r : p.containedResourses) {
        Combine(seed, CollectibleResourceHash{}(r));
    }
    return seed;
}
