#pragma once
// Idle pickups by pickup parameter, handed out again so levels never destroy
// them. Parameters compare by value, so equal kinds share one stack. New
// pickups are made from the first of the game manager's pickup templates
// whose parameter equals the one asked for, in the pool's home scene. A
// template's parameter is learnt from its first copy (kept idle for its own
// kind), so later searches make no copies of other kinds.
#include "engine/core/Object.h"
#include "game/collectibles/Collectible.h"
#include "game/collectibles/CollectibleParameter.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
class Transform;
}

class CollectibleContainer {
public:
    /// `templates`: the game manager's pickup template paths; `home`: the
    /// object new pickups are made under (none: the active scene).
    explicit CollectibleContainer(std::vector<std::string> templates = {}, engine::Transform* home = nullptr)
        : templates(std::move(templates)), home(home) {}

    /// An idle pickup of this parameter, or a new one; its active state set to
    /// `isActive`. None (and an error in the log) when no template has this
    /// parameter: the level goes on without that pickup.
    Collectible* GetCollectible(const CollectibleParameter& parameter, bool isActive);
    /// A new inactive pickup from the first template whose parameter equals
    /// `parameter`; none with "Collectible prefab not found!" in the log.
    Collectible* SpawnCollectible(const CollectibleParameter& parameter);
    /// Deactivates it and keeps it for its parameter; nothing for none.
    void ReturnCollectible(Collectible* collectible);

    size_t IdleCount(const CollectibleParameter& parameter) const;

private:
    std::vector<std::string> templates;
    engine::Transform* home;
    std::unordered_map<CollectibleParameter, std::vector<engine::Ref<Collectible>>, CollectibleParameterHash>
        availableCollectible;
    /// The parameter of each template path a copy was made from.
    std::unordered_map<std::string, CollectibleParameter> templateParameters;
};
