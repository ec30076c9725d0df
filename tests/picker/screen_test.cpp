// One picker screen: the grid, the pictures shrunk into their cells, the
// labels and the cursor.
#include "picker_fixture.h"

namespace pickertest {
namespace {

class PickerScreen : public PickerTest {
protected:
    void SetUp() override
    {
        PickerTest::SetUp();
        Start();
        for (int i = 0; i < kMaxTiles; i++)
            tileIndex[i] = int16_t(i);
        SetBlinkOff();  // the cursor would cover the corner of the cell it marks
    }

    int Count(uint8_t colour) const
    {
        int n = 0;
        for (int y = 0; y < ydim; y++)
            for (int x = 0; x < xdim; x++)
                n += At(x, y) == colour;
        return n;
    }

    // Whether the cursor's frame is drawn around the cell at (x, y).
    bool CursorAt(int x, int y, int size) const
    {
        const uint8_t c = gStdColor[15];
        for (int i = 0; i < size; i++)
            if (At(x + i, y) != c || At(x + i, y + size - 1) != c || At(x, y + i) != c || At(x + size - 1, y + i) != c)
                return false;
        return true;
    }
};

TEST_F(PickerScreen, EightByFiveCellsAtTheStartingSize)
{
    tileDrawTileScreen(0, 0, pickSize[nZoom], kMaxTiles);
    // Every cell carries its number box in its top-left corner, and no box
    // starts anywhere else on the cell grid.
    int boxes = 0;
    for (int y = 0; y < ydim; y += 80)
        for (int x = 0; x < xdim; x += 80) {
            EXPECT_EQ(At(x, y), gStdColor[0]) << x << "," << y;
            boxes++;
        }
    EXPECT_EQ(boxes, 40);
    // Tile 8 lies in row 1, column 0, as a 16 x 16 picture.
    EXPECT_EQ(PictureBox(0, 80, 80), (Box{16, 16}));
    EXPECT_EQ(PictureBox(80 * 7, 80 * 4, 80), (Box{16, 16})) << "tile 39";
}

TEST_F(PickerScreen, PicturesShrinkIntoTheirCells)
{
    keystatus[kKeyCapsLock] = 1;  // no labels over the pictures
    struct Case {
        int tile, size;
        Box box;
    };
    const Case cases[] = {
        {kWide, 80, {80, 40}},   {kTall, 80, {40, 80}},  {kSquare, 80, {64, 64}}, {kSquare, 64, {64, 64}},
        {kSquare, 40, {40, 40}}, {kWide, 32, {32, 16}},  {kTall, 160, {80, 160}}, {1, 32, {30, 20}},
        {2, 160, {20, 30}},      {kNoWidth, 80, {0, 0}},
    };
    for (const Case& c : cases) {
        std::memset(frameplace, 0, size_t(xdim) * ydim);
        tileDrawTileScreen(c.tile, c.tile, c.size, kMaxTiles);
        EXPECT_EQ(PictureBox(0, 0, c.size), c.box) << "tile " << c.tile << " in " << c.size;
        // Nothing outside the picture inside the cell (nothing transparent
        // either: every picture pixel came through the shade row).
        for (int y = 0; y < c.size; y++)
            for (int x = 0; x < c.size; x++) {
                bool inside = x < c.box.w && y < c.box.h;
                ASSERT_EQ(At(x, y) >= 192, inside) << "tile " << c.tile << " at " << x << "," << y;
            }
    }
}

TEST_F(PickerScreen, ShrinkingSamplesEveryNthSourcePixel)
{
    keystatus[kKeyCapsLock] = 1;
    // 200 x 100 and 100 x 200 into 80: 2.5 source pixels per screen pixel.
    for (int tile : {kWide, kTall}) {
        tileDrawTileScreen(tile, tile, 80, kMaxTiles);
        const int w = tilesizx[tile], h = tilesizy[tile];
        for (int j = 0; j < 80 * h / std::max(w, h); j++)
            for (int i = 0; i < 80 * w / std::max(w, h); i++)
                ASSERT_EQ(At(i, j), Shaded(SourcePixel(i * 5 / 2, j * 5 / 2)))
                    << "tile " << tile << " at " << i << "," << j;
    }
    // One to one.
    tileDrawTileScreen(kSquare, kSquare, 80, kMaxTiles);
    for (int j = 0; j < 64; j++)
        for (int i = 0; i < 64; i++)
            ASSERT_EQ(At(i, j), Shaded(SourcePixel(i, j))) << i << "," << j;
}

TEST_F(PickerScreen, NumbersAndCountsInTheCorners)
{
    // A map list of two tiles: each cell shows its number at the left and its
    // use count at the right; an empty tile shows only its number.
    tileIndex[0] = 7;
    tileIndex[1] = kNoWidth;
    tileHist[7] = 12;
    tileHist[kNoWidth] = 3;
    tileDrawTileScreen(0, 0, 80, 2);
    // "7": box 0..5 x 0..6, text from x 1 in colour 14.
    EXPECT_EQ(At(0, 0), gStdColor[0]);
    EXPECT_EQ(At(0, 6), gStdColor[0]);
    EXPECT_GE(At(5, 1), 192) << "the box ends at x + 4n + 1";
    auto colourIn = [&](int x0, int y0, int x1, int y1, uint8_t colour) {
        for (int y = y0; y < y1; y++)
            for (int x = x0; x < x1; x++)
                if (At(x, y) == colour)
                    return true;
        return false;
    };
    EXPECT_TRUE(colourIn(1, 0, 5, 8, gStdColor[14]));
    // "12": count box from 80 - 8 - 2 = 70 to 79, text from 71 in colour 11.
    EXPECT_EQ(At(70, 0), gStdColor[0]);
    EXPECT_EQ(At(69, 0), 0);
    EXPECT_TRUE(colourIn(71, 0, 79, 8, gStdColor[11]));
    // The empty tile: number but no count, no picture.
    EXPECT_EQ(At(80, 0), gStdColor[0]);
    EXPECT_TRUE(colourIn(81, 0, 85, 8, gStdColor[14]));
    EXPECT_FALSE(colourIn(140, 0, 160, 8, gStdColor[0]));
    EXPECT_FALSE(colourIn(140, 0, 160, 8, gStdColor[11]));
    // Beyond the list: nothing.
    EXPECT_FALSE(colourIn(160, 0, 640, 400, gStdColor[0]));
    EXPECT_FALSE(colourIn(0, 80, 640, 400, gStdColor[14]));

    // The whole set shows no counts.
    tileIndex[0] = 0;
    tileIndex[1] = 1;
    tileHist[0] = 5;
    tileDrawTileScreen(0, 0, 80, kMaxTiles);
    EXPECT_FALSE(colourIn(60, 0, 80, 8, gStdColor[11]));
    EXPECT_FALSE(colourIn(60, 0, 80, 8, gStdColor[0]));
}

TEST_F(PickerScreen, CapsLockHidesNumbersAndCounts)
{
    tileIndex[0] = 7;
    tileHist[7] = 12;
    keystatus[kKeyCapsLock] = 1;
    SetBlinkOff();
    tileDrawTileScreen(0, 0, 80, 1);
    EXPECT_EQ(Count(gStdColor[0]) + Count(gStdColor[11]) + Count(gStdColor[14]), 0);
    EXPECT_EQ(PictureBox(0, 0, 80), (Box{16, 16}));
    tileDrawTileScreen(0, 0, 80, kMaxTiles);
    EXPECT_EQ(Count(gStdColor[0]) + Count(gStdColor[14]), 0);

    keystatus[kKeyCapsLock] = 0;
    tileDrawTileScreen(0, 0, 80, kMaxTiles);
    EXPECT_GT(Count(gStdColor[14]), 0);
}

TEST_F(PickerScreen, CursorFramesTheSelectedCellWhileTheBlinkIsOn)
{
    struct Case {
        int top, cursor, size, x, y;
    };
    const Case cases[] = {
        {64, 100, 80, 320, 320},  // bottom row, fifth column
        {0, 0, 80, 0, 0},
        {0, 239, 32, 19 * 32, 11 * 32},  // the last of 20 x 12 cells
        {4, 11, 160, 480, 160},
    };
    for (const Case& c : cases) {
        SetBlinkOn();
        tileDrawTileScreen(c.top, c.cursor, c.size, kMaxTiles);
        EXPECT_TRUE(CursorAt(c.x, c.y, c.size)) << c.cursor << " in " << c.size;
        EXPECT_EQ(Count(gStdColor[15]), 4 * (c.size - 1)) << "only that cell's frame";
        SetBlinkOff();
        tileDrawTileScreen(c.top, c.cursor, c.size, kMaxTiles);
        EXPECT_EQ(Count(gStdColor[15]), 0);
    }
}

}  // namespace
}  // namespace pickertest
