/*
 * Converts skins to names and back through one array, and uses the conversion to load body
 * textures keyed by skin name. Lookups that find nothing return an empty value, while an unknown
 * skin name in the JSON is reported as an error.
 */
#include "game/data/DataTextureSkin.h"

#include "engine/core/Format.h"
#include "game/data/TableLoad.h"

#include <array>

namespace {
// A name's position is the numeric value of its Skin, so both must keep the same order: index 12
// is SKIN_BIG_6. With too few names the array would end in empty ones.
constexpr std::array<std::string_view, SkinCount> kSkinNames = {
    "COLOR_RED",    "COLOR_BROWN", "COLOR_CYAN",   "COLOR_GREEN", "COLOR_GRAY",  "COLOR_LIME",
    "COLOR_ORANGE", "COLOR_PINK",  "COLOR_PURPLE", "COLOR_BLUE",  "COLOR_WHITE", "COLOR_YELLOW",
    "SKIN_BIG_6",   "SKIN_DORA",   "SKIN_JASON",   "SKIN_MINION", "SKIN_NINJA",  "SKIN_SPIDA"};
}

std::string_view ToString(Skin skin) {
    // A number cast to Skin may lie outside 0..17; the range test keeps it from indexing past the
    // array.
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

engine::Result<DataTextureSkin> DataTextureSkin::FromJson(const Json& json) {
    return engine::ReadObject<DataTextureSkin>(
        json, [&](engine::JsonReader& r, const Json& o, DataTextureSkin& table) {
            const Where top;
            const auto dict = o.find("dictTextureSkin");
            if (dict == o.end() || !dict->is_object()) {
                r.FailAt(top, "dictTextureSkin", "dictTextureSkin must be an object keyed by skin name");
            } else {
                const Where w{"dictTextureSkin: ", {"dictTextureSkin"}};
                // The loop ends once the reader holds an error, so entries after a bad one are not
                // looked at.
                for (auto it = dict->begin(); it != dict->end() && r.ok(); ++it) {
                    const std::optional<Skin> skin = ParseSkin(it.key());
                    if (!skin) {
                        r.FailAt(w, it.key(),
                                 engine::Format("{0} is not a skin name", engine::QuotedName(it.key())));
                    } else {
                        // The [] creates the map entry first, and the reader then fills it in
                        // place.
                        r.ReadString(*dict, w, it.key().c_str(), table.dictTextureSkin[*skin], true);
                    }
                }
            }
            r.ReadStrings(o, top, "bodyOutlineMaterials", table.bodyOutlineMaterials, true);
            r.ReadStrings(o, top, "hatOutlineMaterials", table.hatOutlineMaterials, true);
        });
}
