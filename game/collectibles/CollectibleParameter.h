#pragma once
// What a pickup kind grants and how it comes back. CollectibleResource is one
// granted resource; CollectibleParameter is a whole kind. Equal resources from
// different pickups stack together in a collector; equal kinds share a pool
// stack (whether only the player may take it is not part of a kind's identity).
#include "game/collectibles/CollectibleType.h"

#include <cstddef>
#include <vector>

struct CollectibleResource {
    /// Effective time meaning "counts for the rest of the level and takes effect at once".
    static constexpr float instantUse = -2.0f;

    CollectibleType collectibleType = CollectibleType::Gold;
    /// Amount per collected instance.
    float amount = 1.0f;
    /// Seconds an instance counts after collection; negative: until the collector is reset.
    float effectiveTime = -1.0f;
    /// Most instances one character holds; negative: no limit.
    int maxStack = -1;

    float Amount() const { return amount; }
    float TimeEffective() const { return effectiveTime; }
    int MaxStack() const { return maxStack; }

    bool operator==(const CollectibleResource& o) const = default;
};

struct CollectibleResourceHash {
    size_t operator()(const CollectibleResource& r) const;
};

struct CollectibleParameter {
    std::vector<CollectibleResource> containedResourses;
    /// When greater than 0, the first showing comes this long after placement.
    float delayFirstSpawnTime = 0.0f;
    bool canRespawn = false;
    /// Seconds from collection to reappearance.
    float respawnTime = 5.0f;
    bool isOnlyPlayer = false;

    const std::vector<CollectibleResource>& Resources() const { return containedResourses; }
    bool IsKeyCollectible() const;

    bool operator==(const CollectibleParameter& o) const;
};

struct CollectibleParameterHash {
    size_t operator()(const CollectibleParameter& p) const;
};
