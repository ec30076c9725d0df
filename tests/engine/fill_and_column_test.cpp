// clearview over whole-width windows (one fill for the rows) and the
// four-column copy beside four single-column copies.
#include "engine_fixture.h"

namespace {

TEST_F(EngineTest, ClearViewOfWholeRowsFillsThoseRowsOnly)
{
    // In order: the whole screen, a band of full rows, the last row alone, a window past the left,
    // top and right edges, and one a column short of full width. The fourth must be cut to rows 0
    // to 4, and the fifth must leave column 19 alone.
    const struct {
        int x1, y1, x2, y2;
    } windows[] = {{0, 0, 19, 9}, {0, 3, 19, 6}, {0, 9, 19, 9}, {-5, -2, 40, 4}, {0, 2, 18, 7}};
    for (const auto& w : windows) {
        setScreen(20, 10, 3);
        // Set after setScreen, which makes the window the whole screen again.
        windowx1 = w.x1;
        windowy1 = w.y1;
        windowx2 = w.x2;
        windowy2 = w.y2;
        clearview(9);
        for (int y = 0; y < 10; y++)
            for (int x = 0; x < 20; x++) {
                const bool inside = x >= w.x1 && x <= w.x2 && y >= w.y1 && y <= w.y2;
                ASSERT_EQ(at(x, y), inside ? 9 : 3) << x << "," << y << " window " << w.x1 << "," << w.y1;
            }
    }
}

TEST_F(EngineTest, ClearViewFollowsRowOffsetsThatLeaveGaps)
{
    setScreen(10, 12, 3);
    // The memory keeps its 12 rows while the engine is told of 6, leaving room for the gaps.
    xdim = 10;
    ydim = 6;
    // Row 5 starts at offset 100. One fill of 60 bytes from the top would paint memory rows 0 to
    // 5, gaps included, and miss rows 6, 8 and 10.
    for (int y = 0; y < 6; y++)
        ylookup[y] = 2 * y * 10;  // every other row of the memory
    windowx2 = 9;
    windowy2 = 5;
    clearview(9);
    for (int y = 0; y < 12; y++)
        for (int x = 0; x < 10; x++)
            ASSERT_EQ(screen[(size_t)y * 10 + x], y % 2 == 0 ? 9 : 3) << x << "," << y;
}

// Four columns with their own steps, starts, sources and rows, or sharing
// them (all, or all but one), over counts from none up, written beside the
// columns' neighbours, which stay as they were.
TEST_F(EngineTest, FourColumnCopyDrawsWhatFourSingleCopiesDraw)
{
    uint8_t source[4][256];
    uint8_t rows[4][256];
    for (int c = 0; c < 4; c++)
        for (int i = 0; i < 256; i++) {
            source[c][i] = (uint8_t)(i * (c + 3) + 17 * c);
            // Exclusive or with a constant maps different values to different values, so a wrong
            // source pixel cannot hide behind the lookup.
            rows[c][i] = (uint8_t)(i ^ (0x35 * (c + 1)));
        }
    // The first setup shares nothing and the second everything but the sources, which differ per
    // column throughout. The others single out one column: column 3 by its row, column 2 by its
    // start, column 1 by its step.
    const struct {
        int32_t incs[4];
        uint32_t starts[4];
        int rows[4];
    } setups[] = {
        {{1 << 14, 3 << 13, 1 << 16, 5 << 12}, {0, 7u << 14, 1u << 16, 12345}, {0, 1, 2, 3}},
        {{3 << 13, 3 << 13, 3 << 13, 3 << 13}, {5u << 13, 5u << 13, 5u << 13, 5u << 13}, {2, 2, 2, 2}},
        {{3 << 13, 3 << 13, 3 << 13, 3 << 13}, {0, 0, 0, 0}, {2, 2, 2, 1}},
        {{3 << 13, 3 << 13, 3 << 13, 3 << 13}, {0, 0, 1u << 16, 0}, {2, 2, 2, 2}},
        {{3 << 13, 1 << 16, 3 << 13, 3 << 13}, {0, 0, 0, 0}, {2, 2, 2, 2}},
    };
    for (const auto& setup : setups) {
        for (int shift : {16, 17, 24}) {
            // A count of 0 must draw nothing and leave the positions at their starts.
            for (int count : {0, 1, 3, 33}) {
                // The columns take x 5 to 8, leaving untouched pixels on both sides. As rows are
                // 11 bytes apart, the four-pixel groups fall on changing alignments.
                setScreen(11, 40, 6);
                // This shift also serves the single copies below, which do not set it again.
                setupvlineasm(shift);
                for (int c = 0; c < 4; c++) {
                    bufplce[c] = source[c];
                    palookupoffse[c] = rows[setup.rows[c]];
                    vince[c] = setup.incs[c];
                    // Reloaded for every run because vlineasm4 moves these positions on.
                    vplce[c] = setup.starts[c];
                }
                vlineasm4(count, frameplace + 5);
                // Copied before setScreen refills the same buffer for the single copies.
                std::vector<uint8_t> four = screen;
                uint32_t ends[4] = {vplce[0], vplce[1], vplce[2], vplce[3]};

                setScreen(11, 40, 6);
                for (int c = 0; c < 4; c++) {
                    const uint32_t end = vlineasm1(setup.incs[c], rows[setup.rows[c]], count, setup.starts[c],
                                                   source[c], frameplace + 5 + c);
                    EXPECT_EQ(ends[c], end) << "column " << c << " count " << count;
                }
                // The setup is a reference into the array, so the pointer difference is its index.
                EXPECT_EQ(four, screen) << "shift " << shift << " count " << count << " setup " << &setup - setups;
            }
        }
    }
}

}  // namespace
