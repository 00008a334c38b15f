#pragma once
// A character's speed as its pickups make it: the base speed plus the Speed
// total, and whether the over-speed effect shows (the bonus alone reaches the
// threshold and the character is not invisible; invisibility is only asked
// for then).
#include "game/collectibles/Collector.h"

struct SpeedReading {
    float speed;
    bool overSpeed;
};

inline SpeedReading ReadSpeed(Collector& collector, float baseSpeed, float overSpeedThreshold) {
    const float bonus = collector.GetResource(CollectibleType::Speed);
    const bool overSpeed =
        bonus >= overSpeedThreshold && collector.GetResource(CollectibleType::Invisible) == 0.0f;
    return {baseSpeed + bonus, overSpeed};
}
