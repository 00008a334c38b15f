#pragma once
// The legend of a level file: what each map character builds (floor, wall,
// obstacle, decoration, spawn point, pickup, puddle or nothing).
#include "game/content/LevelData.h"
#include "game/content/LevelHeaderReader.h"

#include <map>
#include <string>

enum class CellKind { Floor, Void, Wall, Obstacle, Decoration, Spawn, Pickup, Puddle };

struct LegendEntry {
    CellKind kind = CellKind::Floor;
    // Floor of the cell (every kind but void): colour and style.
    engine::Color floorColor;
    std::string floorStyle;
    // Raised props (wall, obstacle, decoration).
    float height = 0.0f;
    float baseY = 0.0f;
    float inset = 0.0f;
    bool merge = true;
    bool shadow = true;
    engine::Color color;
    std::string style;
    engine::PropShape shape = engine::PropShape::Box;
    // Spawn, pickup, puddle.
    int role = LevelRoles::NotSet;
    std::string pickup;
    LevelPuddle puddle;
};

using Legend = std::map<char, LegendEntry>;

/// Reads the header's "legend" object (required); its defaults come from the theme.
bool ReadLegend(LevelHeaderReader& r, const engine::Json& root, const LevelTheme& theme, Legend& out);
