/*
 * Checks how a text map becomes a grid of cells, how cells map to world positions, how taken cells
 * are merged into rectangles, and which input is refused. The valid maps go through one helper
 * that parses with 10 as the line number of the first row, so the expected line numbers count on
 * from there. The rejection cases call the parser directly because they need its error.
 */
#include "engine/level/LevelGrid.h"

#include <gtest/gtest.h>

using engine::GridRect;
using engine::LevelGrid;
using engine::Vector3;

namespace {

LevelGrid Grid(const char* text) {
    LevelGrid g;
    auto parsed = g.Parse(text, 10);
    EXPECT_TRUE(parsed) << parsed.error().reason;
    return g;
}

} // namespace

TEST(LevelGrid, ShortRowsAndTrailingBlankLinesAreEmptyCells) {
    // The widest row sets the column count, and the last two rows hold no taken cell, so three
    // rows remain.
    LevelGrid g = Grid("###\n#\n##\n\n   \n");
    EXPECT_EQ(g.columns(), 3);
    EXPECT_EQ(g.rows(), 3);
    EXPECT_EQ(g.At(0, 1), '#');
    EXPECT_EQ(g.At(2, 1), ' ');
    EXPECT_EQ(g.At(5, 0), ' ');
    EXPECT_EQ(g.At(0, -1), ' ');
    EXPECT_EQ(g.LineOf(2), 12);
}

TEST(LevelGrid, TopRowIsTheFarSideAndTheGridIsCentredOnItsCentre) {
    LevelGrid g = Grid("ab\ncd\n");
    g.cellSize = 2.0f;
    g.center = {10, 0, 20};
    // 'a' is top-left: -X, +Z.
    EXPECT_EQ(g.CellCenter(0, 0), Vector3(9, 0, 21));
    EXPECT_EQ(g.CellCenter(1, 1), Vector3(11, 0, 19));
    EXPECT_EQ(g.RectCenter({0, 0, 2, 2}), Vector3(10, 0, 20));
    EXPECT_EQ(g.RectSize({0, 0, 2, 1}), Vector3(4, 0, 2));
}

TEST(LevelGrid, MergingCoversEveryTakenCellExactlyOnce) {
    const char* map = "##..##\n"
                      "##..##\n"
                      "#....#\n"
                      "######\n";
    LevelGrid g = Grid(map);
    const auto rects = g.MergeCells([](char c) { return c == '#'; });
    std::vector<int> cover(static_cast<size_t>(g.columns() * g.rows()), 0);
    auto cell = [&](int x, int y) -> int& {
        return cover[static_cast<size_t>(y) * static_cast<size_t>(g.columns()) + static_cast<size_t>(x)];
    };
    for (const GridRect& r : rects) {
        for (int y = r.row; y < r.row + r.rows; ++y) {
            for (int x = r.column; x < r.column + r.columns; ++x) {
                cell(x, y) += 1;
            }
        }
    }
    for (int y = 0; y < g.rows(); ++y) {
        for (int x = 0; x < g.columns(); ++x) {
            // A gap would count 0 on a taken cell and an overlap 2, so both fail here.
            EXPECT_EQ(cell(x, y), g.At(x, y) == '#' ? 1 : 0) << x << "," << y;
        }
    }
    // The two 2x2 blocks stay blocks; the bottom row is one run.
    EXPECT_EQ(rects.size(), 5u);
    EXPECT_EQ(rects[0].columns, 2);
    EXPECT_EQ(rects[0].rows, 2);
}

TEST(LevelGrid, RejectsNonPrintableBytesWithTheirPosition) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"##\n#\t#\n", "line 11, column 2"},
        {"\xc3\xa9#\n", "line 10, column 1"},
        {"#\x01", "line 10, column 2"},
    };
    for (const auto& c : cases) {
        LevelGrid g;
        auto parsed = g.Parse(c.text, 10);
        ASSERT_FALSE(parsed) << c.text;
        EXPECT_NE(parsed.error().reason.find(c.message), std::string::npos) << parsed.error().reason;
        EXPECT_EQ(g.rows(), 0);
    }
}
