#pragma once
// A level map drawn as text: one character per square cell, the first row
// the far side (+Z), the first column the left side (-X). Rows may be shorter
// than the widest row; the missing cells, like spaces, are empty (no floor).
// The grid knows nothing of what the characters mean; the level format gives
// them meaning through its legend.
#include "engine/core/Result.h"
#include "engine/math/Vector.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A rectangle of cells: first column and row (0-based, row 0 at the top) and
/// its extent in cells.
struct GridRect {
    int column = 0;
    int row = 0;
    int columns = 1;
    int rows = 1;
};

class LevelGrid {
public:
    /// Reads grid rows from `text`; `firstLine` is the line number of the first
    /// row in the whole file, so errors point at the file ("line 12, column 7: …").
    /// Accepts printable ASCII only (tabs and other bytes are errors). Trailing
    /// empty lines are ignored. Fails with the line of the bad byte.
    Result<void> Parse(std::string_view text, int firstLine);

    int columns() const { return width; }
    int rows() const { return static_cast<int>(cells.size()); }
    /// The character at a cell; ' ' outside the grid or past a short row.
    char At(int column, int row) const;
    /// File line and column (1-based) of a cell, for messages.
    int LineOf(int row) const { return firstLine + row; }
    static int ColumnOf(int column) { return column + 1; }

    /// Side of one cell in metres and the world point of the grid's centre.
    float cellSize = 1.0f;
    Vector3 center{};
    /// World position (at the centre's height) of a fractional cell coordinate: (0.5, 0.5) is
    /// the centre of the top-left cell.
    Vector3 CellToWorld(float column, float row) const;
    Vector3 CellCenter(int column, int row) const {
        return CellToWorld(static_cast<float>(column) + 0.5f, static_cast<float>(row) + 0.5f);
    }
    /// World centre (at the centre's height) and size (x, 0, z) of a rectangle of cells.
    Vector3 RectCenter(const GridRect& rect) const;
    Vector3 RectSize(const GridRect& rect) const;

    /// Covers every cell for which `take(c)` holds with few rectangles: runs
    /// along rows first, then stacked rows of the same run are joined. Cells are
    /// covered exactly once; the order is top to bottom, left to right.
    template <typename Pred>
    std::vector<GridRect> MergeCells(Pred take) const {
        return MergeCellsAt([&](int column, int row) { return static_cast<bool>(take(At(column, row))); });
    }
    /// The same for a test on the cell's place (column, row).
    std::vector<GridRect> MergeCellsAt(const std::function<bool(int, int)>& take) const;

private:
    std::vector<std::string> cells;
    int width = 0;
    int firstLine = 1;
};

} // namespace engine
