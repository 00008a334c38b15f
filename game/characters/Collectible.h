#pragma once
// Stand-in for Collectible, awaiting its own issue: a pickup the game states
// update each step while it is alive.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class Collectible : public engine::Component {
public:
    bool IsAlive() const { return gameObject()->activeInHierarchy() && alive; }
    /// One step of the pickup; here only counted.
    void OnUpdate() { ++updateCount; }

    bool alive = true;
    int updateCount = 0;
};
