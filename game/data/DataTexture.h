#pragma once
// Icon sprites for items, coins and keys, named by sprite path under
// content/sprites ("icons/hat_3"). An empty name is "no sprite".
#include "engine/storage/Json.h"

#include <string>
#include <vector>

using SpriteName = std::string;

class DataTexture {
public:
    std::vector<SpriteName> ListIconHats;  // by hat id
    std::vector<SpriteName> ListIconSkins; // by skin id
    std::vector<SpriteName> ListIconPets;  // by pet id
    SpriteName IconCoin;
    SpriteName IconCoinLuckyWheel;
    std::vector<SpriteName> ListIconSprKey; // [0] held key, [1] empty key

    /// The icon at position id, or no sprite (empty) when id is outside the list.
    SpriteName GetIconHat(int id) const { return At(ListIconHats, id); }
    SpriteName GetIconSkin(int id) const { return At(ListIconSkins, id); }
    SpriteName GetIconPet(int id) const { return At(ListIconPets, id); }
    /// The held-key icon when isActive, the empty-key icon otherwise.
    SpriteName GetIconKey(bool isActive) const { return At(ListIconSprKey, isActive ? 0 : 1); }

    /// ListIconSprKey must hold exactly two sprites.
    static engine::Result<DataTexture> FromJson(const engine::Json& json);

private:
    static SpriteName At(const std::vector<SpriteName>& list, int id) {
        return id >= 0 && static_cast<size_t>(id) < list.size() ? list[static_cast<size_t>(id)]
                                                                : SpriteName{};
    }
};
