// ParseLevel: a level file is a JSON header, a line "---" and the map
// (docs/content.md). The header is read member by member with messages that
// say where; the map gives the spawn points, pickups, holes and geometry.
#include "engine/core/Format.h"
#include "engine/level/LevelGrid.h"
#include "game/content/LevelData.h"
#include "game/content/LevelGeometry.h"
#include "game/content/LevelHeaderReader.h"
#include "game/content/LevelLegend.h"

#include <algorithm>
#include <map>

using engine::Format;
using engine::Json;
using engine::LevelGrid;
using engine::LevelPropDesc;
using engine::Result;
using engine::Vector3;
using Where = LevelHeaderReader::Where;

namespace {

// Longest side of the map in cells, so a map has at most 200 x 200 = 40,000 cells.
constexpr int kMaxGridSide = 200;
// 1,048,576 bytes; a file of exactly this size is still accepted.
constexpr size_t kMaxFileBytes = size_t{1} << 20;

// The two halves of a level file as views into the text given to SplitSections, which must outlive
// them.
struct Sections {
    std::string_view header;
    std::string_view grid;
    int gridLine = 0; ///< file line of the map's first row
};

// Splits at the first line that is exactly "---" (trailing spaces allowed).
std::optional<Sections> SplitSections(std::string_view text) {
    size_t start = 0;
    int line = 1;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            // The last line may lack a newline; it then ends with the text.
            end = text.size();
        }
        std::string_view l = text.substr(start, end - start);
        // Dropping '\r' as well lets a file with Windows line endings match "---".
        while (!l.empty() && (l.back() == ' ' || l.back() == '\r')) {
            l.remove_suffix(1);
        }
        if (l == "---") {
            return Sections{text.substr(0, start),
                            end < text.size() ? text.substr(end + 1) : std::string_view(), line + 1};
        }
        // After a last line without a newline this is one past the size, which ends the loop.
        start = end + 1;
        ++line;
    }
    return std::nullopt;
}

// Parses the header and makes sure its root is an object, so the later steps can look up members
// without checking again. Comments are allowed; a duplicate key is an error, as one of its two
// values would otherwise be lost silently.
Result<Json> ParseHeader(std::string_view header) {
    Result<Json> root =
        engine::ParseJson(header, {.comments = true, .rejectDuplicateKeys = true, .what = "the header"});
    if (!root) {
        // A syntax error's reason starts with its column: "line L, column C: …".
        const engine::Error& e = root.error();
        const char* join = e.reason.rfind("column ", 0) == 0 ? ", " : ": ";
        return Result<Json>::Fail(Format("line {0}{1}{2}", e.line, join, e.reason), {}, e.line);
    }
    if (!root->is_object()) {
        return Result<Json>::Fail("line 1: the header must be a JSON object { … }", {}, 1);
    }
    return root;
}

// Reads one entry of "characterProperty" into out. The role is required and must be text, unlike a
// legend spawn's role, which may also be a number. The remaining members are optional and keep the
// defaults of LevelCharacterProperty when absent.
bool ReadCharacterProperty(LevelHeaderReader& r, const Json& e, const Where& w, LevelCharacterProperty& out) {
    std::string role;
    if (!r.CheckKeys(
            e, w, {"role", "speed", "hearingRadius", "fov", "viewDistance", "rayCount", "obstacleLayer"}) ||
        !r.ReadString(e, w, "role", role, true)) {
        return false;
    }
    auto parsed = LevelRoles::FromText(role);
    if (!parsed) {
        return r.FailAt(w, "role",
                        Format("role {0} is not a role (Hider, Seeker, Hider|Manual, Seeker|Manual …)",
                               QuotedName(role)));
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

// One parse: each step reads one part of the file into `level` and stops at
// the first fault, which the reader keeps.
class LevelParser {
public:
    // Keeps a view of the header and a reference to the root, so both must outlive the parser;
    // ParseLevelText holds them until Parse returns.
    LevelParser(std::string_view headerText, const Json& root) : r(headerText), root(root) {}

    // Runs the steps in order and returns either the finished level or the first fault. The level
    // is moved out at the end, so a parser serves for one call.
    Result<LevelData> Parse(const Sections& sections) {
        // The order matters. The palette comes before the colours that name its entries, the theme
        // before the legend that takes defaults from it, and the cell size and centre before the
        // map that needs them. Holes follow the legend because their marks must not clash with its
        // keys, and PlaceMarks needs the legend, the map and the holes. The && chain stops at the
        // first false, so a later step can rely on the earlier ones.
        const bool ok = ReadTop() && ReadPalette() && ReadTheme() && ReadPlay() &&
                        ReadCharacterProperties() && ReadLegend(r, root, level.theme, legend) &&
                        ReadMap(sections) && ReadHoles() && PlaceMarks() && CheckHolesPlaced();
        if (!ok) {
            return r.error();
        }
        // Pairs are resolved once all holes are known, so a hole may name one that comes after it
        // in the file.
        for (LevelHole& hole : level.holes) {
            hole.pairIndex = level.FindHole(hole.pair);
        }
        // Counts the spawn points actually on the map; the amounts declared in the header stay in
        // their own fields. The role must match exactly, so one with further flags, such as
        // Hider|Manual, adds to neither count.
        for (const LevelCharacterPosition& p : level.characterPositions) {
            level.hiderAmount += p.role == LevelRoles::Hider ? 1 : 0;
            level.seekerAmount += p.role == LevelRoles::Seeker ? 1 : 0;
        }
        // Needs the map size and theme set by the steps above. The decorations are read
        // afterwards, so their props follow the map's own in level.props.
        BuildMapGeometry(level, grid, legend);
        if (!ReadDecorations()) {
            return r.error();
        }
        // Taken last, because a decoration can still add a colour name the palette lacks.
        level.unknownColors = std::move(r.unknownColors);
        return std::move(level);
    }

private:
    // Checks the keys of the whole root before reading any of it, so a misspelt optional member is
    // reported instead of quietly leaving its default. A new top-level member must be added to
    // this list too.
    bool ReadTop() {
        if (!r.CheckKeys(root, top,
                         {"name", "cellSize", "mapCenter", "mapSize", "timeToPlayHiderMode",
                          "timeToPlaySeekerMode", "hiderAmount", "seekerAmount", "theme", "palette",
                          "characterProperty", "legend", "holes", "decorations"}) ||
            !r.ReadString(root, top, "name", level.name, true)) {
            return false;
        }
        return !level.name.empty() || r.Fail(r.LineOf({"name"}), "name must not be empty");
    }

    // Read first: every other colour may name one of its entries.
    bool ReadPalette() {
        auto it = root.find("palette");
        if (it == root.end()) {
            return true;
        }
        if (!it->is_object()) {
            return r.Fail(r.LineOf({"palette"}),
                          "palette must be an object of colour names and \"#RRGGBB\" values");
        }
        const Where w{"palette: ", {"palette"}};
        // Values go straight to FromHex, so a palette entry cannot refer to another entry by name.
        for (auto p = it->begin(); p != it->end(); ++p) {
            std::optional<engine::Color> c;
            if (p.value().is_string()) {
                c = engine::Color::FromHex(p.value().get<std::string>());
            }
            if (!c) {
                return r.FailAt(w, p.key(),
                                Format(R"({0} must be "#RRGGBB" or "#RRGGBBAA")", QuotedName(p.key())));
            }
            r.palette[p.key()] = *c;
        }
        return true;
    }

    // Optional: without a theme, or for a member it leaves out, the defaults of LevelTheme stay.
    // Its colours may be palette names, since the palette has been read by now.
    bool ReadTheme() {
        auto it = root.find("theme");
        if (it == root.end()) {
            return true;
        }
        if (!it->is_object()) {
            return r.Fail(r.LineOf({"theme"}), "theme must be an object");
        }
        const Where w{"theme: ", {"theme"}};
        const Json& t = *it;
        LevelTheme& theme = level.theme;
        return r.CheckKeys(t, w, {"floor", "wall", "backdrop", "sky", "floorStyle", "wallStyle"}) &&
               r.ReadColor(t, w, "floor", theme.floor) && r.ReadColor(t, w, "wall", theme.wall) &&
               r.ReadColor(t, w, "backdrop", theme.backdrop) && r.ReadColor(t, w, "sky", theme.sky) &&
               r.ReadString(t, w, "floorStyle", theme.floorStyle) &&
               r.ReadString(t, w, "wallStyle", theme.wallStyle);
    }

    // Cell size, play times, the declared counts and the map's centre.
    bool ReadPlay() {
        // ReadNumbers fills a plain array, so the default centre, the origin, is set here and
        // copied to the vector once the reads have succeeded.
        float center[3] = {0, 0, 0};
        if (!r.ReadFloat(root, top, "cellSize", level.cellSize, 0.25f, 4.0f) ||
            !r.ReadFloat(root, top, "timeToPlayHiderMode", level.timeToPlayHiderMode, 1.0f, 3600.0f) ||
            !r.ReadFloat(root, top, "timeToPlaySeekerMode", level.timeToPlaySeekerMode, 1.0f, 3600.0f) ||
            !r.ReadInt(root, top, "hiderAmount", level.declaredHiderAmount, 0, 1000, true) ||
            !r.ReadInt(root, top, "seekerAmount", level.declaredSeekerAmount, 0, 1000, true) ||
            !r.ReadNumbers(root, top, "mapCenter", center, 3, 10000.0f)) {
            return false;
        }
        level.mapCenter = {center[0], center[1], center[2]};
        return true;
    }

    bool ReadCharacterProperties() {
        return r.ReadObjects(root, top, "characterProperty", [&](const Json& e, const Where& w) {
            // Created anew for each element, so an omitted member gets its default and not the
            // previous element's value.
            LevelCharacterProperty p;
            if (!ReadCharacterProperty(r, e, w, p)) {
                return false;
            }
            level.characterProperty.push_back(p);
            return true;
        });
    }

    // The map after "---"; the play area's size defaults to its longer side.
    bool ReadMap(const Sections& sections) {
        // The grid is told the file line of its first row, so its errors name lines of the file;
        // its line and reason are passed on unchanged.
        if (auto parsed = grid.Parse(sections.grid, sections.gridLine); !parsed) {
            return r.FailAs(parsed.error().line, parsed.error().reason);
        }
        if (grid.rows() == 0 || grid.columns() == 0) {
            return r.Fail(sections.gridLine, "the map after \"---\" is empty");
        }
        if (grid.rows() > kMaxGridSide || grid.columns() > kMaxGridSide) {
            return r.Fail(sections.gridLine,
                          Format("the map is {0} x {1} cells; at most {2} x {2} are allowed", grid.columns(),
                                 grid.rows(), kMaxGridSide));
        }
        // Must be set before CellCenter or CellToWorld is used, which turn cells into world
        // positions for the marks and decorations.
        grid.cellSize = level.cellSize;
        grid.center = level.mapCenter;
        level.columns = grid.columns();
        level.rows = grid.rows();
        // The default is stored first and "mapSize" replaces it when present. A map of 30 columns
        // and 20 rows with cells of 0.5 gets 30 * 0.5 = 15.
        level.mapSize = static_cast<float>(std::max(grid.columns(), grid.rows())) * level.cellSize;
        return r.ReadFloat(root, top, "mapSize", level.mapSize, 1.0f, 10000.0f);
    }

    // Reads one hole and registers its mark, without a place on the map yet. The pair stays text
    // until Parse resolves it, and the landing is two numbers, x and z, measured from the hole.
    bool ReadHole(const Json& h, const Where& w) {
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
            return false;
        }
        // The same rule as for legend keys, since marks and keys share the characters of the map.
        if (hole.id.size() != 1 || hole.id[0] <= ' ' || hole.id[0] > '~') {
            return r.FailAt(w, "mark", "mark must be one printable character other than a space");
        }
        const char mark = hole.id[0];
        // A character that were both would be ambiguous on the map: PlaceMarks looks for a hole
        // first and would ignore the legend entry.
        if (legend.count(mark)) {
            return r.FailAt(w, "mark", Format("mark {0} is also a legend key", QuotedName(hole.id)));
        }
        if (holeByMark.count(mark)) {
            return r.FailAt(w, "mark", Format("mark {0} is used by another hole", QuotedName(hole.id)));
        }
        // Placed on the map later; the landing is relative to the hole until then.
        hole.landing = {landing[0], 0.0f, landing[1]};
        // The size before push_back is the index the new hole gets. An index stays valid when the
        // vector grows, where a pointer to the hole would not.
        holeByMark[mark] = level.holes.size();
        level.holes.push_back(hole);
        return true;
    }

    // Holes: their marks are map characters of their own.
    bool ReadHoles() {
        if (!r.ReadObjects(root, top, "holes",
                           [&](const Json& h, const Where& w) { return ReadHole(h, w); })) {
            return false;
        }
        // One counter per hole, all zero: none has been seen on the map yet.
        holeSeen.assign(level.holes.size(), 0);
        return true;
    }

    bool PlaceHole(size_t index, int col, int row, int line, int column) {
        LevelHole& hole = level.holes[index];
        // The first sighting reads 0 and leaves 1; a second reads 1 and fails. This also keeps the
        // landing below from being shifted twice.
        if (holeSeen[index]++ > 0) {
            return r.FailAs(line, Format("line {0}, column {1}: hole {2} is on the map more than once", line,
                                         column, QuotedName(hole.id)));
        }
        hole.center = grid.CellCenter(col, row);
        // Turns the offset into a world position: a centre of (3, 0, 4) with a landing of [2, 0]
        // gives (5, 0, 4). The centre must be set first.
        hole.landing = hole.center + hole.landing;
        hole.line = line;
        hole.column = column;
        return true;
    }

    // Walks the map once: spawn points, pickups and holes in reading order.
    bool PlaceMarks() {
        holeSeen.resize(level.holes.size(), 0);
        for (int row = 0; row < grid.rows(); ++row) {
            for (int col = 0; col < grid.columns(); ++col) {
                const char c = grid.At(col, row);
                // A space needs no entry, and neither a legend key nor a hole's mark can be one.
                if (c == ' ') {
                    continue;
                }
                const int line = grid.LineOf(row);
                const int column = LevelGrid::ColumnOf(col);
                if (auto h = holeByMark.find(c); h != holeByMark.end()) {
                    if (!PlaceHole(h->second, col, row, line, column)) {
                        return false;
                    }
                    // A mark has no legend entry, so going on to the lookup below would report it
                    // as unknown.
                    continue;
                }
                auto e = legend.find(c);
                if (e == legend.end()) {
                    return r.FailAs(line,
                                    Format("line {0}, column {1}: map character {2} is not in the legend",
                                           line, column, QuotedName(std::string(1, c))));
                }
                // The other kinds leave no mark here; what they build comes from BuildMapGeometry.
                // Their characters have still been checked against the legend above.
                if (e->second.kind == CellKind::Spawn) {
                    level.characterPositions.push_back(
                        {grid.CellCenter(col, row), e->second.role, line, column});
                } else if (e->second.kind == CellKind::Pickup) {
                    level.collectiblePositions.push_back(
                        {e->second.pickup, grid.CellCenter(col, row), line, column});
                }
            }
        }
        return true;
    }

    // Catches holes that are defined but missing from the map, which would have no centre and an
    // unconverted landing. It has to follow PlaceMarks, which does the counting. The message gives
    // the hole's index from 0 and the line of the "holes" member.
    bool CheckHolesPlaced() {
        for (size_t i = 0; i < level.holes.size(); ++i) {
            if (holeSeen[i] == 0) {
                return r.Fail(r.LineOf({"holes"}), Format("holes[{0}]: mark {1} is not on the map", i,
                                                          QuotedName(level.holes[i].id)));
            }
        }
        return true;
    }

    // Reads one free-standing prop placed in cell coordinates, so it needs the grid's cell size
    // and centre. Not solid unless the file says so.
    bool ReadDecoration(const Json& d, const Where& w) {
        LevelPropDesc prop;
        prop.name = "Decoration";
        prop.solid = false;
        float at[2] = {0, 0};
        float size[3] = {1, 1, 1};
        float y = 0.0f;
        if (!r.CheckKeys(
                d, w,
                {"shape", "at", "y", "size", "yaw", "color", "style", "solid", "shadow", "transparent"}) ||
            !r.ReadShape(d, w, prop.shape) || !r.ReadNumbers(d, w, "at", at, 2, 1000.0f, true) ||
            !r.ReadFloat(d, w, "y", y, -10.0f, 50.0f) ||
            !r.ReadNumbers(d, w, "size", size, 3, 100.0f, true) ||
            !r.ReadFloat(d, w, "yaw", prop.yawDegrees, -360.0f, 360.0f) ||
            !r.ReadColor(d, w, "color", prop.color) || !r.ReadString(d, w, "style", prop.style) ||
            !r.ReadBool(d, w, "solid", prop.solid) || !r.ReadBool(d, w, "shadow", prop.castsShadow) ||
            !r.ReadBool(d, w, "transparent", prop.transparent)) {
            return false;
        }
        // ReadNumbers is given just the limit of 100, so zero and negative sizes are refused here.
        if (size[0] <= 0 || size[1] <= 0 || size[2] <= 0) {
            return r.FailAt(w, "size", "size must be greater than 0 on every axis");
        }
        prop.size = {size[0], size[1], size[2]};
        // Adding 0.5 aims at the middle of a cell: "at" [3, 2] becomes 3.5, 2.5. The file's y is
        // the height of the prop's underside, so half its height is added: y 1 and height 2 put
        // the centre 2 up.
        prop.center = grid.CellToWorld(at[0] + 0.5f, at[1] + 0.5f) + Vector3(0, y + size[1] * 0.5f, 0);
        level.props.push_back(prop);
        return true;
    }

    bool ReadDecorations() {
        return r.ReadObjects(root, top, "decorations",
                             [&](const Json& d, const Where& w) { return ReadDecoration(d, w); });
    }

    // Also carries state between the steps: the first error, the palette and the unknown colour
    // names.
    LevelHeaderReader r;
    const Json& root;
    // Empty prefix and path, for members that sit directly in the root.
    const Where top{"", {}};
    LevelData level;
    Legend legend;
    LevelGrid grid;
    // From a hole's mark to its index in level.holes.
    std::map<char, size_t> holeByMark;
    // How often each hole was met on the map, in the order of level.holes.
    std::vector<int> holeSeen;
};

// Removes a byte-order mark, splits the text, parses the header and runs the parser. The sections
// are views into text and the root lives in this function, so the result must hold everything it
// needs itself.
Result<LevelData> ParseLevelText(std::string_view text) {
    if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
        static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF) {
        text.remove_prefix(3); // a byte-order mark some editors add
    }
    const std::optional<Sections> sections = SplitSections(text);
    if (!sections) {
        // The whole text was searched, so the error points at its last line.
        const int line = LineAt(text, text.size());
        return Result<LevelData>::Fail(
            Format("line {0}: no line \"---\" between the JSON header and the map", line), {}, line);
    }
    Result<Json> root = ParseHeader(sections->header);
    if (!root) {
        return root.error();
    }
    return LevelParser(sections->header, *root).Parse(*sections);
}

} // namespace

// Entry point for a level's text. The size is checked before any parsing, and exceptions derived
// from std::exception come back as a failed Result, so callers have one way to handle faults.
Result<LevelData> ParseLevel(std::string_view text) {
    if (text.size() > kMaxFileBytes) {
        return Result<LevelData>::Fail(
            Format("the level file is {0} bytes; at most {1} are allowed", text.size(), kMaxFileBytes));
    }
    try {
        return ParseLevelText(text);
    } catch (const std::exception& e) {
        // Every input is checked before use; this only keeps a missed case from crashing the game.
        return Result<LevelData>::Fail(Format("the level file could not be read: {0}", e.what()));
    }
}
