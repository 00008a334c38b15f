/*
 * Takes the nearest pickup within reach and keeps what it grants as stacks of timed instances, one
 * stack per distinct resource. Collect asks the level's registered search for a pickup, passes
 * each resource to Grant, and then tells the pickup it was taken. GetResource adds up what still
 * counts and drops what has expired. Plain instances go back to a spare list that Grant draws
 * from, and Prepare fills that list ahead of play.
 */
#include "game/collectibles/Collector.h"

#include "engine/core/Transform.h"
#include "game/collectibles/Collectible.h"
#include "game/collectibles/CollectorOwner.h"

#include <algorithm>

bool Collector::IsPlayer() const {
    return owner && owner->IsPlayer();
}

void Collector::SetNearestCollectibleFinder(const engine::Object* level, NearestCollectibleFinder finder) {
    finderLevel = level;
    findNearestCollectible = level ? std::move(finder) : nullptr;
}

void Collector::ClearNearestCollectibleFinder(const engine::Object* level) {
    // Only the level that registered the search may clear it, so an old level closing late does
    // not remove the search of its successor.
    if (level && finderLevel.get() == level) {
        finderLevel = nullptr;
        findNearestCollectible = nullptr;
    }
}

Collectible* Collector::FindNearest(engine::Vector3 position) {
    // A level that is gone without clearing its search finds nothing.
    return findNearestCollectible && finderLevel.get() ? findNearestCollectible(position) : nullptr;
}

void Collector::Collect() {
    if (!owner) {
        return;
    }
    const engine::Vector3 position = owner->CollectorPosition();
    Collectible* c = FindNearest(position);
    if (!c) {
        return;
    }
    // A player-only pickup nearest a computer character blocks it this time,
    // even when another pickup is within its reach.
    if (c->Parameter().isOnlyPlayer && !owner->IsPlayer()) {
        return;
    }
    // Reach is the owner's radius plus 1, edge included: a radius of 0.5 takes a pickup 1.5 away.
    if (engine::Vector3::Distance(c->transform()->position(), position) > owner->CollectorRadius() + 1.0f) {
        return;
    }
    for (const CollectibleResource& r : c->Parameter().Resources()) {
        Grant(r);
    }
    c->GetCollected(this);
}

void Collector::Grant(const CollectibleResource& resource) {
    // Made first: an invisibility instance reads the stack as it was before it.
    std::unique_ptr<CollectibleResourceProcessor> p;
    if (CollectibleResourceProcessorFactory::IsReusable(resource) && !spareProcessors.empty()) {
        p = std::move(spareProcessors.back());
        spareProcessors.pop_back();
        p->Restart(resource);
    } else {
        p = CollectibleResourceProcessorFactory::GetProcessor(resource, *this);
    }
    ProcessorStack& s = GetProcessorStack(resource);
    // With a limit of 2, a third pickup replaces the second, leaving the first and third. For
    // invisibility the replaced instance is destroyed here, after the new one has copied its saved
    // look.
    if (resource.maxStack >= 0 && !s.empty() && static_cast<int>(s.size()) >= resource.maxStack) {
        Recycle(std::move(s.back())); // the newest is replaced
        s.pop_back();
    }
    // The owner acts on it now, and the instance is still stacked below, so GetResource goes on
    // counting it.
    if (resource.effectiveTime == CollectibleResource::instantUse && owner) {
        owner->InstantUseResource(resource);
    }
    s.push_back(std::move(p));
}

float Collector::GetResource(CollectibleType type) {
    float total = 0.0f;
    for (auto& [resource, stack] : collectibles) {
        if (resource.collectibleType != type) {
            continue;
        }
        // Only the newest instance is tested, and while it counts the whole stack does. Two
        // pickups of amount 4 lasting 5 seconds, taken at 0 and 4, total 8 until 9. After that the
        // older ones have expired too, so the loop empties the stack.
        while (!stack.empty() && !stack.back()->GetResource()) {
            Recycle(std::move(stack.back()));
            stack.pop_back();
        }
        if (!stack.empty()) {
            total += resource.amount * static_cast<float>(stack.size());
        }
    }
    return total;
}

Collector::ProcessorStack& Collector::GetProcessorStack(const CollectibleResource& resource) {
    return collectibles[resource];
}

void Collector::Reset() {
    for (auto& [resource, stack] : collectibles) {
        for (std::unique_ptr<CollectibleResourceProcessor>& p : stack) {
            Recycle(std::move(p));
        }
        stack.clear(); // the empty stacks stay, so the next match's pickups add none
    }
}

void Collector::Recycle(std::unique_ptr<CollectibleResourceProcessor> p) {
    // An invisible instance is not kept; it is destroyed when p goes out of scope.
    if (p && CollectibleResourceProcessorFactory::IsReusable(p->Resource())) {
        spareProcessors.push_back(std::move(p));
    }
}

void Collector::Prepare(std::span<const CollectibleResource> resources) {
    // Room kept per stack: its limit, at most this many (more of one kind at once is rare).
    constexpr size_t kStackRoom = 4;
    collectibles.reserve(collectibles.size() + resources.size());
    size_t plain = 0;
    for (const CollectibleResource& r : resources) {
        const size_t room =
            r.maxStack >= 0 ? std::min(static_cast<size_t>(r.maxStack), kStackRoom) : kStackRoom;
        ProcessorStack& s = collectibles[r];
        s.reserve(std::max(room, s.size()));
        if (CollectibleResourceProcessorFactory::IsReusable(r)) {
            plain += room;
        }
    }
    // Counts plain instances in use as well as spare ones, so calling this again tops up the
    // supply instead of doubling it.
    size_t live = spareProcessors.size();
    for (const auto& [resource, stack] : collectibles) {
        live += CollectibleResourceProcessorFactory::IsReusable(resource) ? stack.size() : 0;
    }
    // Room for every plain instance to come back at once, as happens in Reset.
    spareProcessors.reserve(std::max(plain, live));
    for (const CollectibleResource& r : resources) {
        if (!CollectibleResourceProcessorFactory::IsReusable(r)) {
            continue;
        }
        // The first plain resource fills the whole shortfall, since Restart overwrites the
        // resource anyway. Limits of none, 2 and 1 give 4 + 2 + 1 = 7 instances.
        for (; live < plain; ++live) {
            spareProcessors.push_back(CollectibleResourceProcessorFactory::GetProcessor(r, *this));
        }
    }
}
