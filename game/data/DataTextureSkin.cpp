#include "game/data/DataTextureSkin.h"

#include <array>

namespace {
constexpr std::array<std::string_view, SkinCount> kSkinNames = {
    "COLOR_RED",    "COLOR_BROWN", "COLOR_CYAN",   "COLOR_GREEN", "COLOR_GRAY",  "COLOR_LIME",
    "COLOR_ORANGE", "COLOR_PINK",  "COLOR_PURPLE", "COLOR_BLUE",  "COLOR_WHITE", "COLOR_YELLOW",
    "SKIN_BIG_6",   "SKIN_DORA",   "SKIN_JASON",   "SKIN_MINION", "SKIN_NINJA",  "SKIN_SPIDA"};
}

std::string_view ToString(Skin skin) {
    const int i = static_cast<int>(skin);
    return i >= 0 && i < SkinCount ? kSkinNames[static_cast<size_t>(i)] : std::string_view{};
}

std::optional<Skin> ParseSkin(std::string_view name) {
    for (int i = 0; i < SkinCount; ++i) {
        if (kSkinNames[static_cast<size_t>(i)] == name) {
            return static_cast<Skin>(i);
        }
    }
    return std::nullopt;
}

std::string DataTextureSkin::GetTexture(Skin skin) const {
    auto it = dictTextureSkin.find(skin);
    return it == dictTextureSkin.end() ? std::string{} : it->second;
}

std::optional<DataTextureSkin> DataTextureSkin::FromJson(const Json& json, std::string* error) {
    if (!json.is_object()) {
        *error = "not a JSON object";
        return std::nullopt;
    }
    DataTextureSkin table;
    JsonReader reader(json, "");
    auto dict = json.find("dictTextureSkin");
    if (dict == json.end() || !dict->is_object()) {
        reader.Fail("dictTextureSkin must be an object keyed by skin name");
    } else {
        for (auto it = dict->begin(); it != dict->end() && reader.ok(); ++it) {
            const std::optional<Skin> skin = ParseSkin(it.key());
            if (!skin) {
                reader.Fail("dictTextureSkin: \"" + it.key() + "\" is not a skin name");
            } else if (!it.value().is_string()) {
                reader.Fail("dictTextureSkin." + it.key() + " is not a text");
            } else {
                table.dictTextureSkin[*skin] = it.value().get<std::string>();
            }
        }
    }
    table.bodyOutlineMaterials = reader.Strings("bodyOutlineMaterials");
    table.hatOutlineMaterials = reader.Strings("hatOutlineMaterials");
    if (!reader.ok()) {
        *error = reader.Error();
        return std::nullopt;
    }
    return table;
}
