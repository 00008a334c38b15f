#pragma once
// Reads a level file's JSON header with engine::JsonReader, adding what only
// levels have: messages that start with the line of the member at fault
// ("line 12: legend 'c': height must be between 0.01 and 20"), found by
// looking for the member's name in the header text in path order; colours
// from the level's palette; prop shapes.
#include "engine/level/LevelPropDesc.h"
#include "engine/math/Color.h"
#include "engine/storage/Json.h"

#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

using engine::LineAt;
using engine::QuotedName;

class LevelHeaderReader : public engine::JsonReader {
public:
    using Json = engine::Json;

    explicit LevelHeaderReader(std::string_view header) : header(header) {}

    /// The line of the last of `path` found, each searched after the one before; 1 when none is.
    int LineOf(std::initializer_list<std::string_view> path) const;
    int LineOf(const Where& w, std::string_view key) const override;

    bool ReadShape(const Json& o, const Where& w, engine::PropShape& out);
    /// A colour: "#RRGGBB", "#RRGGBBAA" or a palette name. A name the palette
    /// lacks is remembered in unknownColors for the validator and drawn magenta.
    bool ReadColor(const Json& o, const Where& w, const char* key, engine::Color& out);

    /// Named colours of the level's palette.
    std::map<std::string, engine::Color> palette;
    /// Colour names used but not in the palette ("legend 'c' color 'teal'").
    std::vector<std::string> unknownColors;

private:
    std::string_view header;
};
