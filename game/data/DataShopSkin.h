#pragma once
// The character shop's items: every hat, skin and pet with how it unlocks.
#include "engine/storage/Json.h"

#include <string>
#include <vector>

/// How a shop item can be unlocked; flags that may be combined.
enum TypeUnlockSkin : int { NONE = 0, SPIN = 2, COIN = 4, VIDEO = 8 };

struct DataShop {
    int idSkin = 0;                   // item id within its kind
    TypeUnlockSkin typeUnlock = NONE; // combination of the flags
    int numberVideoUnlock = 0;        // rewarded videos needed
    int numberCoinUnlock = 0;         // price in coins
    int levelUnlock = 0;              // kept for designers; nothing reads it
};

class DataShopSkin {
public:
    std::vector<DataShop> listDataShopHats;
    std::vector<DataShop> listDataShopSkins;
    std::vector<DataShop> listDataShopPets;

    /// "typeUnlock" is a list of flag names (["COIN", "VIDEO"]; [] for NONE).
    static engine::Result<DataShopSkin> FromJson(const engine::Json& json);
};
