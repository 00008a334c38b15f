#pragma once
// Body textures by skin, and the outline materials drawn on the player's body
// and hat while invisible. Textures and materials are named by content path.
#include "engine/storage/Json.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Skin ids: 0 is the default skin, 1..11 the colours handed to computer characters.
enum class Skin {
    COLOR_RED = 0,
    COLOR_BROWN = 1,
    COLOR_CYAN = 2,
    COLOR_GREEN = 3,
    COLOR_GRAY = 4,
    COLOR_LIME = 5,
    COLOR_ORANGE = 6,
    COLOR_PINK = 7,
    COLOR_PURPLE = 8,
    COLOR_BLUE = 9,
    COLOR_WHITE = 10,
    COLOR_YELLOW = 11,
    SKIN_BIG_6 = 12,
    SKIN_DORA = 13,
    SKIN_JASON = 14,
    SKIN_MINION = 15,
    SKIN_NINJA = 16,
    SKIN_SPIDA = 17
};
constexpr int SkinCount = 18;
/// "COLOR_RED" … "SKIN_SPIDA".
std::string_view ToString(Skin skin);
std::optional<Skin> ParseSkin(std::string_view name);

class DataTextureSkin {
public:
    std::map<Skin, std::string> dictTextureSkin;
    std::vector<std::string> bodyOutlineMaterials;
    std::vector<std::string> hatOutlineMaterials;

    /// The texture of a skin, or empty when the table has none for it.
    std::string GetTexture(Skin skin) const;

    /// dictTextureSkin is an object keyed by skin name ({"COLOR_RED": "textures/skin_red"}).
    static engine::Result<DataTextureSkin> FromJson(const engine::Json& json);
};
