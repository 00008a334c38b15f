#include "game/data/DataTexture.h"

std::optional<DataTexture> DataTexture::FromJson(const Json& json, std::string* error) {
    if (!json.is_object()) {
        *error = "not a JSON object";
        return std::nullopt;
    }
    DataTexture table;
    JsonReader reader(json, "");
    table.ListIconHats = reader.Strings("ListIconHats");
    table.ListIconSkins = reader.Strings("ListIconSkins");
    table.ListIconPets = reader.Strings("ListIconPets");
    table.IconCoin = reader.String("IconCoin");
    table.IconCoinLuckyWheel = reader.String("IconCoinLuckyWheel");
    table.ListIconSprKey = reader.Strings("ListIconSprKey");
    if (reader.ok() && table.ListIconSprKey.size() != 2) {
        reader.Fail("ListIconSprKey must hold two sprites: the held key, then the empty key");
    }
    if (!reader.ok()) {
        *error = reader.Error();
        return std::nullopt;
    }
    return table;
}
