// tilePick's own loop, driven by scripts on the headless machine: what the
// first screen shows, the keys, the Goto dialog, the cell sizes kept between
// calls and the map list.
#include "key_table_checks.h"
#include "picker_fixture.h"

namespace pickertest {
namespace {

// The answer tilePick gives when nothing is chosen. No script here selects tile 42, so getting it
// back can only mean a cancel or a tile without a size.
constexpr int kDefault = 42;

class PickerLoop : public PickerTest {
protected:
    // Runs the script through the machine's page flips; the game mode's own
    // flip takes the first step, so the script's commands start at the
    // picker's first screen.
    void StartScript(const std::string& script) { Start("wait 0\n" + script); }

    int Pick(const std::string& script, int tile, int category = kPickNoMap)
    {
        StartScript(script);
        return tilePick(tile, kDefault, category);
    }

    // The snapshot's pixels equal those of the screen drawn now.
    void ExpectSnapshotShows(const std::string& file, int top, int cursor, int size, int count)
    {
        IndexedPng png;
        ASSERT_TRUE(readIndexedPng(file, &png)) << file;
        ASSERT_EQ(png.width, xdim);
        ASSERT_EQ(png.height, ydim);
        // Draws over the live frame with the tileIndex and tileHist of this moment, so a test must
        // put back the list the snapshot was taken with before it calls this.
        tileDrawTileScreen(top, cursor, size, count);
        int differ = 0;
        for (int y = 0; y < ydim; y++)
            for (int x = 0; x < xdim; x++)
                differ += png.at(x, y) != At(x, y);
        EXPECT_EQ(differ, 0) << file << " is not the screen of " << top << ", " << cursor << ", " << size;
    }
};

TEST_F(PickerLoop, FirstScreenHasTheSelectionInTheBottomRow)
{
    struct Case {
        int tile, top;
        int cursorX, cursorY;
    };
    // 80-pixel cells make 8 columns and 5 rows. Tile 100 is in row 12, column 4; with row 12 at
    // the bottom the top row is 8, so top is 64 and the cell starts at (320, 320). Tile 5 is in
    // row 0, where top cannot go below 0.
    for (const Case& c : {Case{100, 64, 320, 320}, Case{5, 0, 400, 0}}) {
        std::string snap = Snap("first.png");
        EXPECT_EQ(Pick("snap " + snap + "\nkey Esc\n", c.tile), kDefault);
        EXPECT_EQ(keystatus[kKeyEsc], 0) << "Esc is left released";
        IndexedPng png;
        ASSERT_TRUE(readIndexedPng(snap, &png));
        // The middle of the frame's top edge, clear of the number box in the cell's left corner.
        EXPECT_EQ(png.at(c.cursorX + 40, c.cursorY), gStdColor[15]) << "cursor on tile " << c.tile;
        ExpectSnapshotShows(snap, c.top, c.tile, 80, kMaxTiles);
        platShutdown();
    }
}

TEST_F(PickerLoop, KeysChooseTheTile)
{
    struct Case {
        const char* what;
        int tile;
        const char* keys;
        int result;
        int zoom;
    };
    // Steps follow the 8 x 5 grid: Down adds 8, PgDn adds 40, and two Ups give 100 - 16 = 84. Two
    // Pad* presses shrink the cells to 40 pixels, 16 to a row, so Down then gives 116.
    const Case cases[] = {
        {"Enter", 100, "Enter", 100, 3},
        {"Right", 100, "Right Enter", 101, 3},
        {"Left at the start", 0, "Left Enter", 0, 3},
        {"Down", 100, "Down Enter", 108, 3},
        {"Up", 100, "Up Up Enter", 84, 3},
        {"Home", 100, "Home Enter", 0, 3},
        {"PgDn", 100, "PgDn Enter", 140, 3},
        {"PgUp", 100, "PgUp Enter", 60, 3},
        {"keys without a command", 100, "A F4 SpaceBar Enter", 100, 3},
        {"Enter on a tile of width 0", kNoWidth, "Enter", kDefault, 3},
        {"Enter on a tile outside the files", 500, "Enter", kDefault, 3},
        {"Esc", 100, "Right Esc", kDefault, 3},
        {"Pad/ stops at the largest cells", 100, "Pad/ Pad/ Pad/ Enter", 100, 5},
        {"Pad* stops at the smallest cells", 100, "Pad* Pad* Pad* Pad* Enter", 100, 0},
        {"Down after a size change moves by the new row", 100, "Pad* Pad* Down Enter", 116, 1},
    };
    for (const Case& c : cases) {
        // The cell size outlives a call. Without the reset the Pad/ case would hand on size 5, and
        // four Pad* presses would end at 1 instead of 0.
        tilePickerReset();
        EXPECT_EQ(Pick(std::string("key ") + c.keys + "\n", c.tile), c.result) << c.what;
        EXPECT_EQ(nZoom, c.zoom) << c.what;
        platShutdown();
    }
}

TEST_F(PickerLoop, KeysTypedAheadOfAScreenAreDropped)
{
    StartScript("key Enter\n");
    // Three presses wait before the first screen, but only one moves the selection: 101, where
    // keeping them all would give 103.
    keyPokeStream(kKeyRight);
    keyPokeStream(kKeyRight);
    keyPokeStream(kKeyRight);
    EXPECT_EQ(tilePick(100, kDefault, kPickNoMap), 101);
}

TEST_F(PickerLoop, GotoTile)
{
    struct Case {
        const char* what;
        const char* script;
        int result;
    };
    // The first Enter closes the dialog and the second chooses in the grid. 9216 is refused and
    // leaves 100 selected; 9215 is accepted, but has no size and so yields the default.
    const Case cases[] = {
        {"a number", "key G\ntype \"150\"\nkey Enter\nkey Enter\n", 150},
        {"then moving on", "key G\ntype \"150\"\nkey Enter\nkey Right Enter\n", 151},
        {"cancelled", "key G\ntype \"150\"\nkey Esc\nkey Enter\n", 100},
        {"past the last tile", "key G\ntype \"9216\"\nkey Enter\nkey Enter\n", 100},
        {"the last tile, which is empty", "key G\ntype \"9215\"\nkey Enter\nkey Enter\n", kDefault},
        {"the selected tile", "key G\ntype \"100\"\nkey Enter\nkey Enter\n", 100},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Pick(c.script, 100), c.result) << c.what;
        platShutdown();
    }
}

TEST_F(PickerLoop, CellSizeIsKeptForTheNextCall)
{
    std::string zoomed = Snap("zoomed.png"), second = Snap("second.png");
    // One script serves both calls: Enter ends the first, and the second snapshot is the first
    // screen of the next call, which Esc then leaves.
    StartScript("key Pad*\nsnap " + zoomed + "\nkey Enter\nsnap " + second + "\nkey Esc\n");
    EXPECT_EQ(tilePick(100, kDefault, kPickNoMap), 100);
    EXPECT_EQ(nZoom, 2);
    EXPECT_EQ(tilePick(100, kDefault, kPickNoMap), kDefault);
    // 64-pixel cells, 10 x 6: tile 100 in the bottom row of positions 50..109,
    // both right after the size changed and when the picker opens again.
    ExpectSnapshotShows(zoomed, 50, 100, 64, kMaxTiles);
    ExpectSnapshotShows(second, 50, 100, 64, kMaxTiles);
}

// A map whose walls use tile 7 twice and tile 9 once, so the wall list has two entries, 7 at
// position 0 and 9 at position 1.
class PickerMapList : public PickerLoop {
protected:
    void SetUp() override
    {
        PickerLoop::SetUp();
        for (spritetype& s : sprite)
            s.statnum = 1024;
        numwalls = 3;
        wall[0].picnum = 7;
        wall[1].picnum = 7;
        wall[2].picnum = 9;
    }
};

TEST_F(PickerMapList, VShowsTheWholeSetWithTheTileStillSelected)
{
    std::string list = Snap("list.png"), all = Snap("all.png");
    EXPECT_EQ(Pick("snap " + list + "\nkey V\nsnap " + all + "\nkey Enter\n", 7, kPickWalls), 7);
    EXPECT_EQ(tileIndexCount, kMaxTiles);
    ExpectSnapshotShows(all, 0, 7, 80, kMaxTiles);
    EXPECT_EQ(tileHist[7], 2);
    // V left tileIndex holding the whole set, which the comparison above needed. The two list
    // entries are put back only now, for the earlier snapshot.
    tileIndex[0] = 7;
    tileIndex[1] = 9;
    ExpectSnapshotShows(list, 0, 0, 80, 2);
}

TEST_F(PickerMapList, KeptListAndGoto)
{
    struct Case {
        const char* what;
        int category;
        const char* script;
        int result, count;
    };
    // Each case opens with tile 100, which the wall list lacks, so the cursor starts on tile 7.
    // Right then tells the lists apart: 9 in the wall list, 10 after Goto has moved to tile 9 in
    // the whole set.
    const Case cases[] = {
        {"the list", kPickWalls, "key Right Right Enter\n", 9, 2},
        {"a tile not in the list opens on position 0", kPickWalls, "key Enter\n", 7, 2},
        {"Goto the selected tile", kPickWalls, "key G\ntype \"7\"\nkey Enter\nkey Enter\n", 7, 2},
        {"Goto cancelled", kPickWalls, "key G\ntype \"9\"\nkey Esc\nkey Right Enter\n", 9, 2},
        {"Goto another tile", kPickWalls, "key G\ntype \"9\"\nkey Enter\nkey Right Enter\n", 10, kMaxTiles},
        {"the kept list", kPickKeepList, "key Right Enter\n", 9, 2},
        {"V does nothing on the kept list", kPickKeepList, "key V Right Enter\n", 9, 2},
        {"no map counts", kPickNoMap, "key Right Enter\n", 101, kMaxTiles},
    };
    for (const Case& c : cases) {
        // Built anew for each case, since "Goto another tile" leaves the whole set behind just
        // before the kept-list cases.
        tileBuildHistogram(kPickWalls);  // the list the kept-list calls find
        EXPECT_EQ(Pick(c.script, 100, c.category), c.result) << c.what;
        EXPECT_EQ(tileIndexCount, c.count) << c.what;
        platShutdown();
    }
}

TEST(PickerKeys, TheTableIsWellFormed)
{
    keytabletest::ExpectWellFormed(pickKeyTable());
}

}  // namespace
}  // namespace pickertest
