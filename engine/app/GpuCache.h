#pragma once
// The GPU objects a renderer made for CPU assets (meshes, textures), found by
// the asset's address and held weakly: an entry whose asset is gone is freed
// on a sweep, and an entry found at an address a new asset now uses is freed
// and made again. Entries hold GL names, so only the renderer that owns the
// context frees them (through the `release` callable it passes); after a
// context loss the names are gone with it and Clear just forgets them.
#include <cstdint>
#include <memory>
#include <unordered_map>

namespace engine {

template <typename Asset, typename Entry>
class GpuCache {
public:
    /// The entry for `asset`. A missing entry, or one left by a freed asset at
    /// the same address (released first), comes back value-initialised: the
    /// caller sees it has no GL names yet and makes them.
    template <typename Release>
    Entry& Get(const std::shared_ptr<Asset>& asset, Release&& release) {
        auto [it, added] = slots.try_emplace(asset.get());
        Slot& slot = it->second;
        if (!added && !SameOwner(slot.owner, asset)) {
            release(slot.entry);
            slot.entry = Entry{};
            added = true;
        }
        if (added) {
            slot.owner = asset;
        }
        return slot.entry;
    }

    /// Every `frames`-th call frees and forgets the entries whose asset is gone.
    template <typename Release>
    void SweepEvery(int frames, Release&& release) {
        if (++framesSinceSweep < frames) {
            return;
        }
        framesSinceSweep = 0;
        for (auto it = slots.begin(); it != slots.end();) {
            if (it->second.owner.expired()) {
                release(it->second.entry);
                it = slots.erase(it);
            } else {
                ++it;
            }
        }
    }

    /// Forgets every entry without freeing it (the context that owned the names is gone).
    void Clear() { slots.clear(); }
    size_t size() const { return slots.size(); }

private:
    struct Slot {
        std::weak_ptr<Asset> owner;
        Entry entry{};
    };
    // Same control block: compares without locking (no reference count traffic per draw).
    static bool SameOwner(const std::weak_ptr<Asset>& owner, const std::shared_ptr<Asset>& asset) {
        return !owner.owner_before(asset) && !asset.owner_before(owner);
    }
    std::unordered_map<const Asset*, Slot> slots;
    int framesSinceSweep = 0;
};

} // namespace engine
