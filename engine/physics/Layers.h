#pragma once
// Collision layers: a game object's `layer` (0..31) names one bit of a layer
// mask. Ray casts take a mask of the layers they may hit.

namespace engine {

struct Layers {
    static constexpr int Default = 0;
    static constexpr int TransparentFX = 1;
    /// Objects on this layer are skipped by ray casts with the default mask.
    static constexpr int IgnoreRaycast = 2;
    static constexpr int Water = 4;
    static constexpr int UI = 5;
    static constexpr int Character = 8;
    static constexpr int Level = 9;
    static constexpr int Pickup = 10;

    /// The mask holding only `layer`; 0 for a layer outside 0..31.
    static constexpr int Mask(int layer) {
        return layer >= 0 && layer < 32 ? static_cast<int>(1u << layer) : 0;
    }
    static constexpr int AllLayers = ~0;
};

} // namespace engine
