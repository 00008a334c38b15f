#pragma once
// What a collector needs of the character that owns it: where it stands, how
// far it reaches, whether it is the player, the instant effect of a resource,
// and the parts of its look that invisibility swaps.
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

#include <vector>

struct CollectibleResource;

/// The renderers and objects invisibility changes, and the outline looks it
/// shows. For the player the body gets `bodyOutline` (so its owner still sees
/// it); a computer-controlled body gets no material at all.
struct InvisibilityLook {
    engine::Ref<engine::MeshRenderer> body;
    /// None when the character wears no hat.
    engine::Ref<engine::MeshRenderer> hat;
    engine::Ref<engine::GameObject> tongue;
    engine::Ref<engine::GameObject> shadow;
    std::vector<engine::MaterialPtr> bodyOutline;
    std::vector<engine::MaterialPtr> hatOutline;
};

class CollectorOwner {
public:
    virtual ~CollectorOwner() = default;
    virtual engine::Vector3 CollectorPosition() const = 0;
    /// The capsule radius; a pickup up to this + 1 away is in reach.
    virtual float CollectorRadius() const = 0;
    virtual bool IsPlayer() const = 0;
    /// The instant effect of a resource with effective time -2 (gold and keys for the player).
    virtual void InstantUseResource(const CollectibleResource& resource) = 0;
    virtual InvisibilityLook CollectorLook() const { return {}; }
};
