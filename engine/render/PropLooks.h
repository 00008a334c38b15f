#pragma once
// How a level prop's shape and style become a mesh and a material look:
// shared unit meshes scaled by the prop's size (rounded boxes and capsules
// are cached per size so their rounding stays round), and a procedural
// texture per style ("floor" tiles, "wall", "hedge", "crate", "tree",
// "puddle", "hole", "lightshaft" …). Unknown styles draw as plain shapes.
// A look is worked out once per distinct prop description and kept; each
// prop remembers where its look is, so a frame finds it without a look-up.
#include "engine/level/LevelProp.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <tuple>

namespace engine {

struct PropLook {
    MeshPtr mesh;
    Vector3 meshScale{1, 1, 1}; // applied to the prop's transform
    TexturePtr texture;
    Vector2 uvScale{1, 1};
    RenderQueue queue = RenderQueue::Opaque;
    bool unlit = false;
    bool additive = false;
    bool doubleSided = false;
    float shadowRadius = 0.0f; // blob shadow under it, 0 = none
    float alpha = 1.0f;
};

class PropLooks {
public:
    /// The look of one prop; the reference stays valid as long as this table. A prop
    /// whose shape, size, style or flags changed gets its look worked out again.
    const PropLook& For(const LevelProp& prop);
    /// The texture of a style, made on first use; nullptr for styles drawn plain.
    TexturePtr StyleTexture(const std::string& style);

private:
    struct Entry {
        PropLook look;
        PropShape shape = PropShape::Box;
        Vector3 size;
        std::string style;
        bool transparent = false;
        bool castsShadow = false;
        bool Matches(const LevelProp& prop) const;
    };
    using EntryKey = std::tuple<int, float, float, float, std::string, bool, bool>;
    PropLook Resolve(const LevelProp& prop);
    MeshPtr UnitMesh(PropShape shape);
    MeshPtr SizedMesh(PropShape shape, Vector3 size);
    MeshPtr OpenTube();
    MeshPtr tube;
    std::map<int, MeshPtr> unitMeshes;
    std::map<std::tuple<int, int, int, int>, MeshPtr> sizedMeshes;
    std::map<std::string, TexturePtr> textures;
    std::deque<Entry> entries; // stable addresses: draw items point into them
    std::map<EntryKey, uint32_t> entryIndex;
};

} // namespace engine
