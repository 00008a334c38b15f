/*
 * Turns the JSON shop table into its hat, skin and pet lists through one shared item reader. An
 * item's unlock names are folded into a set of bits, and that set then decides which of its
 * numbers must be above 0.
 */
#include "game/data/DataShopSkin.h"

#include "engine/core/Format.h"
#include "game/data/TableLoad.h"

engine::Result<DataShopSkin> DataShopSkin::FromJson(const Json& json) {
    return engine::ReadObject<DataShopSkin>(json, [&](engine::JsonReader& r, const Json& o,
                                                      DataShopSkin& table) {
        auto readItem = [&](const Json& item, const Where& w, std::vector<DataShop>& out) {
            DataShop shop;
            r.ReadInt(item, w, "idSkin", shop.idSkin, true);
            std::vector<std::string> names;
            r.ReadStrings(item, w, "typeUnlock", names, true);
            int flags = NONE;
            // The names are OR-ed, so order and repeats do not matter: ["COIN", "VIDEO"] gives 4 |
            // 8 = 12. "NONE" adds no bit, and an empty list leaves 0.
            for (const std::string& flag : names) {
                if (flag == "SPIN") {
                    flags |= SPIN;
                } else if (flag == "COIN") {
                    flags |= COIN;
                } else if (flag == "VIDEO") {
                    flags |= VIDEO;
                } else if (flag != "NONE") {
                    r.FailAt(w, "typeUnlock",
                             engine::Format("typeUnlock {0} is not one of NONE, SPIN, COIN, VIDEO",
                                            engine::QuotedName(flag)));
                }
            }
            // The enum is declared with int as its base, so a combination such as 12, which has no
            // enumerator, is still a valid value.
            shop.typeUnlock = static_cast<TypeUnlockSkin>(flags);
            r.ReadInt(item, w, "numberVideoUnlock", shop.numberVideoUnlock);
            r.ReadInt(item, w, "numberCoinUnlock", shop.numberCoinUnlock);
            r.ReadInt(item, w, "levelUnlock", shop.levelUnlock);
            // Each number is checked only when its flag is set; an item with both flags must pass
            // both checks.
            if ((flags & COIN) && shop.numberCoinUnlock <= 0) {
                r.FailAt(w, "numberCoinUnlock", "an item unlocked by COIN needs a numberCoinUnlock above 0");
            }
            if ((flags & VIDEO) && shop.numberVideoUnlock <= 0) {
                r.FailAt(w, "numberVideoUnlock",
                         "an item unlocked by VIDEO needs a numberVideoUnlock above 0");
            }
            out.push_back(shop);
            return r.ok();
        };
        // Pairing each JSON key with a pointer to its list lets one loop fill all three.
        for (const auto& list : {std::pair{"listDataShopHats", &table.listDataShopHats},
                                 std::pair{"listDataShopSkins", &table.listDataShopSkins},
                                 std::pair{"listDataShopPets", &table.listDataShopPets}}) {
            r.ReadObjects(
                o, Where{}, list.first,
                [&](const Json& item, const Where& w) { return readItem(item, w, *list.second); }, true);
        }
    });
}
