#include "game/data/DataShopSkin.h"

#include "game/data/TableLoad.h"

std::optional<DataShopSkin> DataShopSkin::FromJson(const Json& json, std::string* error) {
    if (!json.is_object()) {
        *error = "not a JSON object";
        return std::nullopt;
    }
    DataShopSkin table;
    JsonReader reader(json, "");
    auto readList = [&](const char* name, std::vector<DataShop>& out) {
        reader.Objects(name, [&](JsonReader& item) {
            DataShop shop;
            shop.idSkin = item.Int("idSkin");
            int flags = NONE;
            for (const std::string& flag : item.Strings("typeUnlock")) {
                if (flag == "SPIN") {
                    flags |= SPIN;
                } else if (flag == "COIN") {
                    flags |= COIN;
                } else if (flag == "VIDEO") {
                    flags |= VIDEO;
                } else if (flag != "NONE") {
                    item.Fail("typeUnlock \"" + flag + "\" is not one of NONE, SPIN, COIN, VIDEO");
                }
            }
            shop.typeUnlock = static_cast<TypeUnlockSkin>(flags);
            shop.numberVideoUnlock = item.IntOr("numberVideoUnlock", 0);
            shop.numberCoinUnlock = item.IntOr("numberCoinUnlock", 0);
            shop.levelUnlock = item.IntOr("levelUnlock", 0);
            if (item.ok() && ((flags & COIN) && shop.numberCoinUnlock <= 0)) {
                item.Fail("an item unlocked by COIN needs a numberCoinUnlock above 0");
            }
            if (item.ok() && ((flags & VIDEO) && shop.numberVideoUnlock <= 0)) {
                item.Fail("an item unlocked by VIDEO needs a numberVideoUnlock above 0");
            }
            out.push_back(shop);
        });
    };
    readList("listDataShopHats", table.listDataShopHats);
    readList("listDataShopSkins", table.listDataShopSkins);
    readList("listDataShopPets", table.listDataShopPets);
    if (!reader.ok()) {
        *error = reader.Error();
        return std::nullopt;
    }
    return table;
}
