#pragma once
// A character's collected resources: one stack of instances per distinct
// resource, newest on top. Collect takes the nearest present pickup in reach;
// GetResource sums the instances that still count. A stack expires as a
// whole when its newest instance does (instances of one stack share their
// effective time), so taking the same pickup again adds to the total and
// restarts the common timer. Totals are computed on demand, nothing cached.
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "game/collectibles/CollectibleParameter.h"
#include "game/collectibles/CollectibleResourceProcessor.h"
#include "game/collectibles/CollectibleType.h"

#include <functional>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

class Collectible;
class CollectorOwner;

class Collector {
public:
    using ProcessorStack = std::vector<std::unique_ptr<CollectibleResourceProcessor>>; // top at the back
    /// The present pickup nearest a position in the current level (none: nothing to take).
    using NearestCollectibleFinder = std::function<Collectible*(engine::Vector3)>;

    /// The current level's search, used while `level` exists. A level sets it
    /// when it starts; the next level's setting replaces it.
    static void SetNearestCollectibleFinder(const engine::Object* level, NearestCollectibleFinder finder);
    /// Drops the search when `level` is the one that set it (a level going
    /// after the next one started leaves the new search in place).
    static void ClearNearestCollectibleFinder(const engine::Object* level);

    Collector() = default;
    explicit Collector(CollectorOwner* owner) : owner(owner) {}
    Collector(const Collector&) = delete;
    Collector& operator=(const Collector&) = delete;

    /// The character this collector belongs to; without one it takes nothing.
    void SetOwner(CollectorOwner* value) { owner = value; }
    CollectorOwner* Owner() const { return owner; }
    bool IsPlayer() const;

    /// Takes the nearest present pickup when it is in reach and this character may take it.
    void Collect();
    /// Records one instance of `resource` as taken now (stack limit, instant use).
    void Grant(const CollectibleResource& resource);
    /// The total of every instance of this type that still counts; expired stacks are emptied.
    float GetResource(CollectibleType type);
    /// The stack for an equal resource, made empty when there is none.
    ProcessorStack& GetProcessorStack(const CollectibleResource& resource);
    /// Drops every stack (invisibility already shown restores itself on its own timer).
    void Reset();
    /// Makes room, before play, for taking these resources: a stack for each
    /// and spare instances for the plain ones, so the first pickup of a kind
    /// allocates nothing. Changes no total.
    void Prepare(std::span<const CollectibleResource> resources);

private:
    static Collectible* FindNearest(engine::Vector3 position);

    static inline engine::Ref<const engine::Object> finderLevel;
    static inline NearestCollectibleFinder findNearestCollectible;

    CollectorOwner* owner = nullptr;
    std::unordered_map<CollectibleResource, ProcessorStack, CollectibleResourceHash> collectibles;
    /// Plain instances that ran out, kept to be restarted: a pickup taken in
    /// steady play allocates nothing.
    ProcessorStack spareProcessors;
    void Recycle(std::unique_ptr<CollectibleResourceProcessor> p);
};
