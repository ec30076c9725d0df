// Video modes, pages, the view, text and the column routines.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/engine.h"
#include "engine_fixture.h"
#include "platform/platform.h"

namespace {

// Modes need a display: the headless backend, with a script that outlasts
// every flip of a test.
class ModeTest : public EngineTest {
protected:
    // The base SetUp runs first, since it builds the heap and registers the allocation hooks that
    // call into it. The process id in the script's name keeps test processes running side by side
    // off each other's file.
    void SetUp() override
    {
        EngineTest::SetUp();
        script = std::filesystem::temp_directory_path() / ("kaf-engine-" + std::to_string(getpid()) + ".txt");
        // The temporary stream closes at the end of this statement, so the script is completely on
        // disk before platInit is given its path.
        std::ofstream(script) << "wait 100000\n";
        PlatOptions options;
        options.backend = PlatBackend::Headless;
        options.scriptFile = script.string();
        ASSERT_TRUE(platInit(options));
    }

    // Undoes SetUp in reverse: the platform goes down before its script is removed, and the base
    // deletes the heap last.
    void TearDown() override
    {
        platShutdown();
        std::filesystem::remove(script);
        EngineTest::TearDown();
    }

    std::filesystem::path script;
};

TEST_F(ModeTest, ModesSetTheScreenTables)
{
    struct Case {
        uint8_t mode;
        int32_t x, y;
        // What setgamemode must return and leave behind. Mode 2 ends at 320 x 200 even when asked
        // for 640 x 400; in the rows with -1 the sizes are placeholders that the loop doesn't
        // check.
        int32_t result, xdim, ydim;
    } cases[] = {
        {1, 640, 400, 0, 640, 400}, {1, 800, 600, 0, 800, 600}, {2, 640, 400, 0, 320, 200}, {6, 320, 200, 0, 320, 200},
        {3, 320, 200, -1, 0, 0},    {1, 0, 400, -1, 0, 0},      {1, 1601, 400, -1, 0, 0},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that values left by the case before can't satisfy the checks
        // below.
        frameplace = nullptr;
        xdim = ydim = 0;
        vidoption = 0;
        ASSERT_EQ(setgamemode(c.mode, c.x, c.y), c.result) << "mode " << (int)c.mode;
        if (c.result != 0)
            continue;
        EXPECT_EQ(vidoption, c.mode);
        EXPECT_EQ(xdim, c.xdim);
        EXPECT_EQ(ydim, c.ydim);
        EXPECT_NE(frameplace, nullptr);
        EXPECT_EQ(ylookup[1], c.xdim);
        // ylookup holds the offset of each row's first pixel: at 640 x 400 the last entry is 399 *
        // 640 = 255360.
        EXPECT_EQ(ylookup[c.ydim - 1], (c.ydim - 1) * c.xdim);
        EXPECT_EQ(windowx1, 0);
        EXPECT_EQ(windowy1, 0);
        EXPECT_EQ(windowx2, c.xdim - 1);
        EXPECT_EQ(windowy2, c.ydim - 1);
    }
}

TEST_F(ModeTest, ModeOneFlipsBetweenTwoPagesAndStat128DrawsOnBoth)
{
    ASSERT_EQ(setgamemode(1, 64, 48), 0);
    uint8_t* first = frameplace;
    nextpage();
    uint8_t* second = frameplace;
    EXPECT_NE(first, second);
    nextpage();
    EXPECT_EQ(frameplace, first);

    setNumberedTile(100, 2, 2);
    // Positions are 16.16 fixed point and stat 16 places the tile by its top left corner, so pixel
    // (4, 4) takes the tile's first pixel, 1. The second draw lacks 128 and reaches only the
    // current page, first.
    rotatesprite(4 << 16, 4 << 16, 65536, 0, 100, 0, 0, 16 | 128, 0, 0, 63, 47);
    rotatesprite(10 << 16, 4 << 16, 65536, 0, 100, 0, 0, 16, 0, 0, 63, 47);
    EXPECT_EQ(first[4 * 64 + 4], 1);
    EXPECT_EQ(second[4 * 64 + 4], 1);
    EXPECT_EQ(first[4 * 64 + 10], 1);
    EXPECT_EQ(second[4 * 64 + 10], 0);

    ASSERT_EQ(setgamemode(2, 0, 0), 0);
    uint8_t* only = frameplace;
    nextpage();
    EXPECT_EQ(frameplace, only);
}

TEST_F(EngineTest, ClearViewFillsTheWindowOnly)
{
    setScreen(20, 10, 3);
    // The window's bounds are inclusive: columns 2 to 5 and rows 1 to 8, 32 pixels in all.
    windowx1 = 2;
    windowy1 = 1;
    windowx2 = 5;
    windowy2 = 8;
    clearview(9);
    for (int y = 0; y < 10; y++)
        for (int x = 0; x < 20; x++)
            ASSERT_EQ(at(x, y), (x >= 2 && x <= 5 && y >= 1 && y <= 8) ? 9 : 3) << x << "," << y;
}

TEST_F(EngineTest, TextUsesCellsOfEightOrFourPixels)
{
    setScreen(64, 16, 1);
    // Background -1 leaves the unlit pixels of a cell as they were, here the fill value 1.
    printext256(0, 0, 15, -1, "11", 1);
    // Small "1": .#. / ##. / .#. / .#. / ### in rows 1..5 of each 4-pixel cell.
    const char* one[8] = {"....", ".#..", "##..", ".#..", ".#..", "###.", "....", "...."};
    for (int cell = 0; cell < 2; cell++)
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 4; x++)
                ASSERT_EQ(at(cell * 4 + x, y), one[y][x] == '#' ? 15 : 1) << cell << ":" << x << "," << y;
    EXPECT_EQ(at(8, 2), 1);  // nothing past two cells

    setScreen(64, 16, 1);
    printext256(0, 0, 15, 4, "I", 0);  // large I: .###. over 7 rows, in column 1..5
    EXPECT_EQ(at(0, 0), 4);
    EXPECT_EQ(at(2, 0), 15);
    EXPECT_EQ(at(3, 3), 15);
    EXPECT_EQ(at(7, 7), 4);  // background fills the whole 8 x 8 cell
    EXPECT_EQ(at(8, 0), 1);
    // Only 4 x 4 pixels of the first W fit on the 64 x 16 screen; the second would start at column
    // 68.
    printext256(60, 12, 15, 4, "WW", 0);  // clipped at the screen's edges
    EXPECT_EQ(at(60, 12), 4);
    EXPECT_EQ(at(61, 12), 15);
}

TEST_F(EngineTest, ColumnRoutinesCopyThroughTheLookupRow)
{
    setScreen(8, 8);
    uint8_t column[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    uint8_t row[256];
    for (int i = 0; i < 256; i++)
        row[i] = (uint8_t)(i * 10);
    // With a shift of 16 the whole part of a 16.16 position picks the source row.
    setupvlineasm(16);
    // Half a source row per pixel: 1 1 2 2 3 3 4 4.
    uint32_t end = vlineasm1(1 << 15, row, 8, 0, column, frameplace + 1);
    // The position after the last pixel comes back: 8 steps of 32768 make 262144, source row 4.
    EXPECT_EQ(end, 8u << 15);
    for (int y = 0; y < 8; y++)
        EXPECT_EQ(at(1, y), 10 * (1 + y / 2));

    // Column c starts at source row c, so a mix-up between the four shows. The furthest read is
    // column[3 + 2], within the 8 entries.
    for (int c = 0; c < 4; c++) {
        bufplce[c] = column;
        vplce[c] = (uint32_t)c << 16;
        vince[c] = 1 << 16;
        palookupoffse[c] = row;
    }
    vlineasm4(3, frameplace + 4);
    for (int c = 0; c < 4; c++) {
        for (int y = 0; y < 3; y++)
            EXPECT_EQ(at(4 + c, y), 10 * column[c + y]) << c << "," << y;
        // vplce is advanced in place, by three whole rows here.
        EXPECT_EQ(vplce[c], (uint32_t)(c + 3) << 16);
    }
}

// The engine calls back only through the registered table: initengine asks
// for the palettes once, and a hook left out of the table ends the run with
// its name instead of a call through a null pointer.
TEST_F(EngineTest, HooksRunThroughTheRegisteredTable)
{
    initengine();
    EXPECT_EQ(paletteLoads, 1);
    EXPECT_NE(engineHooks().loadtile, nullptr);
    // The fixture's table leaves this hook out, which the next check relies on.
    EXPECT_EQ(engineHooks().uninitengine, nullptr);
    EXPECT_FATAL(uninitengine(), "The engine hook uninitengine is not registered");
    // An empty table replaces the whole set, so hooks that worked a moment ago now count as
    // unregistered too.
    engineSetHooks(EngineHooks{});
    EXPECT_FATAL(initengine(), "The engine hook loadpalette is not registered");
    EXPECT_FATAL(loadtile(1), "The engine hook loadtile is not registered");
}

}  // namespace
