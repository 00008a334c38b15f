/*
 * Reads a text map into rows and converts its cells to world positions and merged rectangles.
 * Parse replaces the whole grid; each row keeps its own length and width holds the longest, so At
 * supplies spaces where a row falls short. CellToWorld is the one place that knows the map's
 * orientation and origin, and RectCenter goes through it.
 */
#include "engine/level/LevelGrid.h"

#include "engine/core/Format.h"

namespace engine {

Result<void> LevelGrid::Parse(std::string_view text, int firstLineNumber) {
    cells.clear();
    width = 0;
    firstLine = firstLineNumber;
    size_t start = 0;
    int line = firstLineNumber;
    // The bound is inclusive, so empty text or text ending in a newline yields a last empty row,
    // which the trimming below removes.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view row = text.substr(start, end - start);
        // Accepts CRLF line ends; otherwise the carriage return would fail the byte check.
        if (!row.empty() && row.back() == '\r') {
            row.remove_suffix(1);
        }
        for (size_t i = 0; i < row.size(); ++i) {
            // Plain char may be signed; bytes from 0x80 up would turn negative and break both the
            // range test and the hex digit index.
            const auto c = static_cast<unsigned char>(row[i]);
            if (c < 0x20 || c > 0x7e) {
                // A failed parse leaves an empty grid, not the rows read so far.
                cells.clear();
                width = 0;
                return Result<void>::Fail(Format("line {0}, column {1}: map cells must be printable ASCII "
                                                 "characters (found byte 0x{2}{3})",
                                                 line, i + 1, "0123456789abcdef"[c >> 4],
                                                 "0123456789abcdef"[c & 15]),
                                          {}, line);
            }
        }
        cells.emplace_back(row);
        width = std::max(width, static_cast<int>(row.size()));
        ++line;
        if (end == text.size()) {
            break;
        }
        start = end + 1;
    }
    // Trailing rows that draw nothing (empty or spaces only) are not part of the map.
    while (!cells.empty() && cells.back().find_first_not_of(' ') == std::string::npos) {
        cells.pop_back();
    }
    // Measured again because a dropped row may have been the widest: "##" above a row of five
    // spaces goes from 5 to 2.
    width = 0;
    for (const std::string& r : cells) {
        width = std::max(width, static_cast<int>(r.size()));
    }
    return {};
}

char LevelGrid::At(int column, int row) const {
    if (row < 0 || row >= rows() || column < 0) {
        return ' ';
    }
    const std::string& r = cells[static_cast<size_t>(row)];
    return column < static_cast<int>(r.size()) ? r[static_cast<size_t>(column)] : ' ';
}

Vector3 LevelGrid::CellToWorld(float column, float row) const {
    const float halfW = static_cast<float>(width) * 0.5f;
    const float halfH = static_cast<float>(rows()) * 0.5f;
    // Rows count downwards while Z grows upwards, hence halfH - row. In a 4 by 2 grid of unit
    // cells centred on the origin, (0.5, 0.5) becomes x = -1.5, z = 0.5.
    return {center.x + (column - halfW) * cellSize, center.y, center.z + (halfH - row) * cellSize};
}

Vector3 LevelGrid::RectCenter(const GridRect& rect) const {
    return CellToWorld(static_cast<float>(rect.column) + static_cast<float>(rect.columns) * 0.5f,
                       static_cast<float>(rect.row) + static_cast<float>(rect.rows) * 0.5f);
}

Vector3 LevelGrid::RectSize(const GridRect& rect) const {
    return {static_cast<float>(rect.columns) * cellSize, 0.0f, static_cast<float>(rect.rows) * cellSize};
}

// The test may run more than once for a cell and also sees the padding past short rows, so it must
// give a steady answer and handle those places.
std::vector<GridRect> LevelGrid::MergeCellsAt(const std::function<bool(int, int)>& take) const {
    std::vector<bool> used(static_cast<size_t>(width) * cells.size(), false);
    std::vector<GridRect> out;
    const int h = rows();
    auto index = [&](int c, int r) {
        return static_cast<size_t>(r) * static_cast<size_t>(width) + static_cast<size_t>(c);
    };
    auto free = [&](int c, int r) { return !used[index(c, r)] && take(c, r); };
    for (int r = 0; r < h; ++r) {
        for (int c = 0; c < width; ++c) {
            if (!free(c, r)) {
                continue;
            }
            // The longest run along the row, then as many rows below as match it
            // cell for cell.
            int runEnd = c + 1;
            while (runEnd < width && free(runEnd, r)) {
                ++runEnd;
            }
            int rowEnd = r + 1;
            // A row joins only if the whole run is free in it. For rows "###", "###", "#" with '#'
            // taken, the result is a 3 by 2 rectangle, then a single cell at column 0, row 2.
            for (; rowEnd < h; ++rowEnd) {
                bool full = true;
                for (int k = c; k < runEnd && full; ++k) {
                    full = free(k, rowEnd);
                }
                if (!full) {
                    break;
                }
            }
            for (int rr = r; rr < rowEnd; ++rr) {
                for (int k = c; k < runEnd; ++k) {
                    used[index(k, rr)] = true;
                }
            }
            out.push_back({c, r, runEnd - c, rowEnd - r});
        }
    }
    return out;
}

} // namespace engine
