#pragma once
// How a map feature of a level scene reaches the characters of its level:
// through the level manager of its own scene (a level scene holds one, and
// only one level scene is loaded at a time). The manager is looked up once
// and kept until it goes; a feature with no level (a level shown without
// play) looks again at most once a second.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "game/characters/Character.h"

#include <vector>

class LevelManager;

namespace engine {
class LevelProp;
}

/// A feature's handle on its level.
struct LevelLink {
    engine::Ref<LevelManager> level;
    /// Game time before which a search that found nothing is not repeated.
    float retryAt = -1.0f;
};

class MapLevel {
public:
    /// The level manager of the scene `feature` is in, else any level manager
    /// of the world; none when there is none. Kept in `link`.
    static LevelManager* Find(const engine::Component& feature, LevelLink& link);
    /// The characters of the level `feature` belongs to, or none (no level manager).
    static const std::vector<engine::Ref<Character>>* Characters(const engine::Component& feature,
                                                                 LevelLink& link);
    /// `point` lies over the world-space box of `area`, whatever its height (a
    /// horizontal test: the point is taken to the area's own plane). False
    /// without an area. The area's rotation is not applied (map features lie flat).
    static bool IsOver(const engine::LevelProp* area, engine::Vector3 point);
};
