#pragma once
// How a map feature of a level scene reaches the characters of its level:
// through the level manager of its own scene (a level scene holds one, and
// only one level scene is loaded at a time). The manager is looked up once
// and kept until it goes.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "game/characters/Character.h"

#include <vector>

class LevelManager;

namespace engine {
class LevelProp;
}

class MapLevel {
public:
    /// The level manager of the scene `feature` is in, else any level manager
    /// of the world; none when there is none. Kept in `cache`.
    static LevelManager* Find(const engine::Component& feature, engine::Ref<LevelManager>& cache);
    /// The characters of the level `feature` belongs to, or none (no level manager).
    static const std::vector<engine::Ref<Character>>* Characters(const engine::Component& feature,
                                                                 engine::Ref<LevelManager>& cache);
    /// `point` lies over the world-space box of `area`, whatever its height (a
    /// horizontal test: the point is taken to the area's own plane). False
    /// without an area. The area's rotation is not applied (map features lie flat).
    static bool IsOver(const engine::LevelProp* area, engine::Vector3 point);
};
