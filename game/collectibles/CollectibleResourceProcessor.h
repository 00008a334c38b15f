#pragma once
// One collected instance of a resource, with the game time it was taken.
// Invisibility has its own processor, which swaps the character's look at
// once and gives it back when its time is up (only the newest instance of a
// stack does, with the look from before the first one).
#include "engine/render/Material.h"
#include "game/collectibles/CollectibleParameter.h"

#include <memory>
#include <vector>

class Collector;

class CollectibleResourceProcessor {
public:
    CollectibleResourceProcessor(const CollectibleResource& resource, Collector& collector);
    virtual ~CollectibleResourceProcessor() = default;

    Collector& GetCollector() const { return collector; }
    const CollectibleResource& Resource() const { return resource; }
    float TimeCollected() const { return timeCollected; }
    /// The resource while this instance counts; none once its effective time has passed.
    const CollectibleResource* GetResource() const;
    /// A plain instance used again for a new pickup of `value`, taken now.
    void Restart(const CollectibleResource& value);

private:
    Collector& collector;
    CollectibleResource resource;
    float timeCollected;
};

class InvisibleResourceProcessor : public CollectibleResourceProcessor {
public:
    InvisibleResourceProcessor(const CollectibleResource& resource, Collector& collector);

    bool CanTurnVisible() const { return *canTurnVisible; }
    void TurnInvisible();
    /// After `time` seconds of game time, restores the look unless a newer instance took over.
    void DelayedTurnVisible(float time);

private:
    std::vector<engine::MaterialPtr> originalHatMaterials;
    std::vector<engine::MaterialPtr> originalBodyMaterials;
    // Shared with the pending restore, which may outlive this instance.
    std::shared_ptr<bool> canTurnVisible = std::make_shared<bool>(true);
};

class CollectibleResourceProcessorFactory {
public:
    static std::unique_ptr<CollectibleResourceProcessor> GetProcessor(const CollectibleResource& resource,
                                                                      Collector& collector);
    /// Whether an instance for this resource is a plain one, which a collector may keep and restart.
    static bool IsReusable(const CollectibleResource& resource) {
        return resource.collectibleType != CollectibleType::Invisible;
    }
};
