#include "game/content/LevelData.h"

#include "engine/core/Format.h"
#include "engine/level/LevelGrid.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

using engine::Color;
using engine::Format;
using engine::GridRect;
using engine::LevelGrid;
using engine::LevelPropDesc;
using engine::PropShape;
using engine::Vector2;
using engine::Vector3;

namespace LevelRoles {

std::string ToText(int role) {
    if (role == NotSet) {
        return "NotSet";
    }
    if (role < 0 || role > (Hider | Seeker | Manual)) {
        return std::to_string(role);
    }
    std::string out;
    const std::pair<int, const char*> names[] = {{Hider, "Hider"}, {Seeker, "Seeker"}, {Manual, "Manual"}};
    for (const auto& [flag, name] : names) {
        if (role & flag) {
            out += out.empty() ? "" : "|";
            out += name;
        }
    }
    return out;
}

std::optional<int> FromText(std::string_view text) {
    if (text.empty()) {
        return std::nullopt;
    }
    if (std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        if (text.size() > 1) {
            return std::nullopt;
        }
        const int v = text[0] - '0';
        return v <= (Hider | Seeker | Manual) ? std::optional<int>(v) : std::nullopt;
    }
    int role = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('|', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view part = text.substr(start, end - start);
        if (part == "Hider") {
            role |= Hider;
        } else if (part == "Seeker") {
            role |= Seeker;
        } else if (part == "Manual") {
            role |= Manual;
        } else if (part != "NotSet") {
            return std::nullopt;
        }
        start = end + 1;
    }
    return role;
}

} // namespace LevelRoles

const std::vector<std::string>& KnownPickupKinds() {
    static const std::vector<std::string> kinds = {"Gold", "Speed", "Key", "Invisible", "ReduceDetectRange",
                                                   "Panic"};
    return kinds;
}

const LevelCharacterProperty* LevelData::GetCharacterProperty(int role) const {
    for (const LevelCharacterProperty& p : characterProperty) {
        if (p.role == role) {
            return &p;
        }
    }
    return nullptr;
}

int LevelData::FindHole(std::string_view id) const {
    for (size_t i = 0; i < holes.size(); ++i) {
        if (holes[i].id == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

namespace {

using Json = nlohmann::ordered_json;

constexpr int kMaxGridSide = 200;

int LineAt(std::string_view text, size_t byte, int* column = nullptr) {
    byte = std::min(byte, text.size());
    int line = 1;
    size_t lineStart = 0;
    for (size_t i = 0; i < byte; ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    if (column) {
        *column = static_cast<int>(byte - lineStart) + 1;
    }
    return line;
}

std::string Quoted(std::string_view key) {
    return "'" + std::string(key) + "'";
}

std::string Number(float v) {
    std::string s = Format("{0}", v);
    return s;
}

std::optional<PropShape> ShapeFromText(const std::string& s) {
    static const std::pair<const char*, PropShape> shapes[] = {
        {"Box", PropShape::Box},           {"RoundedBox", PropShape::RoundedBox},
        {"Cylinder", PropShape::Cylinder}, {"Sphere", PropShape::Sphere},
        {"Cone", PropShape::Cone},         {"Capsule", PropShape::Capsule},
        {"Disc", PropShape::Disc}};
    for (const auto& [name, shape] : shapes) {
        if (s == name) {
            return shape;
        }
    }
    return std::nullopt;
}

enum class CellKind { Floor, Void, Wall, Obstacle, Decoration, Spawn, Pickup, Puddle, Hole };

struct LegendEntry {
    CellKind kind = CellKind::Floor;
    // Floor of the cell (every kind but void): colour and style.
    Color floorColor;
    std::string floorStyle;
    // Raised props (wall, obstacle, decoration).
    float height = 0.0f;
    float baseY = 0.0f;
    float inset = 0.0f;
    bool merge = true;
    bool shadow = true;
    Color color;
    std::string style;
    PropShape shape = PropShape::Box;
    // Spawn, pickup, puddle.
    int role = LevelRoles::NotSet;
    std::string pickup;
    LevelPuddle puddle;
};

// Reads the JSON header with messages that say where: the line is found by
// looking for the key's name in the header text, in path order.
class Reader {
public:
    explicit Reader(std::string_view header) : header(header) {}

    std::string error;
    std::map<std::string, Color> palette;
    std::vector<std::string> unknownColors;

    int LineOf(std::initializer_list<std::string_view> path) const {
        size_t pos = 0;
        bool any = false;
        for (std::string_view key : path) {
            const std::string needle = "\"" + std::string(key) + "\"";
            const size_t found = header.find(needle, pos);
            if (found == std::string_view::npos) {
                break;
            }
            pos = found;
            any = true;
        }
        return any ? LineAt(header, pos) : 1;
    }

    bool Fail(int line, const std::string& message) {
        if (error.empty()) {
            error = Format("line {0}: {1}", line, message);
        }
        return false;
    }

    // Context of the object being read: a message prefix and the key path to it.
    struct Where {
        std::string prefix;
        std::vector<std::string> path;
    };

    int LineOf(const Where& w, std::string_view key) const {
        size_t pos = 0;
        bool any = false;
        auto step = [&](std::string_view k) {
            const std::string needle = "\"" + std::string(k) + "\"";
            const size_t found = header.find(needle, pos);
            if (found != std::string_view::npos) {
                pos = found;
                any = true;
            }
        };
        for (const std::string& k : w.path) {
            step(k);
        }
        if (!key.empty()) {
            step(key);
        }
        return any ? LineAt(header, pos) : 1;
    }

    bool CheckKeys(const Json& o, const Where& w, std::initializer_list<const char*> allowed) {
        for (auto it = o.begin(); it != o.end(); ++it) {
            const bool known =
                std::any_of(allowed.begin(), allowed.end(), [&](const char* a) { return it.key() == a; });
            if (!known) {
                std::string list;
                for (const char* a : allowed) {
                    list += list.empty() ? "" : ", ";
                    list += a;
                }
                return Fail(LineOf(w, it.key()),
                            Format("{0}unknown key {1} (known keys: {2})", w.prefix, Quoted(it.key()), list));
            }
        }
        return true;
    }

    bool ReadFloat(const Json& o, const Where& w, const char* key, float& out, float min, float max,
                   bool required = false) {
        auto it = o.find(key);
        if (it == o.end()) {
            return required ? Fail(LineOf(w, ""), Format("{0}{1} is missing", w.prefix, key)) : true;
        }
        if (!it->is_number()) {
            return Fail(LineOf(w, key), Format("{0}{1} must be a number", w.prefix, key));
        }
        const double v = it->get<double>();
        if (!std::isfinite(v) || v < min || v > max) {
            return Fail(LineOf(w, key), Format("{0}{1} must be between {2} and {3}", w.prefix, key,
                                               Number(min), Number(max)));
        }
        out = static_cast<float>(v);
        return true;
    }

    bool ReadInt(const Json& o, const Where& w, const char* key, int& out, int min, int max,
                 bool required = false) {
        auto it = o.find(key);
        if (it == o.end()) {
            return required ? Fail(LineOf(w, ""), Format("{0}{1} is missing", w.prefix, key)) : true;
        }
        if (!it->is_number_integer()) {
            return Fail(LineOf(w, key), Format("{0}{1} must be a whole number", w.prefix, key));
        }
        const auto v = it->is_number_unsigned() ? static_cast<long long>(std::min<unsigned long long>(
                                                      it->get<unsigned long long>(), 1ull << 40))
                                                : it->get<long long>();
        if (v < min || v > max) {
            return Fail(LineOf(w, key),
                        Format("{0}{1} must be between {2} and {3}", w.prefix, key, min, max));
        }
        out = static_cast<int>(v);
        return true;
    }

    bool ReadString(const Json& o, const Where& w, const char* key, std::string& out, bool required = false) {
        auto it = o.find(key);
        if (it == o.end()) {
            return required ? Fail(LineOf(w, ""), Format("{0}{1} is missing", w.prefix, key)) : true;
        }
        if (!it->is_string()) {
            return Fail(LineOf(w, key), Format("{0}{1} must be a text", w.prefix, key));
        }
        out = it->get<std::string>();
        return true;
    }

    bool ReadBool(const Json& o, const Where& w, const char* key, bool& out) {
        auto it = o.find(key);
        if (it == o.end()) {
            return true;
        }
        if (!it->is_boolean()) {
            return Fail(LineOf(w, key), Format("{0}{1} must be true or false", w.prefix, key));
        }
        out = it->get<bool>();
        return true;
    }

    /// A list of exactly n numbers.
    bool ReadNumbers(const Json& o, const Where& w, const char* key, float* out, size_t n, float limit,
                     bool required = false) {
        auto it = o.find(key);
        if (it == o.end()) {
            return required ? Fail(LineOf(w, ""), Format("{0}{1} is missing", w.prefix, key)) : true;
        }
        bool ok = it->is_array() && it->size() == n;
        for (size_t i = 0; ok && i < n; ++i) {
            ok = (*it)[i].is_number() && std::isfinite((*it)[i].get<double>()) &&
                 std::fabs((*it)[i].get<double>()) <= limit;
        }
        if (!ok) {
            return Fail(LineOf(w, key), Format("{0}{1} must be a list of {2} numbers within ±{3}", w.prefix,
                                               key, n, Number(limit)));
        }
        for (size_t i = 0; i < n; ++i) {
            out[i] = static_cast<float>((*it)[i].get<double>());
        }
        return true;
    }

    bool ReadShape(const Json& o, const Where& w, PropShape& out) {
        std::string s;
        if (!ReadString(o, w, "shape", s)) {
            return false;
        }
        if (s.empty()) {
            return true;
        }
        auto shape = ShapeFromText(s);
        if (!shape) {
            return Fail(
                LineOf(w, "shape"),
                Format("{0}shape {1} is not one of Box, RoundedBox, Cylinder, Sphere, Cone, Capsule, Disc",
                       w.prefix, Quoted(s)));
        }
        out = *shape;
        return true;
    }

    /// A colour: "#RRGGBB", "#RRGGBBAA" or a palette name. A name the palette
    /// lacks is remembered for the validator and drawn in `fallback`.
    bool ReadColor(const Json& o, const Where& w, const char* key, Color& out) {
        std::string s;
        if (!ReadString(o, w, key, s)) {
            return false;
        }
        if (o.find(key) == o.end()) {
            return true;
        }
        return ResolveColor(s, w, key, out);
    }

    bool ResolveColor(const std::string& s, const Where& w, const char* key, Color& out) {
        if (!s.empty() && s[0] == '#') {
            auto c = Color::FromHex(s);
            if (!c) {
                return Fail(LineOf(w, key), Format("{0}{1} {2} is not a colour (#RRGGBB or #RRGGBBAA)",
                                                   w.prefix, key, Quoted(s)));
            }
            out = *c;
            return true;
        }
        auto it = palette.find(s);
        if (it == palette.end()) {
            unknownColors.push_back(Format("{0}{1} {2}", w.prefix, key, Quoted(s)));
            out = Color(1.0f, 0.0f, 1.0f, 1.0f);
            return true;
        }
        out = it->second;
        return true;
    }

private:
    std::string_view header;
};

bool ParseLegendEntry(Reader& r, const Json& e, const std::string& key, const LevelTheme& theme,
                      LegendEntry& out) {
    Reader::Where w{Format("legend {0}: ", Quoted(key)), {"legend", key}};
    if (!e.is_object()) {
        return r.Fail(r.LineOf(w, ""), w.prefix + "must be an object with a kind");
    }
    std::string kind;
    if (!r.ReadString(e, w, "kind", kind, true)) {
        return false;
    }
    out.floorColor = theme.floor;
    out.floorStyle = theme.floorStyle;
    if (kind == "floor") {
        out.kind = CellKind::Floor;
        return r.CheckKeys(e, w, {"kind", "color", "style"}) && r.ReadColor(e, w, "color", out.floorColor) &&
               r.ReadString(e, w, "style", out.floorStyle);
    }
    if (kind == "void") {
        out.kind = CellKind::Void;
        return r.CheckKeys(e, w, {"kind"});
    }
    if (kind == "wall" || kind == "obstacle" || kind == "decoration") {
        out.kind = kind == "wall"       ? CellKind::Wall
                   : kind == "obstacle" ? CellKind::Obstacle
                                        : CellKind::Decoration;
        out.height = kind == "wall" ? 2.5f : kind == "obstacle" ? 1.2f : 0.05f;
        out.color = theme.wall;
        out.style = kind == "wall" ? theme.wallStyle : kind == "obstacle" ? "crate" : "decoration";
        out.merge = kind != "decoration";
        out.shadow = kind != "decoration";
        if (!r.CheckKeys(e, w,
                         {"kind", "height", "y", "inset", "merge", "shadow", "color", "style", "shape"})) {
            return false;
        }
        if (!r.ReadFloat(e, w, "height", out.height, 0.01f, 20.0f) ||
            !r.ReadFloat(e, w, "y", out.baseY, 0.0f, 20.0f) ||
            !r.ReadFloat(e, w, "inset", out.inset, 0.0f, 2.0f) || !r.ReadBool(e, w, "merge", out.merge) ||
            !r.ReadBool(e, w, "shadow", out.shadow) || !r.ReadColor(e, w, "color", out.color) ||
            !r.ReadString(e, w, "style", out.style) || !r.ReadShape(e, w, out.shape)) {
            return false;
        }
        return true;
    }
    if (kind == "spawn") {
        out.kind = CellKind::Spawn;
        if (!r.CheckKeys(e, w, {"kind", "role"})) {
            return false;
        }
        auto it = e.find("role");
        if (it == e.end()) {
            return r.Fail(r.LineOf(w, ""), w.prefix + "role is missing (Hider or Seeker)");
        }
        std::optional<int> role;
        if (it->is_number_integer() && it->get<long long>() >= 0 && it->get<long long>() <= 7) {
            role = static_cast<int>(it->get<long long>());
        } else if (it->is_string()) {
            role = LevelRoles::FromText(it->get<std::string>());
        }
        if (!role) {
            return r.Fail(r.LineOf(w, "role"),
                          w.prefix +
                              "role must be Hider or Seeker (or flags such as \"Hider|Manual\", or 0..7)");
        }
        out.role = *role;
        return true;
    }
    if (kind == "pickup") {
        out.kind = CellKind::Pickup;
        return r.CheckKeys(e, w, {"kind", "pickup"}) && r.ReadString(e, w, "pickup", out.pickup, true);
    }
    if (kind == "puddle") {
        out.kind = CellKind::Puddle;
        return r.CheckKeys(e, w,
                           {"kind", "color", "footprintLifeTime", "timeBetweenFootStep", "affectTime"}) &&
               r.ReadColor(e, w, "color", out.puddle.color) &&
               r.ReadFloat(e, w, "footprintLifeTime", out.puddle.footprintLifeTime, 0.05f, 60.0f) &&
               r.ReadFloat(e, w, "timeBetweenFootStep", out.puddle.timeBetweenFootStep, 0.02f, 10.0f) &&
               r.ReadFloat(e, w, "affectTime", out.puddle.affectTime, 0.0f, 120.0f);
    }
    return r.Fail(
        r.LineOf(w, "kind"),
        Format("{0}kind {1} is not one of floor, void, wall, obstacle, decoration, spawn, pickup, puddle",
               w.prefix, Quoted(kind)));
}

bool ParseCharacterProperty(Reader& r, const Json& e, size_t index, LevelCharacterProperty& out) {
    Reader::Where w{Format("characterProperty[{0}]: ", index), {"characterProperty"}};
    if (!e.is_object()) {
        return r.Fail(r.LineOf(w, ""), w.prefix + "must be an object");
    }
    if (!r.CheckKeys(
            e, w, {"role", "speed", "hearingRadius", "fov", "viewDistance", "rayCount", "obstacleLayer"})) {
        return false;
    }
    std::string role;
    if (!r.ReadString(e, w, "role", role, true)) {
        return false;
    }
    auto parsed = LevelRoles::FromText(role);
    if (!parsed) {
        return r.Fail(r.LineOf(w, "role"), Format("{0}role {1} is not a role (Hider, Seeker, Hider|Manual, "
                                                  "Seeker|Manual …)",
                                                  w.prefix, Quoted(role)));
    }
    out.role = *parsed;
    LevelFieldOfView& f = out.fieldOfViewParameter;
    return r.ReadFloat(e, w, "speed", out.speed, 0.0f, 50.0f) &&
           r.ReadFloat(e, w, "hearingRadius", out.hearingRadius, 0.0f, 200.0f) &&
           r.ReadFloat(e, w, "fov", f.fov, 1.0f, 360.0f) &&
           r.ReadFloat(e, w, "viewDistance", f.viewDistance, 0.1f, 200.0f) &&
           r.ReadInt(e, w, "rayCount", f.rayCount, 1, 1000) &&
           r.ReadInt(e, w, "obstacleLayer", f.obstacleLayer, 0, 2147483647);
}

// Splits at the first line that is exactly "---" (trailing spaces allowed).
bool SplitSections(std::string_view text, std::string_view& header, std::string_view& grid, int& gridLine) {
    size_t start = 0;
    int line = 1;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view l = text.substr(start, end - start);
        while (!l.empty() && (l.back() == ' ' || l.back() == '\r')) {
            l.remove_suffix(1);
        }
        if (l == "---") {
            header = text.substr(0, start);
            grid = end < text.size() ? text.substr(end + 1) : std::string_view();
            gridLine = line + 1;
            return true;
        }
        start = end + 1;
        ++line;
    }
    return false;
}

// Floors, walls, obstacles, grid decorations and puddles from the map. The
// ground around the map first, then floors grouped by look, then raised props
// per legend character.
void BuildMapGeometry(LevelData& level, const LevelGrid& grid, const std::map<char, LegendEntry>& legend) {
    const float extent = level.mapSize * 3.0f;
    LevelPropDesc backdrop;
    backdrop.name = "Backdrop";
    backdrop.center = level.mapCenter + Vector3(0, -0.08f, 0);
    backdrop.size = {extent, 0.1f, extent};
    backdrop.color = level.theme.backdrop;
    backdrop.style = "ground";
    backdrop.solid = false;
    backdrop.castsShadow = false;
    level.props.push_back(backdrop);

    struct FloorLook {
        Color color;
        std::string style;
    };
    std::vector<FloorLook> looks;
    auto lookIndex = [&](const Color& color, const std::string& style) {
        for (size_t i = 0; i < looks.size(); ++i) {
            if (looks[i].color == color && looks[i].style == style) {
                return static_cast<int>(i);
            }
        }
        looks.push_back({color, style});
        return static_cast<int>(looks.size()) - 1;
    };
    // Floor cells have their own look; every other cell with floor under it
    // (walls, props, spawn points, pickups, holes) takes the look of the
    // nearest floor cell, so a crate on grass stands on grass.
    const int baseLook = lookIndex(level.theme.floor, level.theme.floorStyle);
    const int cols = grid.columns();
    const int rowsN = grid.rows();
    std::vector<int> cellLook(static_cast<size_t>(cols) * static_cast<size_t>(rowsN), -1);
    auto cellAt = [&](int col, int row) -> int& {
        return cellLook[static_cast<size_t>(row) * static_cast<size_t>(cols) + static_cast<size_t>(col)];
    };
    std::vector<std::pair<int, int>> frontier;
    for (int row = 0; row < rowsN; ++row) {
        for (int col = 0; col < cols; ++col) {
            auto e = legend.find(grid.At(col, row));
            if (e != legend.end() && e->second.kind == CellKind::Floor) {
                cellAt(col, row) = lookIndex(e->second.floorColor, e->second.floorStyle);
                frontier.emplace_back(col, row);
            }
        }
    }
    auto hasFloor = [&](int col, int row) {
        const char c = grid.At(col, row);
        if (c == ' ') {
            return false;
        }
        auto e = legend.find(c);
        return e == legend.end() || e->second.kind != CellKind::Void; // holes have floor too
    };
    for (size_t next = 0; next < frontier.size(); ++next) {
        const auto [col, row] = frontier[next];
        const std::pair<int, int> steps[] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
        for (const auto& [dx, dy] : steps) {
            const int x = col + dx;
            const int y = row + dy;
            if (x >= 0 && y >= 0 && x < cols && y < rowsN && cellAt(x, y) < 0 && hasFloor(x, y)) {
                cellAt(x, y) = cellAt(col, row);
                frontier.emplace_back(x, y);
            }
        }
    }
    for (int row = 0; row < rowsN; ++row) {
        for (int col = 0; col < cols; ++col) {
            if (cellAt(col, row) < 0 && hasFloor(col, row)) {
                cellAt(col, row) = baseLook; // cut off from every floor cell
            }
        }
    }
    for (size_t look = 0; look < looks.size(); ++look) {
        const auto rects =
            grid.MergeCellsAt([&](int col, int row) { return cellAt(col, row) == static_cast<int>(look); });
        for (const GridRect& rect : rects) {
            LevelPropDesc floor;
            floor.name = "Floor";
            floor.center = grid.RectCenter(rect) + Vector3(0, -0.1f, 0);
            floor.size = grid.RectSize(rect) + Vector3(0, 0.2f, 0);
            floor.color = looks[look].color;
            floor.style = looks[look].style;
            floor.castsShadow = false;
            level.props.push_back(floor);
        }
    }

    for (const auto& [c, entry] : legend) {
        if (entry.kind == CellKind::Puddle) {
            for (const GridRect& rect : grid.MergeCells([ch = c](char x) { return x == ch; })) {
                LevelPuddle puddle = entry.puddle;
                puddle.center = grid.RectCenter(rect);
                const Vector3 size = grid.RectSize(rect);
                puddle.size = {size.x, size.z};
                level.puddles.push_back(puddle);
            }
            continue;
        }
        if (entry.kind != CellKind::Wall && entry.kind != CellKind::Obstacle &&
            entry.kind != CellKind::Decoration) {
            continue;
        }
        std::vector<GridRect> rects;
        if (entry.merge) {
            rects = grid.MergeCells([ch = c](char x) { return x == ch; });
        } else {
            for (int row = 0; row < grid.rows(); ++row) {
                for (int col = 0; col < grid.columns(); ++col) {
                    if (grid.At(col, row) == c) {
                        rects.push_back({col, row, 1, 1});
                    }
                }
            }
        }
        const char* name = entry.kind == CellKind::Wall       ? "Wall"
                           : entry.kind == CellKind::Obstacle ? "Obstacle"
                                                              : "Decoration";
        for (const GridRect& rect : rects) {
            Vector3 size = grid.RectSize(rect);
            const float inset = std::min(entry.inset, std::min(size.x, size.z) * 0.45f);
            LevelPropDesc prop;
            prop.name = name;
            prop.shape = entry.shape;
            prop.size = {size.x - 2 * inset, entry.height, size.z - 2 * inset};
            prop.center = grid.RectCenter(rect) + Vector3(0, entry.baseY + entry.height * 0.5f, 0);
            prop.color = entry.color;
            prop.style = entry.style;
            prop.solid = entry.kind != CellKind::Decoration;
            prop.castsShadow = entry.shadow;
            level.props.push_back(prop);
        }
    }
}

std::optional<LevelData> ParseLevelText(std::string_view text, std::string* error) {
    auto fail = [&](const std::string& message) -> std::optional<LevelData> {
        if (error) {
            *error = message;
        }
        return std::nullopt;
    };
    if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
        static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF) {
        text.remove_prefix(3); // a byte-order mark some editors add
    }
    std::string_view headerText;
    std::string_view gridText;
    int gridLine = 0;
    if (!SplitSections(text, headerText, gridText, gridLine)) {
        return fail(Format("line {0}: no line \"---\" between the JSON header and the map",
                           LineAt(text, text.size())));
    }

    Json root;
    // JSON keeps the last of two equal keys; in a level that is a mistake
    // (two legend entries for one character), so the first repeat is reported.
    std::vector<std::set<std::string>> openObjects;
    std::string duplicateKey;
    const Json::parser_callback_t noteKeys = [&](int, Json::parse_event_t event, Json& parsed) {
        if (event == Json::parse_event_t::object_start) {
            openObjects.emplace_back();
        } else if (event == Json::parse_event_t::object_end && !openObjects.empty()) {
            openObjects.pop_back();
        } else if (event == Json::parse_event_t::key && !openObjects.empty() && parsed.is_string() &&
                   !openObjects.back().insert(parsed.get<std::string>()).second && duplicateKey.empty()) {
            duplicateKey = parsed.get<std::string>();
        }
        return true;
    };
    try {
        root = Json::parse(headerText.begin(), headerText.end(), noteKeys, true, true);
    } catch (const Json::parse_error& e) {
        int column = 0;
        const size_t byte = e.byte > 0 ? e.byte - 1 : 0;
        const int line = LineAt(headerText, byte, &column);
        std::string what = e.what();
        // Keep the library's own description, without its "[json.exception…]" prefix.
        if (const size_t p = what.find(": ");
            p != std::string::npos && what.rfind("[json.exception", 0) == 0) {
            what = what.substr(p + 2);
        }
        return fail(Format("line {0}, column {1}: the header is not valid JSON: {2}", line, column, what));
    }
    if (!root.is_object()) {
        return fail("line 1: the header must be a JSON object { … }");
    }
    if (!duplicateKey.empty()) {
        const std::string needle = "\"" + duplicateKey + "\"";
        const size_t first = headerText.find(needle);
        const size_t second = first == std::string_view::npos ? first : headerText.find(needle, first + 1);
        return fail(Format("line {0}: key {1} appears twice in one object",
                           LineAt(headerText, second == std::string_view::npos ? 0 : second),
                           Quoted(duplicateKey)));
    }

    Reader r(headerText);
    LevelData level;
    const Reader::Where top{"", {}};
    auto failed = [&]() { return fail(r.error); };

    if (!r.CheckKeys(root, top,
                     {"name", "cellSize", "mapCenter", "mapSize", "timeToPlayHiderMode",
                      "timeToPlaySeekerMode", "hiderAmount", "seekerAmount", "theme", "palette",
                      "characterProperty", "legend", "holes", "decorations"})) {
        return failed();
    }
    if (!r.ReadString(root, top, "name", level.name, true)) {
        return failed();
    }
    if (level.name.empty()) {
        r.Fail(r.LineOf({"name"}), "name must not be empty");
        return failed();
    }

    // Palette first: every other colour may name one of its entries.
    if (auto it = root.find("palette"); it != root.end()) {
        if (!it->is_object()) {
            r.Fail(r.LineOf({"palette"}), "palette must be an object of colour names and \"#RRGGBB\" values");
            return failed();
        }
        const Reader::Where w{"palette: ", {"palette"}};
        for (auto p = it->begin(); p != it->end(); ++p) {
            std::optional<Color> c;
            if (p.value().is_string()) {
                c = Color::FromHex(p.value().get<std::string>());
            }
            if (!c) {
                r.Fail(r.LineOf(w, p.key()),
                       Format(R"(palette: {0} must be "#RRGGBB" or "#RRGGBBAA")", Quoted(p.key())));
                return failed();
            }
            r.palette[p.key()] = *c;
        }
    }
    if (auto it = root.find("theme"); it != root.end()) {
        const Reader::Where w{"theme: ", {"theme"}};
        if (!it->is_object()) {
            r.Fail(r.LineOf({"theme"}), "theme must be an object");
            return failed();
        }
        const Json& t = *it;
        if (!r.CheckKeys(t, w, {"floor", "wall", "backdrop", "sky", "floorStyle", "wallStyle"}) ||
            !r.ReadColor(t, w, "floor", level.theme.floor) || !r.ReadColor(t, w, "wall", level.theme.wall) ||
            !r.ReadColor(t, w, "backdrop", level.theme.backdrop) ||
            !r.ReadColor(t, w, "sky", level.theme.sky) ||
            !r.ReadString(t, w, "floorStyle", level.theme.floorStyle) ||
            !r.ReadString(t, w, "wallStyle", level.theme.wallStyle)) {
            return failed();
        }
    }
    if (!r.ReadFloat(root, top, "cellSize", level.cellSize, 0.25f, 4.0f) ||
        !r.ReadFloat(root, top, "timeToPlayHiderMode", level.timeToPlayHiderMode, 1.0f, 3600.0f) ||
        !r.ReadFloat(root, top, "timeToPlaySeekerMode", level.timeToPlaySeekerMode, 1.0f, 3600.0f) ||
        !r.ReadInt(root, top, "hiderAmount", level.declaredHiderAmount, 0, 1000, true) ||
        !r.ReadInt(root, top, "seekerAmount", level.declaredSeekerAmount, 0, 1000, true)) {
        return failed();
    }
    float center[3] = {0, 0, 0};
    if (!r.ReadNumbers(root, top, "mapCenter", center, 3, 10000.0f)) {
        return failed();
    }
    level.mapCenter = {center[0], center[1], center[2]};

    if (auto it = root.find("characterProperty"); it != root.end()) {
        if (!it->is_array()) {
            r.Fail(r.LineOf({"characterProperty"}), "characterProperty must be a list of property sets");
            return failed();
        }
        for (size_t i = 0; i < it->size(); ++i) {
            LevelCharacterProperty p;
            if (!ParseCharacterProperty(r, (*it)[i], i, p)) {
                return failed();
            }
            level.characterProperty.push_back(p);
        }
    }

    std::map<char, LegendEntry> legend;
    if (auto it = root.find("legend"); it != root.end()) {
        if (!it->is_object()) {
            r.Fail(r.LineOf({"legend"}), "legend must be an object from map characters to cell kinds");
            return failed();
        }
        for (auto e = it->begin(); e != it->end(); ++e) {
            const std::string& key = e.key();
            if (key.size() != 1 || key[0] <= ' ' || key[0] > '~') {
                r.Fail(r.LineOf({"legend", key}),
                       Format("legend: key {0} must be one printable character other than a space",
                              Quoted(key)));
                return failed();
            }
            LegendEntry entry;
            if (!ParseLegendEntry(r, e.value(), key, level.theme, entry)) {
                return failed();
            }
            legend[key[0]] = entry;
        }
    } else {
        r.Fail(1, "legend is missing: every map character needs an entry");
        return failed();
    }

    // The map.
    LevelGrid grid;
    std::string gridError;
    if (!grid.Parse(gridText, gridLine, &gridError)) {
        return fail(gridError);
    }
    if (grid.rows() == 0 || grid.columns() == 0) {
        return fail(Format("line {0}: the map after \"---\" is empty", gridLine));
    }
    if (grid.rows() > kMaxGridSide || grid.columns() > kMaxGridSide) {
        return fail(Format("line {0}: the map is {1} x {2} cells; at most {3} x {3} are allowed", gridLine,
                           grid.columns(), grid.rows(), kMaxGridSide));
    }
    grid.cellSize = level.cellSize;
    grid.center = level.mapCenter;
    level.columns = grid.columns();
    level.rows = grid.rows();
    level.mapSize = static_cast<float>(std::max(grid.columns(), grid.rows())) * level.cellSize;
    if (!r.ReadFloat(root, top, "mapSize", level.mapSize, 1.0f, 10000.0f)) {
        return failed();
    }

    // Holes: their marks are map characters of their own.
    std::map<char, size_t> holeByMark;
    if (auto it = root.find("holes"); it != root.end()) {
        if (!it->is_array()) {
            r.Fail(r.LineOf({"holes"}), "holes must be a list");
            return failed();
        }
        for (size_t i = 0; i < it->size(); ++i) {
            const Json& h = (*it)[i];
            const Reader::Where w{Format("holes[{0}]: ", i), {"holes"}};
            if (!h.is_object()) {
                r.Fail(r.LineOf(w, ""), w.prefix + "must be an object");
                return failed();
            }
            LevelHole hole;
            float landing[2] = {0, 0};
            if (!r.CheckKeys(h, w,
                             {"mark", "pair", "landing", "size", "ventColor", "shaftColor", "shaftHeight"}) ||
                !r.ReadString(h, w, "mark", hole.id, true) || !r.ReadString(h, w, "pair", hole.pair, true) ||
                !r.ReadNumbers(h, w, "landing", landing, 2, 100.0f, true) ||
                !r.ReadFloat(h, w, "size", hole.size, 0.2f, 10.0f) ||
                !r.ReadColor(h, w, "ventColor", hole.ventColor) ||
                !r.ReadColor(h, w, "shaftColor", hole.shaftColor) ||
                !r.ReadFloat(h, w, "shaftHeight", hole.shaftHeight, 0.1f, 30.0f)) {
                return failed();
            }
            if (hole.id.size() != 1 || hole.id[0] <= ' ' || hole.id[0] > '~') {
                r.Fail(r.LineOf(w, "mark"),
                       w.prefix + "mark must be one printable character other than a space");
                return failed();
            }
            const char mark = hole.id[0];
            if (legend.count(mark)) {
                r.Fail(r.LineOf(w, "mark"),
                       Format("{0}mark {1} is also a legend key", w.prefix, Quoted(hole.id)));
                return failed();
            }
            if (holeByMark.count(mark)) {
                r.Fail(r.LineOf(w, "mark"),
                       Format("{0}mark {1} is used by another hole", w.prefix, Quoted(hole.id)));
                return failed();
            }
            // Placed on the map below; the landing is relative to the hole for now.
            hole.landing = {landing[0], 0.0f, landing[1]};
            holeByMark[mark] = level.holes.size();
            level.holes.push_back(hole);
        }
    }

    // Walk the map once: spawn points, pickups and holes in reading order.
    std::vector<int> holeSeen(level.holes.size(), 0);
    for (int row = 0; row < grid.rows(); ++row) {
        for (int col = 0; col < grid.columns(); ++col) {
            const char c = grid.At(col, row);
            if (c == ' ') {
                continue;
            }
            const int line = grid.LineOf(row);
            const int column = LevelGrid::ColumnOf(col);
            if (auto h = holeByMark.find(c); h != holeByMark.end()) {
                LevelHole& hole = level.holes[h->second];
                if (holeSeen[h->second]++ > 0) {
                    return fail(Format("line {0}, column {1}: hole {2} is on the map more than once", line,
                                       column, Quoted(hole.id)));
                }
                hole.center = grid.CellCenter(col, row);
                hole.landing = hole.center + hole.landing;
                hole.line = line;
                hole.column = column;
                continue;
            }
            auto e = legend.find(c);
            if (e == legend.end()) {
                return fail(Format("line {0}, column {1}: map character {2} is not in the legend", line,
                                   column, Quoted(std::string(1, c))));
            }
            const LegendEntry& entry = e->second;
            if (entry.kind == CellKind::Spawn) {
                level.characterPositions.push_back({grid.CellCenter(col, row), entry.role, line, column});
            } else if (entry.kind == CellKind::Pickup) {
                level.collectiblePositions.push_back({entry.pickup, grid.CellCenter(col, row), line, column});
            }
        }
    }
    for (size_t i = 0; i < level.holes.size(); ++i) {
        if (holeSeen[i] == 0) {
            r.Fail(r.LineOf({"holes"}),
                   Format("holes[{0}]: mark {1} is not on the map", i, Quoted(level.holes[i].id)));
            return failed();
        }
    }
    for (LevelHole& hole : level.holes) {
        hole.pairIndex = level.FindHole(hole.pair);
    }
    for (const LevelCharacterPosition& p : level.characterPositions) {
        level.hiderAmount += p.role == LevelRoles::Hider ? 1 : 0;
        level.seekerAmount += p.role == LevelRoles::Seeker ? 1 : 0;
    }

    BuildMapGeometry(level, grid, legend);

    if (auto it = root.find("decorations"); it != root.end()) {
        if (!it->is_array()) {
            r.Fail(r.LineOf({"decorations"}), "decorations must be a list");
            return failed();
        }
        for (size_t i = 0; i < it->size(); ++i) {
            const Json& d = (*it)[i];
            const Reader::Where w{Format("decorations[{0}]: ", i), {"decorations"}};
            if (!d.is_object()) {
                r.Fail(r.LineOf(w, ""), w.prefix + "must be an object");
                return failed();
            }
            LevelPropDesc prop;
            prop.name = "Decoration";
            prop.solid = false;
            float at[2] = {0, 0};
            float size[3] = {1, 1, 1};
            float y = 0.0f;
            if (!r.CheckKeys(d, w,
                             {"shape", "at", "y", "size", "yaw", "color", "style", "solid", "shadow",
                              "transparent"}) ||
                !r.ReadShape(d, w, prop.shape) || !r.ReadNumbers(d, w, "at", at, 2, 1000.0f, true) ||
                !r.ReadFloat(d, w, "y", y, -10.0f, 50.0f) ||
                !r.ReadNumbers(d, w, "size", size, 3, 100.0f, true) ||
                !r.ReadFloat(d, w, "yaw", prop.yawDegrees, -360.0f, 360.0f) ||
                !r.ReadColor(d, w, "color", prop.color) || !r.ReadString(d, w, "style", prop.style) ||
                !r.ReadBool(d, w, "solid", prop.solid) || !r.ReadBool(d, w, "shadow", prop.castsShadow) ||
                !r.ReadBool(d, w, "transparent", prop.transparent)) {
                return failed();
            }
            if (size[0] <= 0 || size[1] <= 0 || size[2] <= 0) {
                r.Fail(r.LineOf(w, "size"), w.prefix + "size must be greater than 0 on every axis");
                return failed();
            }
            prop.size = {size[0], size[1], size[2]};
            prop.center = grid.CellToWorld(at[0] + 0.5f, at[1] + 0.5f) + Vector3(0, y + size[1] * 0.5f, 0);
            level.props.push_back(prop);
        }
    }
    level.unknownColors = std::move(r.unknownColors);
    return level;
}

} // namespace

std::optional<LevelData> ParseLevel(std::string_view text, std::string* error) {
    constexpr size_t kMaxFileBytes = 1 << 20;
    if (text.size() > kMaxFileBytes) {
        if (error) {
            *error =
                Format("the level file is {0} bytes; at most {1} are allowed", text.size(), kMaxFileBytes);
        }
        return std::nullopt;
    }
    try {
        return ParseLevelText(text, error);
    } catch (const std::exception& e) {
        // Every input is checked before use; this only keeps a missed case from crashing the game.
        if (error) {
            *error = Format("the level file could not be read: {0}", e.what());
        }
        return std::nullopt;
    }
}
