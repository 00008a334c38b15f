/*
 * Gives map features access to their level and tests whether a point lies over a flat area.
 * Characters goes through Find, and both rely on the caller's LevelLink, which holds the manager
 * once found and the earliest time for another search after a failure.
 */
#include "game/collectibles/MapLevel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/level/LevelProp.h"
#include "engine/time/Time.h"
#include "game/flow/LevelManager.h"

#include <cmath>

LevelManager* MapLevel::Find(const engine::Component& feature, LevelLink& link) {
    if (LevelManager* level = link.level.get()) {
        return level;
    }
    const float now = engine::Time::time();
    if (now < link.retryAt) {
        return nullptr;
    }
    // The level's own manager, else (objects made outside a level scene) any.
    if (engine::Scene* scene = feature.gameObject()->scene()) {
        for (engine::GameObject* root : scene->GetRootGameObjects()) {
            if (auto* level = root->GetComponent<LevelManager>()) {
                link.level = level;
                return level;
            }
        }
    }
    link.level = engine::FindObjectOfType<LevelManager>();
    if (!link.level) {
        // A failed search at time 12.0 makes calls return null until 13.0, sparing a world-wide
        // search on every step. The initial -1 lets the first call search at once.
        link.retryAt = now + 1.0f;
    }
    return link.level.get();
}

const std::vector<engine::Ref<Character>>* MapLevel::Characters(const engine::Component& feature,
                                                                LevelLink& link) {
    const LevelManager* level = Find(feature, link);
    // Points into the manager's own list, so use it right away and do not store it.
    return level ? &level->Characters() : nullptr;
}

bool MapLevel::IsOver(const engine::LevelProp* area, engine::Vector3 point) {
    if (!area) {
        return false;
    }
    const engine::Transform* t = area->transform();
    const engine::Vector3 c = t->position();
    const engine::Vector3 s = t->lossyScale();
    // The absolute value keeps the half extent positive under a mirrored scale: size 4 with scale
    // -2 gives 4. Without it the range would be inverted and contain nothing.
    const float hx = std::abs(area->size.x * s.x) * 0.5f;
    const float hz = std::abs(area->size.z * s.z) * 0.5f;
    return point.x >= c.x - hx && point.x <= c.x + hx && point.z >= c.z - hz && point.z <= c.z + hz;
}
