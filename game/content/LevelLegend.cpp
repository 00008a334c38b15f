/*
 * Turns the header's "legend" object into a map from character to LegendEntry. ReadLegend checks
 * the object and its keys, ReadEntry sets the theme's floor defaults and picks a reader by kind,
 * and that reader refuses keys its kind does not use. Defaults are written into the entry before
 * the optional members are read, so a missing member keeps its default. The first fault ends the
 * reading and stays in the LevelHeaderReader as its error.
 */
#include "game/content/LevelLegend.h"

#include "engine/core/Format.h"

using engine::Format;
using engine::Json;
using Where = LevelHeaderReader::Where;

namespace {

bool ReadFloor(LevelHeaderReader& r, const Json& e, const Where& w, LegendEntry& out) {
    out.kind = CellKind::Floor;
    return r.CheckKeys(e, w, {"kind", "color", "style"}) && r.ReadColor(e, w, "color", out.floorColor) &&
           r.ReadString(e, w, "style", out.floorStyle);
}

// Walls, obstacles and decorations share their keys; only the defaults differ.
bool ReadRaised(LevelHeaderReader& r, const Json& e, const Where& w, const std::string& kind,
                const LevelTheme& theme, LegendEntry& out) {
    // Any text other than wall and obstacle ends up as a decoration here, so ReadEntry must pass
    // only the three raised kinds.
    out.kind = kind == "wall"       ? CellKind::Wall
               : kind == "obstacle" ? CellKind::Obstacle
                                    : CellKind::Decoration;
    // The defaults must be in place before the reads below. A wall without a height stands 2.5
    // high, an obstacle 1.2, and a decoration is a 0.05 slab that neither merges nor casts a
    // shadow.
    out.height = kind == "wall" ? 2.5f : kind == "obstacle" ? 1.2f : 0.05f;
    out.color = theme.wall;
    out.style = kind == "wall" ? theme.wallStyle : kind == "obstacle" ? "crate" : "decoration";
    out.merge = kind != "decoration";
    out.shadow = kind != "decoration";
    return r.CheckKeys(e, w,
                       {"kind", "height", "y", "inset", "merge", "shadow", "color", "style", "shape"}) &&
           r.ReadFloat(e, w, "height", out.height, 0.01f, 20.0f) &&
           r.ReadFloat(e, w, "y", out.baseY, 0.0f, 20.0f) &&
           r.ReadFloat(e, w, "inset", out.inset, 0.0f, 2.0f) && r.ReadBool(e, w, "merge", out.merge) &&
           r.ReadBool(e, w, "shadow", out.shadow) && r.ReadColor(e, w, "color", out.color) &&
           r.ReadString(e, w, "style", out.style) && r.ReadShape(e, w, out.shape);
}

bool ReadSpawn(LevelHeaderReader& r, const Json& e, const Where& w, LegendEntry& out) {
    out.kind = CellKind::Spawn;
    if (!r.CheckKeys(e, w, {"kind", "role"})) {
        return false;
    }
    auto it = e.find("role");
    if (it == e.end()) {
        // The empty key makes the message point at the legend entry, since there is no role member
        // to look for.
        return r.FailAt(w, "", "role is missing (Hider or Seeker)");
    }
    std::optional<int> role;
    // The range is checked as long long before the cast, so a number too large for int is refused
    // instead of wrapping into 0..7. A fraction such as 1.0 is not an integer here and is refused
    // as well.
    if (it->is_number_integer() && it->get<long long>() >= 0 && it->get<long long>() <= 7) {
        role = static_cast<int>(it->get<long long>());
    } else if (it->is_string()) {
        role = LevelRoles::FromText(it->get<std::string>());
    }
    if (!role) {
        return r.FailAt(w, "role",
                        "role must be Hider or Seeker (or flags such as \"Hider|Manual\", or 0..7)");
    }
    out.role = *role;
    return true;
}

bool ReadPuddle(LevelHeaderReader& r, const Json& e, const Where& w, LegendEntry& out) {
    out.kind = CellKind::Puddle;
    return r.CheckKeys(e, w, {"kind", "color", "footprintLifeTime", "timeBetweenFootStep", "affectTime"}) &&
           r.ReadColor(e, w, "color", out.puddle.color) &&
           r.ReadFloat(e, w, "footprintLifeTime", out.puddle.footprintLifeTime, 0.05f, 60.0f) &&
           r.ReadFloat(e, w, "timeBetweenFootStep", out.puddle.timeBetweenFootStep, 0.02f, 10.0f) &&
           r.ReadFloat(e, w, "affectTime", out.puddle.affectTime, 0.0f, 120.0f);
}

bool ReadEntry(LevelHeaderReader& r, const Json& e, const std::string& key, const LevelTheme& theme,
               LegendEntry& out) {
    const Where w{Format("legend {0}: ", QuotedName(key)), {"legend", key}};
    if (!e.is_object()) {
        return r.FailAt(w, "", "must be an object with a kind");
    }
    std::string kind;
    if (!r.ReadString(e, w, "kind", kind, true)) {
        return false;
    }
    // Set before the kind is examined because the floor under walls, spawns, pickups and puddles
    // comes from the theme; only a floor entry can replace it with its own color and style.
    out.floorColor = theme.floor;
    out.floorStyle = theme.floorStyle;
    if (kind == "floor") {
        return ReadFloor(r, e, w, out);
    }
    if (kind == "void") {
        out.kind = CellKind::Void;
        return r.CheckKeys(e, w, {"kind"});
    }
    if (kind == "wall" || kind == "obstacle" || kind == "decoration") {
        return ReadRaised(r, e, w, kind, theme, out);
    }
    if (kind == "spawn") {
        return ReadSpawn(r, e, w, out);
    }
    if (kind == "pickup") {
        out.kind = CellKind::Pickup;
        return r.CheckKeys(e, w, {"kind", "pickup"}) && r.ReadString(e, w, "pickup", out.pickup, true);
    }
    if (kind == "puddle") {
        return ReadPuddle(r, e, w, out);
    }
    return r.FailAt(
        w, "kind",
        Format("kind {0} is not one of floor, void, wall, obstacle, decoration, spawn, pickup, puddle",
               QuotedName(kind)));
}

} // namespace

bool ReadLegend(LevelHeaderReader& r, const Json& root, const LevelTheme& theme, Legend& out) {
    auto it = root.find("legend");
    if (it == root.end()) {
        return r.Fail(1, "legend is missing: every map character needs an entry");
    }
    if (!it->is_object()) {
        return r.Fail(r.LineOf({"legend"}), "legend must be an object from map characters to cell kinds");
    }
    for (auto e = it->begin(); e != it->end(); ++e) {
        const std::string& key = e.key();
        // The size is counted in bytes, so a letter such as é, two bytes in UTF-8, is refused by
        // its length. The range runs from '!' to '~'. A space is excluded because the map walk
        // skips spaces and would not look it up.
        if (key.size() != 1 || key[0] <= ' ' || key[0] > '~') {
            return r.Fail(r.LineOf({"legend", key}),
                          Format("legend: key {0} must be one printable character other than a space",
                                 QuotedName(key)));
        }
        // A fresh entry for each key, so no value carries over from the character read before it.
        LegendEntry entry;
        if (!ReadEntry(r, e.value(), key, theme, entry)) {
            return false;
        }
        out[key[0]] = entry;
    }
    return true;
}
