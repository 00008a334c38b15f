/*
 * Reads the icon names from JSON: one list per item kind, two coin icons and the pair of key
 * icons.
 */
#include "game/data/DataTexture.h"

#include "game/data/TableLoad.h"

engine::Result<DataTexture> DataTexture::FromJson(const Json& json) {
    return engine::ReadObject<DataTexture>(
        json, [&](engine::JsonReader& r, const Json& o, DataTexture& table) {
            const Where top;
            r.ReadStrings(o, top, "ListIconHats", table.ListIconHats, true);
            r.ReadStrings(o, top, "ListIconSkins", table.ListIconSkins, true);
            r.ReadStrings(o, top, "ListIconPets", table.ListIconPets, true);
            r.ReadString(o, top, "IconCoin", table.IconCoin, true);
            r.ReadString(o, top, "IconCoinLuckyWheel", table.IconCoinLuckyWheel, true);
            r.ReadStrings(o, top, "ListIconSprKey", table.ListIconSprKey, true);
            // GetIconKey reads index 0 or 1, and At answers an index outside the list with an
            // empty name, so a shorter list would lose an icon without any error.
            if (table.ListIconSprKey.size() != 2) {
                r.FailAt(top, "ListIconSprKey",
                         "ListIconSprKey must hold two sprites: the held key, then the empty key");
            }
        });
}
