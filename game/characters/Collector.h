#pragma once
// Stand-in for Collector, awaiting its own issue: a character's resource
// totals by kind, which the end of a level reads.
#include "game/characters/CollectibleType.h"

#include <map>

class Collector {
public:
    float GetResource(CollectibleType type) const {
        auto it = resources.find(type);
        return it == resources.end() ? 0.0f : it->second;
    }
    void AddResource(CollectibleType type, float amount) { resources[type] += amount; }
    void Clear() { resources.clear(); }

private:
    std::map<CollectibleType, float> resources;
};
