#pragma once
// The pickup kinds a level may place, by the name its file uses, with what
// each grants, its model, its collect sound and effect. BuildCollectible makes
// a present pickup of a kind: an object holding the Collectible, its model a
// child named "Model".
#include "engine/core/Transform.h"
#include "game/art/Art.h"
#include "game/collectibles/Collectible.h"
#include "game/collectibles/CollectibleParameter.h"

#include <string>
#include <string_view>
#include <vector>

struct CollectibleKind {
    std::string name;
    CollectibleParameter parameter;
    Art::PickupKind art;
    std::string collectSFX;
    std::string collectFX;
};

/// Every kind, in a fixed order.
const std::vector<CollectibleKind>& CollectibleKinds();
/// The kind of this name; none when there is no such kind.
const CollectibleKind* FindCollectibleKind(std::string_view name);
/// A pickup of the named kind under `parent`, shown; none (with an error in
/// the log naming the kind) when there is no such kind.
Collectible* BuildCollectible(std::string_view kindName, engine::Transform* parent = nullptr);

/// Adds the pickup component of a kind that needs more than a plain
/// Collectible (a pickup that moves) to the object its model was built on.
using CollectibleComponentMaker = Collectible* (*)(engine::GameObject* object);
/// From now on BuildCollectible gives pickups of the named kind the component
/// `maker` adds (null: a plain Collectible again). Kept for the whole run.
void SetCollectibleComponentMaker(std::string_view kindName, CollectibleComponentMaker maker);
