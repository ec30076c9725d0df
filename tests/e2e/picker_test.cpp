// The tile picker inside the editor: V opens it on the layer's tile, the keys
// move the cursor, Enter gives the layer the tile and Esc leaves everything as
// it was; the screen at two cell sizes, and the size kept for the next V.
#include "e2e_fixture.h"

namespace e2e {
namespace {

// A tile set of its own for these runs: tile 0 empty, then tiles of many
// shapes, several larger than an 80-pixel cell, each in two colours of its own
// (never one of the 32 standard colours the labels use).
constexpr int kPickerTiles = 48;
constexpr int kSize80 = 80, kSize40 = 40;

struct Shape {
    int w, h;
};
constexpr Shape kShapes[] = {{64, 64},   {120, 60}, {60, 120}, {160, 160}, {32, 48},
                             {200, 100}, {16, 16},  {80, 80},  {100, 30},  {24, 96}};

inline Shape ShapeOf(int t)
{
    return kShapes[(t - 1) % (sizeof(kShapes) / sizeof(kShapes[0]))];
}

inline uint8_t InkOf(int t, bool light)
{
    return static_cast<uint8_t>(32 + (t * 9 + (light ? 4 : 0)) % 224);
}

class PickerRun : public EditorRun {
protected:
    void SetUp() override
    {
        EditorRun::SetUp();
        std::vector<artwriter::Tile> tiles(kPickerTiles);
        for (int t = 1; t < kPickerTiles; t++) {
            const Shape s = ShapeOf(t);
            std::vector<uint8_t> rows(static_cast<size_t>(s.w) * s.h);
            for (int y = 0; y < s.h; y++)
                for (int x = 0; x < s.w; x++) {
                    // a frame one pixel wide around diagonal stripes
                    bool edge = x == 0 || y == 0 || x == s.w - 1 || y == s.h - 1;
                    rows[static_cast<size_t>(y) * s.w + x] = InkOf(t, edge || ((x + y) / 6) % 2 == 0);
                }
            tiles[t] = artwriter::tileFromRows(s.w, s.h, rows.data());
        }
        ASSERT_TRUE(artwriter::writeArt((folder / "TILES000.ART").string(), 1, kPickerTiles, 0, tiles));

        auto k = NewKaf(1);
        k->frames[0].layers[0] = Layer(1, 10, -20, 40000);
        WriteKaf(folder / "ANIM.KAF", *k);
        original = ReadFile(folder / "ANIM.KAF");
    }

    // Whether a cursor frame in standard colour 15 surrounds the cell at (x, y).
    static bool CursorAt(const IndexedPng& png, int x, int y, int size)
    {
        for (int i = 0; i < size; i++)
            if (png.at(x + i, y) != 15 || png.at(x + i, y + size - 1) != 15 || png.at(x, y + i) != 15 ||
                png.at(x + size - 1, y + i) != 15)
                return false;
        return true;
    }

    // Width and height of the pixels of tile t's colours in the cell at (x, y).
    static std::pair<int, int> PictureIn(const IndexedPng& png, int x, int y, int size, int t)
    {
        int w = 0, h = 0;
        for (int j = 0; j < size; j++)
            for (int i = 0; i < size; i++) {
                uint8_t c = png.at(x + i, y + j);
                if (c == InkOf(t, true) || c == InkOf(t, false)) {
                    w = std::max(w, i + 1);
                    h = std::max(h, j + 1);
                }
            }
        return {w, h};
    }

    std::string original;
};

TEST_F(PickerRun, EnterGivesTheLayerTheChosenTile)
{
    RunResult run = Start("wait 3\nkey V\nkey Right Right Down\nkey Enter\nkey F2\nwait 2\nkey Esc\n", {"ANIM.KAF"});
    ASSERT_EQ(run.status, 0) << run.err;
    KAF k;
    ASSERT_TRUE(ReadKaf(folder / "ANIM.KAF", &k));
    const TILE_FRAME& layer = k.frames[0].layers[0];
    EXPECT_EQ(layer.id, 1 + 2 + 8) << "from tile 1: two across and one row of eight down";
    EXPECT_EQ(layer.x, 10);
    EXPECT_EQ(layer.y, -20);
    EXPECT_EQ(layer.zoom, 40000);
    EXPECT_EQ(k.nFrames, 1);
}

TEST_F(PickerRun, EscChangesNothing)
{
    // On an empty layer the picker's answer is the empty tile: no change at
    // all, so the next Esc quits without asking.
    RunResult run = Start("wait 3\nkey PgUp\nkey V\nkey Right Down\nkey Esc\nwait 2\nkey Esc\n", {"ANIM.KAF"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadFile(folder / "ANIM.KAF"), original);

    // On a layer with a tile the answer is that tile: the frame saved
    // afterwards is the frame it was.
    KAF before;
    ASSERT_TRUE(ReadKaf(folder / "ANIM.KAF", &before));
    run = Start("wait 3\nkey V\nkey Right Down\nkey Esc\nwait 2\nkey F2\nwait 2\nkey Esc\n", {"ANIM.KAF"});
    ASSERT_EQ(run.status, 0) << run.err;
    KAF after;
    ASSERT_TRUE(ReadKaf(folder / "ANIM.KAF", &after));
    EXPECT_EQ(after.nFrames, 1);
    EXPECT_EQ(std::memcmp(&after.frames[0], &before.frames[0], sizeof(FRAMEINFO)), 0);
}

TEST_F(PickerRun, EnterOnTheEmptyTileKeepsTheLayersTile)
{
    RunResult run = Start("wait 3\nkey V\nkey Home\nkey Enter\nkey F2\nwait 2\nkey Esc\n", {"ANIM.KAF"});
    ASSERT_EQ(run.status, 0) << run.err;
    KAF k;
    ASSERT_TRUE(ReadKaf(folder / "ANIM.KAF", &k));
    EXPECT_EQ(k.frames[0].layers[0].id, 1);
}

TEST_F(PickerRun, ScreensAtTwoCellSizes)
{
    RunResult run = Start("wait 3\nkey V\nkey Up\nwait 2\nsnap picker80.png\n"
                          "key Pad*\nkey Pad*\nkey Right\nwait 2\nsnap picker40.png\nkey Esc\n"
                          "wait 2\nkey V\nkey Up\nwait 2\nsnap again.png\nkey Esc\nwait 2\nkey F2\nwait 2\nkey Esc\n",
                          {"ANIM.KAF"});
    ASSERT_EQ(run.status, 0) << run.err;

    // (Up in the first row moves nothing but shows the cursor at once, so
    // the snapshots never fall into the blink's dark phase.)
    // 80-pixel cells, 8 x 5: tile 1 in the second cell, its 64 x 64 picture
    // one to one; tile 4 (160 x 160) shrunk to the whole cell; tile 6
    // (200 x 100) to 80 x 40.
    IndexedPng p80 = Snap("picker80.png");
    ASSERT_EQ(p80.width, 640);
    EXPECT_TRUE(CursorAt(p80, kSize80, 0, kSize80));
    EXPECT_EQ(PictureIn(p80, kSize80, 0, kSize80, 1), std::make_pair(64, 64));
    EXPECT_EQ(PictureIn(p80, 4 * kSize80, 0, kSize80, 4).second, 80);
    EXPECT_EQ(PictureIn(p80, 6 * kSize80, 0, kSize80, 6), std::make_pair(80, 40));
    EXPECT_EQ(PictureIn(p80, 7 * kSize80, 0, kSize80, 7), std::make_pair(16, 16));

    // 40-pixel cells, 16 x 10, the cursor moved on to tile 2 (120 x 60 -> 40 x 20).
    IndexedPng p40 = Snap("picker40.png");
    EXPECT_TRUE(CursorAt(p40, 2 * kSize40, 0, kSize40));
    EXPECT_FALSE(CursorAt(p40, kSize40, 0, kSize40));
    EXPECT_EQ(PictureIn(p40, kSize40, 0, kSize40, 1), std::make_pair(40, 40));
    EXPECT_EQ(PictureIn(p40, 2 * kSize40, 0, kSize40, 2).first, 39) << "the cursor covers column 39";
    EXPECT_EQ(PictureIn(p40, 3 * kSize40, 0, kSize40, 3), std::make_pair(20, 40));

    // The next V opens with the cells last used, on the layer's tile.
    IndexedPng again = Snap("again.png");
    EXPECT_TRUE(CursorAt(again, kSize40, 0, kSize40));
    EXPECT_EQ(PictureIn(again, kSize40, 0, kSize40, 1), std::make_pair(39, 39)) << "inside the cursor";
    KAF k;
    ASSERT_TRUE(ReadKaf(folder / "ANIM.KAF", &k));
    EXPECT_EQ(k.frames[0].layers[0].id, 1) << "both pickers were left with Esc";
}

}  // namespace
}  // namespace e2e
