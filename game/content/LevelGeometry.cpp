/*
 * Turns a level's character grid and its legend into props and puddles, appended to the level. The
 * backdrop comes first, then the floor slabs, then the legend entries in the legend's own order.
 * Floors need a pass of their own, because a cell that holds a wall or a pickup has no floor look
 * and borrows one from a nearby floor cell. Cells that share a look or a character are merged into
 * rectangles, so one prop can cover many cells.
 */
#include "game/content/LevelGeometry.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

using engine::Color;
using engine::GridRect;
using engine::LevelGrid;
using engine::LevelPropDesc;
using engine::Vector3;

namespace {

void AddBackdrop(LevelData& level) {
    const float extent = level.mapSize * 3.0f;
    LevelPropDesc backdrop;
    backdrop.name = "Backdrop";
    // The slab is 0.1 thick and centred 0.08 below the map centre, so its top lies 0.03 below that
    // height and does not coincide with floors laid at it.
    backdrop.center = level.mapCenter + Vector3(0, -0.08f, 0);
    backdrop.size = {extent, 0.1f, extent};
    backdrop.color = level.theme.backdrop;
    backdrop.style = "ground";
    backdrop.solid = false;
    backdrop.castsShadow = false;
    level.props.push_back(backdrop);
}

struct FloorLook {
    Color color;
    std::string style;
};

// The floor look of every cell: floor cells have their own; every other cell
// with floor under it (walls, props, spawn points, pickups, holes) takes the
// look of the nearest floor cell, so a crate on grass stands on grass.
class FloorLooks {
public:
    FloorLooks(const LevelData& level, const LevelGrid& grid, const Legend& legend)
        : grid(grid), legend(legend),
          cells(static_cast<size_t>(grid.columns()) * static_cast<size_t>(grid.rows()), -1) {
        // Registered before any cell is read, so the theme's look is always index 0, even if no
        // cell ends up using it.
        const int baseLook = IndexOf(level.theme.floor, level.theme.floorStyle);
        SeedFloorCells();
        Spread();
        for (int row = 0; row < grid.rows(); ++row) {
            for (int col = 0; col < grid.columns(); ++col) {
                if (At(col, row) < 0 && HasFloor(col, row)) {
                    At(col, row) = baseLook; // cut off from every floor cell
                }
            }
        }
    }

    std::vector<FloorLook> looks;
    int Of(int col, int row) const { return cells[Index(col, row)]; }

private:
    size_t Index(int col, int row) const {
        return static_cast<size_t>(row) * static_cast<size_t>(grid.columns()) + static_cast<size_t>(col);
    }
    int& At(int col, int row) { return cells[Index(col, row)]; }

    // Returns the index of an equal look or adds a new one, so legend characters with the same
    // colour and style share floor slabs.
    int IndexOf(const Color& color, const std::string& style) {
        for (size_t i = 0; i < looks.size(); ++i) {
            if (looks[i].color == color && looks[i].style == style) {
                return static_cast<int>(i);
            }
        }
        looks.push_back({color, style});
        return static_cast<int>(looks.size()) - 1;
    }

    // A blank or a Void cell has no floor; a character the legend does not define still gets one.
    bool HasFloor(int col, int row) const {
        const char c = grid.At(col, row);
        if (c == ' ') {
            return false;
        }
        auto e = legend.find(c);
        return e == legend.end() || e->second.kind != CellKind::Void; // holes have floor too
    }

    void SeedFloorCells() {
        for (int row = 0; row < grid.rows(); ++row) {
            for (int col = 0; col < grid.columns(); ++col) {
                auto e = legend.find(grid.At(col, row));
                if (e != legend.end() && e->second.kind == CellKind::Floor) {
                    At(col, row) = IndexOf(e->second.floorColor, e->second.floorStyle);
                    // Every floor cell enters the queue before spreading begins, so all of them
                    // grow outward at the same pace.
                    frontier.emplace_back(col, row);
                }
            }
        }
    }

    // Breadth first from the floor cells, so each cell takes its nearest floor's look.
    void Spread() {
        // The queue is read by index and never popped, and it grows while the loop runs. In a row
        // A##B, with A and B as floor cells, the second cell takes A's look and the third takes
        // B's. In A#B the middle cell is equally near to both and takes A's, which was queued
        // first.
        for (size_t next = 0; next < frontier.size(); ++next) {
            // Copied rather than bound by reference, because the emplace_back below may reallocate
            // the vector.
            const auto [col, row] = frontier[next];
            const std::pair<int, int> steps[] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
            for (const auto& [dx, dy] : steps) {
                const int x = col + dx;
                const int y = row + dy;
                // A cell is filled only once, so the first look to reach it stays. Cells without
                // floor are not crossed, so a look does not spread over a gap.
                if (x >= 0 && y >= 0 && x < grid.columns() && y < grid.rows() && At(x, y) < 0 &&
                    HasFloor(x, y)) {
                    At(x, y) = At(col, row);
                    frontier.emplace_back(x, y);
                }
            }
        }
    }

    const LevelGrid& grid;
    const Legend& legend;
    std::vector<int> cells;
    std::vector<std::pair<int, int>> frontier;
};

void AddFloors(LevelData& level, const LevelGrid& grid, const Legend& legend) {
    const FloorLooks floors(level, grid, legend);
    // Indices start at 0, so cells still at -1 match no look and get no slab.
    for (size_t look = 0; look < floors.looks.size(); ++look) {
        const auto rects = grid.MergeCellsAt(
            [&](int col, int row) { return floors.Of(col, row) == static_cast<int>(look); });
        for (const GridRect& rect : rects) {
            LevelPropDesc floor;
            floor.name = "Floor";
            // Lowering the centre by half of the added 0.2 thickness makes the slab grow downward
            // only, leaving its top where it was.
            floor.center = grid.RectCenter(rect) + Vector3(0, -0.1f, 0);
            floor.size = grid.RectSize(rect) + Vector3(0, 0.2f, 0);
            floor.color = floors.looks[look].color;
            floor.style = floors.looks[look].style;
            floor.castsShadow = false;
            level.props.push_back(floor);
        }
    }
}

void AddPuddles(LevelData& level, const LevelGrid& grid, char c, const LegendEntry& entry) {
    // Every rectangle becomes a separate puddle with the entry's settings, so a patch that needs
    // several rectangles gives several puddles.
    for (const GridRect& rect : grid.MergeCells([c](char x) { return x == c; })) {
        LevelPuddle puddle = entry.puddle;
        puddle.center = grid.RectCenter(rect);
        const Vector3 size = grid.RectSize(rect);
        puddle.size = {size.x, size.z};
        level.puddles.push_back(puddle);
    }
}

// Touching cells of one character become one prop when the entry merges;
// otherwise every cell is its own.
std::vector<GridRect> RaisedRects(const LevelGrid& grid, char c, bool merge) {
    if (merge) {
        return grid.MergeCells([c](char x) { return x == c; });
    }
    std::vector<GridRect> rects;
    for (int row = 0; row < grid.rows(); ++row) {
        for (int col = 0; col < grid.columns(); ++col) {
            if (grid.At(col, row) == c) {
                rects.push_back({col, row, 1, 1});
            }
        }
    }
    return rects;
}

void AddRaised(LevelData& level, const LevelGrid& grid, char c, const LegendEntry& entry) {
    const char* name = entry.kind == CellKind::Wall       ? "Wall"
                       : entry.kind == CellKind::Obstacle ? "Obstacle"
                                                          : "Decoration";
    for (const GridRect& rect : RaisedRects(grid, c, entry.merge)) {
        const Vector3 size = grid.RectSize(rect);
        // Limits the inset to 45% of the shorter side, so at least a tenth of that side remains. A
        // 1 by 3 rectangle with an inset of 0.6 uses 0.45 and becomes 0.1 by 2.1 instead of
        // getting a negative width.
        const float inset = std::min(entry.inset, std::min(size.x, size.z) * 0.45f);
        LevelPropDesc prop;
        prop.name = name;
        prop.shape = entry.shape;
        prop.size = {size.x - 2 * inset, entry.height, size.z - 2 * inset};
        // The centre sits half the height above baseY, so the prop's underside rests at baseY:
        // with baseY 0.5 and height 2 it spans 0.5 to 2.5 above the rectangle's centre.
        prop.center = grid.RectCenter(rect) + Vector3(0, entry.baseY + entry.height * 0.5f, 0);
        prop.color = entry.color;
        prop.style = entry.style;
        prop.solid = entry.kind != CellKind::Decoration;
        prop.castsShadow = entry.shadow;
        level.props.push_back(prop);
    }
}

} // namespace

// Expects the map centre, map size and theme to be set in the level already, since the backdrop
// and the floor looks read them. It only appends, so a second call on the same level would
// duplicate every prop and puddle.
void BuildMapGeometry(LevelData& level, const LevelGrid& grid, const Legend& legend) {
    AddBackdrop(level);
    AddFloors(level, grid, legend);
    // Floor entries were dealt with above; kinds not named here add nothing in this loop.
    for (const auto& [c, entry] : legend) {
        if (entry.kind == CellKind::Puddle) {
            AddPuddles(level, grid, c, entry);
        } else if (entry.kind == CellKind::Wall || entry.kind == CellKind::Obstacle ||
                   entry.kind == CellKind::Decoration) {
            AddRaised(level, grid, c, entry);
        }
    }
}
