#pragma once
// The level's nearest-pickup search: the present pickup nearest a position,
// the first in the level's order on equal distances.
#include "engine/core/Object.h"
#include "engine/math/Vector.h"

#include <vector>

class Collectible;

Collectible* FindNearestCollectible(const std::vector<engine::Ref<Collectible>>& collectibles,
                                    engine::Vector3 position);
