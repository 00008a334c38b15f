#pragma once
// What the map features need of a world, made once per world: the footprint
// and collect-effect templates of the effect pool, the collect effect spawned
// where a pickup is taken, and the pickup components of the kinds that do
// more than sit (the running rainbow; every pickup model spins).
namespace engine {
class World;
}

class MapFeatures {
public:
    /// Effect-pool template of one wet footprint.
    static constexpr const char* FootprintTemplate = "Fx/Footprint";
    /// Effect-pool template of the sparkle left where a pickup is taken.
    static constexpr const char* CollectEffectTemplate = "Fx/Collect";
    /// Seconds the collect sparkle shows before it goes back to the pool.
    static constexpr float CollectEffectTime = 0.8f;

    /// Idempotent; later calls in the same world do nothing.
    static void Install(engine::World& world);
};
