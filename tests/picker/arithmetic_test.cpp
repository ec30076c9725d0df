// The picker's grid, placement, movement and shrinking arithmetic.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tile/picker.h"

namespace {

using enum PickMove;

TEST(PickerGrid, CellsThatFitTheScreen)
{
    struct Case {
        int32_t width, height, size, cols, rows;
    };
    // Only whole cells count: 400 / 32 is 12.5 and gives 12 rows, and 128-pixel cells leave 640 x
    // 400 with 5 columns and 3 rows, 16 lines unused.
    const Case cases[] = {
        {640, 400, 80, 8, 5},  {640, 400, 32, 20, 12}, {640, 400, 40, 16, 10}, {640, 400, 64, 10, 6},
        {640, 400, 128, 5, 3}, {640, 400, 160, 4, 2},  {320, 200, 80, 4, 2},   {320, 200, 160, 2, 1},
    };
    for (const Case& c : cases) {
        PickGrid grid = pickGrid(c.width, c.height, c.size);
        EXPECT_EQ(grid.cols, c.cols) << c.width << "x" << c.height << " / " << c.size;
        EXPECT_EQ(grid.rows, c.rows) << c.width << "x" << c.height << " / " << c.size;
    }
    // Reads the global zoom index as it stands at the start, so it holds only while no earlier
    // test in the same process has changed nZoom.
    EXPECT_EQ(pickSize[nZoom], 80) << "the picker starts with 80-pixel cells";
}

TEST(PickerGrid, OpeningPutsTheSelectionInTheBottomRow)
{
    struct Case {
        PickGrid grid;
        int32_t selected, top;
    };
    const Case cases[] = {
        {{8, 5}, 100, 64},  // positions 64..103, 100 in the bottom row
        {{8, 5}, 5, 0},     // too near the start: positions 0..39
        {{8, 5}, 0, 0},      {{8, 5}, 31, 0},  {{8, 5}, 39, 0},      {{8, 5}, 40, 8},
        {{8, 5}, 47, 8},     {{8, 5}, 48, 16}, {{8, 5}, 9215, 9176}, {{20, 12}, 100, 0},
        {{20, 12}, 300, 80}, {{4, 2}, 7, 0},   {{4, 2}, 9, 4},
    };
    for (const Case& c : cases) {
        // The top is the first position of the row that lies rows - 1 above the selection, but not
        // below 0. For 100 in an 8 x 5 grid: row 12, minus 4 is row 8, position 64. For 5 the
        // result would be negative and becomes 0.
        int32_t top = pickFirstShown(c.selected, c.grid);
        EXPECT_EQ(top, c.top) << c.grid.cols << "x" << c.grid.rows << " selected " << c.selected;
        // Whatever the case, the top starts a row and the selection lies within the cells shown
        // from there.
        EXPECT_EQ(top % c.grid.cols, 0);
        EXPECT_LE(top, c.selected);
        EXPECT_LT(c.selected, top + c.grid.cells());
    }
}

TEST(PickerGrid, ScrollingKeepsTheSelectionOnScreen)
{
    struct Case {
        int32_t top, selected, expected;
    };
    const PickGrid grid{8, 5};
    // The top moves only when the selection has left the screen, and then just far enough. From
    // 64, position 63 lies above, so its row becomes the top one, 56; 104 lies below, so its row
    // 13 becomes the bottom one and the top is 9 * 8 = 72.
    const Case cases[] = {
        {0, 39, 0}, {0, 40, 8}, {64, 63, 56}, {64, 100, 64}, {64, 104, 72}, {80, 0, 0}, {0, 100, 64},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pickScroll(c.top, c.selected, grid), c.expected) << c.top << " / " << c.selected;
}

TEST(PickerCursor, MovesStayWithinTheList)
{
    struct Case {
        const char* what;
        PickMove move;
        PickCursor from;
        int32_t count;
        PickCursor to;
    };
    // Only the page moves change the top; after Home it is still 64 with position 0 selected,
    // which is left for scrolling to put right. A move that would leave the list does nothing,
    // rather than stopping at the end: 9210 + 8 passes 9215, so Down stays at 9210.
    const Case cases[] = {
        {"Home", First, {100, 64}, 9216, {0, 64}},
        {"Up", RowUp, {100, 64}, 9216, {92, 64}},
        {"Up in the first row", RowUp, {5, 0}, 9216, {5, 0}},
        {"Left", Back, {100, 64}, 9216, {99, 64}},
        {"Left at the start", Back, {0, 0}, 9216, {0, 0}},
        {"Right", Forward, {100, 64}, 9216, {101, 64}},
        {"Right on the last position", Forward, {9215, 9176}, 9216, {9215, 9176}},
        {"Right on the last of a map list", Forward, {1, 0}, 2, {1, 0}},
        {"Down", RowDown, {100, 64}, 9216, {108, 64}},
        {"Down onto the last position", RowDown, {9207, 9176}, 9216, {9215, 9176}},
        {"Down within the last row", RowDown, {9210, 9176}, 9216, {9210, 9176}},
        {"Down in a short list", RowDown, {0, 0}, 2, {0, 0}},
        {"PgDn", PageDown, {100, 64}, 9216, {140, 104}},
        {"PgDn with less than a screen left", PageDown, {9180, 9176}, 9216, {9180, 9176}},
        {"PgDn exactly a screen before the end", PageDown, {9175, 9136}, 9216, {9215, 9176}},
        {"PgUp", PageUp, {100, 64}, 9216, {60, 24}},
        {"PgUp keeps top at 0", PageUp, {45, 8}, 9216, {5, 0}},
        {"PgUp in the first screen", PageUp, {39, 0}, 9216, {39, 0}},
    };
    const PickGrid grid{8, 5};
    for (const Case& c : cases) {
        // Works on a copy, because the move changes the cursor in place.
        PickCursor cursor = c.from;
        pickMoveCursor(c.move, &cursor, grid, c.count);
        EXPECT_EQ(cursor, c.to) << c.what << ": " << cursor.selected << ", " << cursor.top;
    }
}

TEST(PickerShrink, FitsTheCellWithTheAspectKept)
{
    struct Case {
        int32_t w, h, size;
        PickShrink expected;
    };
    // The column step is in 1/65536 of a source pixel, so 200 / 80 = 2.5 becomes 163840. The row
    // step has a shift of its own that falls as the tile grows taller: 2.5 is 41943040 at shift 24
    // for 100 rows, and 20971520 at shift 23 for 200.
    const Case cases[] = {
        // wide: 80 columns, rows in proportion; 2.5 source columns and rows per pixel
        {200, 100, 80, {80, 40, 163840, 41943040u, 24}},
        // tall: 80 rows, columns in proportion
        {100, 200, 80, {40, 80, 163840, 20971520u, 23}},
        // fits: one to one, whatever the cell
        {64, 64, 80, {64, 64, 65536, 1u << 24, 24}},
        {64, 64, 64, {64, 64, 65536, 1u << 24, 24}},
        {1, 1, 32, {1, 1, 65536, 1u << 30, 30}},
        {30, 20, 32, {30, 20, 65536, 1u << 26, 26}},
        // square, shrunk: the steps truncate (1.6 becomes 104857 / 65536)
        {64, 64, 40, {40, 40, 104857, 26843545u, 24}},
        // larger in one direction only
        {33, 20, 32, {32, 19, 67584, 69206016u, 26}},
        // too thin to show a row or a column: nothing to draw
        {1000, 3, 32, {0, 0, 0, 0, 0}},
        {3, 1000, 32, {0, 0, 0, 0, 0}},
        // no size
        {0, 10, 80, {0, 0, 0, 0, 0}},
        {10, 0, 80, {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        PickShrink s = pickShrink(c.w, c.h, c.size);
        EXPECT_EQ(s, c.expected) << c.w << "x" << c.h << " in " << c.size << ": " << s.columns << "x" << s.rows
                                 << " step " << s.step << " vinc " << s.vinc << " shift " << s.shift;
    }
}

// Every sampled source pixel lies inside the tile and no position overflows,
// for every cell size and tiles up to the largest the tables hold.
TEST(PickerShrink, SamplesStayInsideTheTile)
{
    const std::vector<std::pair<int32_t, int32_t>> shapes = {
        {32767, 1},   {1, 32767},  {32767, 32767}, {32767, 2}, {161, 160}, {160, 161},
        {4097, 4095}, {255, 1024}, {1024, 255},    {81, 80},   {3, 1000},  {12345, 678},
    };
    // Runs each shape through each zoom size, very thin and very large tiles included, where
    // rounding and overflow matter most.
    for (int32_t size : pickSize)
        for (auto [w, h] : shapes) {
            PickShrink s = pickShrink(w, h, size);
            SCOPED_TRACE(testing::Message() << w << "x" << h << " in " << size);
            EXPECT_LE(s.columns, size);
            EXPECT_LE(s.rows, size);
            if (s.columns > 0) {
                // The last column sampled must still be in the tile. For 200 pixels in 80 columns:
                // 79 * 163840 >> 16 is 197, below 200. The product is made in 64 bits so the test
                // itself cannot overflow.
                EXPECT_LT((int64_t(s.columns - 1) * s.step) >> 16, w);
            }
            if (s.rows > 0) {
                uint64_t last = uint64_t(s.rows - 1) * s.vinc;
                // The position of the last row must fit 32 unsigned bits before it is shifted
                // down. For 100 rows shown in 40: 39 * 41943040 is 1635778560, below 4294967296,
                // and shifted by 24 it gives row 97.
                EXPECT_LT(last, uint64_t(1) << 32);
                EXPECT_LT(int64_t(last >> s.shift), h);
            }
        }
}

}  // namespace
