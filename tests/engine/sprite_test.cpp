// rotatesprite: placement, scaling, mirrors, turns, shading, blending,
// transparency and clipping.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/engine.h"
#include "engine_fixture.h"
#include "services/gameclock.h"

namespace {

constexpr int kTile = 100;
// Bits of the stat argument, joined with | in the draws below; the values 1, 8 and 32 are used
// there as plain numbers.
constexpr uint8_t kCorner = 16, kOpaque = 64, kScaled = 2, kFlipY = 4;

// Each test sets up a tile, draws it, and reads the result back either pixel by pixel with at() or
// as the box that drawnBox() reports. Colour 0 is the untouched background in most tests, so their
// tiles avoid 0 as a pixel value.
class SpriteTest : public EngineTest {
protected:
    // Takes whole coordinates and turns them into 16.16 fixed point, while the zoom z is passed on
    // as it is, with 65536 meaning 1:1. The clip box is always the current window, so a test that
    // moves windowx1 and the others moves the clipping as well. Tests that need fractions or
    // another clip box call rotatesprite directly.
    void draw(int32_t x, int32_t y, int32_t z, int16_t a, uint8_t stat, int8_t shade = 0, uint8_t pal = 0)
    {
        rotatesprite(x << 16, y << 16, z, a, kTile, shade, pal, stat, windowx1, windowy1, windowx2, windowy2);
    }

    // Tile pixel (x, y) as setNumberedTile numbered it.
    static uint8_t number(int w, int x, int y) { return (uint8_t)(1 + x + w * y); }
};

TEST_F(SpriteTest, OneToOneCopiesTheTileExactly)
{
    // The numbers run from 1 to 15, so no tile pixel can pass for the background 0 or for the
    // transparent 255.
    setNumberedTile(kTile, 5, 3);
    draw(10, 20, 65536, 0, kCorner);
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++) {
            // The tile fills columns 10 to 14 and rows 20 to 22. The loops visit the whole screen,
            // so a stray pixel anywhere else fails too.
            bool inside = x >= 10 && x < 15 && y >= 20 && y < 23;
            ASSERT_EQ(at(x, y), inside ? number(5, x - 10, y - 20) : 0) << x << "," << y;
        }
}

// The drawn box at 640 x 400 in 320 x 200 units matches the outline the editor
// draws around a layer: left = 2 * x0, width 2 * (w * zoom >> 16), with
// x0 = origin + x - (hx * zoom >> 16) and the hot spot (0, 0) in corner mode,
// else (w / 2 + dx, h / 2 + dy).
TEST_F(SpriteTest, PlacementMatchesTheLayerOutline)
{
    struct Case {
        int w, h, dx, dy;
        bool corner;
        int32_t zoom;
    } cases[] = {
        {8, 6, 0, 0, false, 65536},   {7, 5, 0, 0, false, 65536},  {8, 6, 3, -2, false, 65536},
        {8, 6, -5, 4, false, 65536},  {8, 6, 3, -2, true, 65536},  {12, 8, 2, 0, false, 32768},
        {12, 8, 0, 0, false, 131072}, {9, 7, -3, 1, true, 131072},
    };
    for (const Case& c : cases) {
        setScreen(640, 400);
        // Packs the offsets as signed bytes, dx in bits 8 to 15 and dy in bits 16 to 23. The casts
        // to uint8_t keep a negative dx from spreading its sign bits over dy: 3 and -2 give
        // 0x00FE0300.
        int32_t anim = (int32_t)((uint32_t)(uint8_t)c.dx << 8 | (uint32_t)(uint8_t)c.dy << 16);
        setNumberedTile(kTile, c.w, c.h, anim);
        const int ox = 100, oy = 80;
        draw(ox, oy, c.zoom, 0, kScaled | (c.corner ? kCorner : 0));
        // The halves are whole-number divisions, so a tile 7 wide has its centre at 3.
        int hx = c.corner ? 0 : c.w / 2 + c.dx, hy = c.corner ? 0 : c.h / 2 + c.dy;
        // The product is taken in 64 bits before the shift. For the 8 x 6 tile with offsets 3, -2
        // at zoom 65536, hx is 7 and hy is 1, so the origin 100, 80 gives x0 = 93 and y0 = 79.
        int x0 = ox - (int)(((int64_t)hx * c.zoom) >> 16);
        int y0 = oy - (int)(((int64_t)hy * c.zoom) >> 16);
        // The box includes its last pixel, hence the -1. The same 8 x 6 case covers 186 to 201
        // across and 158 to 169 down.
        ScreenBox want{2 * x0, 2 * y0, 2 * x0 + 2 * (int)((c.w * (int64_t)c.zoom) >> 16) - 1,
                       2 * y0 + 2 * (int)((c.h * (int64_t)c.zoom) >> 16) - 1};
        EXPECT_EQ(drawnBox(), want) << c.w << "x" << c.h << " offsets " << c.dx << "," << c.dy << " corner " << c.corner
                                    << " zoom " << c.zoom;
    }
}

TEST_F(SpriteTest, ScaledSpaceDoublesEveryPixelAt640x400)
{
    setScreen(640, 400);
    setNumberedTile(kTile, 3, 2);
    draw(10, 10, 65536, 0, kScaled | kCorner);
    // The loops reach two pixels past the doubled tile on each side, so a picture that is one
    // pixel too large or shifted is caught.
    for (int y = 18; y < 26; y++)
        for (int x = 18; x < 28; x++) {
            bool inside = x >= 20 && x < 26 && y >= 20 && y < 24;
            // Halving the distance from 20 gives both pixels of a pair the same tile pixel:
            // columns 20 and 21 show tile column 0, and 24 and 25 show column 2.
            ASSERT_EQ(at(x, y), inside ? number(3, (x - 20) / 2, (y - 20) / 2) : 0) << x << "," << y;
        }
}

TEST_F(SpriteTest, ScaledSpaceFollowsTheWindowUnlessTheWholeScreenIsAsked)
{
    setScreen(640, 400);
    windowx1 = 320;
    windowy1 = 200;
    setNumberedTile(kTile, 2, 2);
    draw(0, 0, 65536, 0, kScaled | kCorner);
    EXPECT_EQ(drawnBox(), (ScreenBox{320, 200, 321, 201}));  // a 320 x 200 window: 1:1
    setScreen(640, 400);
    windowx1 = 320;
    windowy1 = 200;
    windowx2 = 479;
    windowy2 = 299;  // half the screen: one unit is one pixel
    draw(10, 10, 65536, 0, kScaled | kCorner);
    // The window is 160 pixels wide for 320 units, so x = 10 lands at 320 + 5 = 325, and the 2 x 2
    // tile shrinks to a single pixel.
    EXPECT_EQ(drawnBox(), (ScreenBox{325, 205, 325, 205}));
    setScreen(640, 400);
    windowx1 = 320;
    windowy1 = 200;
    draw(10, 10, 65536, 0, kScaled | 8 | kCorner);  // the whole screen, clipped to the window
    // Bit 8 takes origin and scale from the whole screen, which puts the tile at 20 to 23. That
    // lies outside the clip box starting at 320, 200, so the box is empty. Opening the window
    // below makes the same draw visible.
    EXPECT_EQ(drawnBox(), (ScreenBox{-1, -1, -1, -1}));
    windowx1 = windowy1 = 0;
    draw(10, 10, 65536, 0, kScaled | 8 | kCorner);
    EXPECT_EQ(drawnBox(), (ScreenBox{20, 20, 23, 23}));
}

TEST_F(SpriteTest, VerticalMirrorAndHalfTurnMirrorAboutTheHotSpot)
{
    setNumberedTile(kTile, 4, 6);
    draw(50, 50, 65536, 0, kFlipY);  // centred: rows 47..52, bottom row first
    for (int y = 0; y < 6; y++)
        for (int x = 0; x < 4; x++)
            ASSERT_EQ(at(48 + x, 47 + y), number(4, x, 5 - y));
    setScreen(320, 200);
    // The half turn reverses both rows and columns and the mirror reverses the rows again, so only
    // the columns stay reversed.
    draw(50, 50, 65536, 1024, kFlipY);  // a half turn plus the mirror: left to right
    for (int y = 0; y < 6; y++)
        for (int x = 0; x < 4; x++)
            ASSERT_EQ(at(48 + x, 47 + y), number(4, 3 - x, y));
    setScreen(320, 200);
    draw(50, 50, 65536, 0, kFlipY | kCorner);  // corner mode: the tile hangs above the point
    EXPECT_EQ(drawnBox(), (ScreenBox{50, 44, 53, 49}));
    // The tile's last row is at the top, and its first row ends at y = 49, just above the given
    // point.
    EXPECT_EQ(at(50, 44), number(4, 0, 5));
}

// A picture stored transposed (tile column i = picture row i), drawn with a
// quarter turn and the vertical mirror, comes out upright: the background.
TEST_F(SpriteTest, QuarterTurnWithMirrorShowsATransposedPictureUpright)
{
    const int pw = 6, ph = 4;
    std::vector<uint8_t> picture(pw * ph);
    for (int i = 0; i < pw * ph; i++)
        picture[i] = (uint8_t)(10 + i);
    // Swaps rows and columns: tile row 1, column 2 takes picture[2 * 6 + 1], which is 23.
    std::vector<uint8_t> tileRows(pw * ph);  // tile ph wide, pw high
    for (int ty = 0; ty < pw; ty++)
        for (int tx = 0; tx < ph; tx++)
            tileRows[ty * ph + tx] = picture[tx * pw + ty];
    setTile(kTile, ph, pw, tileRows);
    draw(100, 60, 65536, 512, kFlipY);
    ScreenBox box = drawnBox();
    // Only size and contents are checked, relative to wherever the box lies. The sizes are
    // asserted first because the loops below index from the box corner.
    ASSERT_EQ(box.x1 - box.x0 + 1, pw);
    ASSERT_EQ(box.y1 - box.y0 + 1, ph);
    for (int y = 0; y < ph; y++)
        for (int x = 0; x < pw; x++)
            ASSERT_EQ(at(box.x0 + x, box.y0 + y), picture[y * pw + x]);
}

TEST_F(SpriteTest, QuarterTurnIsClockwise)
{
    setNumberedTile(kTile, 4, 2);
    draw(20, 20, 65536, 512, kCorner);
    // The tile's top row runs down the right-hand column.
    ScreenBox box = drawnBox();
    // The tile's x axis points down and its y axis points left, so the 4 x 2 tile covers 2 columns
    // to the left of x = 20 and 4 rows from y = 20.
    ASSERT_EQ(box, (ScreenBox{18, 20, 19, 23}));
    for (int x = 0; x < 4; x++)
        EXPECT_EQ(at(19, 20 + x), number(4, x, 0));
}

TEST_F(SpriteTest, TurnedDrawCoversTheTurnedTileOnly)
{
    setScreen(400, 400);
    // One colour throughout, since this test looks only at the outline.
    std::vector<uint8_t> rows(64 * 32, 7);
    setTile(kTile, 64, 32, rows);
    draw(200, 200, 65536 * 2, 171, kOpaque);  // about 30 degrees
    // 1024 angle units make a half turn, so the angle in radians is 171 * pi / 1024.
    double c = std::cos(171 * std::numbers::pi / 1024), s = std::sin(171 * std::numbers::pi / 1024);
    int count = 0;
    for (int y = 0; y < 400; y++)
        for (int x = 0; x < 400; x++) {
            // Distances are measured from the pixel's centre, hence the 0.5, to the hot spot in
            // the middle of the tile.
            double rx = x + 0.5 - 200, ry = y + 0.5 - 200;
            // Turns the pixel back by the same angle and halves it for the zoom of 2, giving tile
            // units from the centre. The 64 x 32 tile then spans 32 either way in u and 16 in v.
            double u = (c * rx + s * ry) / 2, v = (-s * rx + c * ry) / 2;
            bool inside = std::abs(u) < 32 && std::abs(v) < 16;
            // Pixel centres within 0.01 of an outline may fall on either side through rounding, so
            // they are left out of the exact check.
            bool edge = std::abs(std::abs(u) - 32) < 0.01 || std::abs(std::abs(v) - 16) < 0.01;
            if (!edge) {
                ASSERT_EQ(at(x, y) == 7, inside) << x << "," << y;
            }
            count += at(x, y) == 7;
        }
    // The total also includes the skipped edge pixels. The doubled tile has 128 * 64 = 8192
    // pixels, and the count may differ by 81.
    EXPECT_NEAR(count, 128 * 64, 128 * 64 / 100);
}

TEST_F(SpriteTest, ColourTwoFiftyFiveIsTransparentUnlessOpaque)
{
    setTile(kTile, 2, 1, {255, 5});
    // The fill of 9 tells a skipped pixel from one drawn as 0.
    setScreen(320, 200, 9);
    draw(0, 0, 65536, 0, kCorner);
    EXPECT_EQ(at(0, 0), 9);
    EXPECT_EQ(at(1, 0), 5);
    draw(0, 0, 65536, 0, kCorner | kOpaque, 1);
    EXPECT_EQ(at(0, 0), 0);  // 255 through shade row 1 (+1)
    EXPECT_EQ(at(1, 0), 6);
}

TEST_F(SpriteTest, ShadeSelectsTheRowOfThePaletteLookup)
{
    setTile(kTile, 1, 1, {10});
    std::vector<uint8_t> other(64 * 256, 200);
    palookup[3] = other.data();
    // Shades are held to the 64 rows: -5 uses row 0, and 70 uses row 63, giving 10 + 63 = 73.
    // Palette 7 has no table set here and gives the same 15 as palette 0.
    struct Case {
        int8_t shade;
        uint8_t pal;
        uint8_t want;
    } cases[] = {{0, 0, 10}, {5, 0, 15}, {-5, 0, 10}, {70, 0, 73}, {5, 3, 200}, {5, 7, 15}};
    for (const Case& c : cases) {
        draw(0, 0, 65536, 0, kCorner, c.shade, c.pal);
        EXPECT_EQ(at(0, 0), c.want) << "shade " << (int)c.shade << " pal " << (int)c.pal;
    }
    // This also drops the pointer to the local vector other.
    std::memset(palookup, 0, sizeof(palookup));  // no tables at all: colours unchanged
    draw(0, 0, 65536, 0, kCorner, 5, 0);
    EXPECT_EQ(at(0, 0), 10);
}

TEST_F(SpriteTest, TranslucencyBlendsThroughTheTableBothWays)
{
    // The two weights differ so that swapping the operands shows: 40 over 10 gives 110, while 10
    // over 40 gives 140.
    std::vector<uint8_t> table(65536);
    for (int a = 0; a < 256; a++)
        for (int b = 0; b < 256; b++)
            table[a * 256 + b] = (uint8_t)(a * 2 + b * 3);
    setTile(kTile, 1, 1, {10});
    setScreen(320, 200, 40);
    draw(0, 0, 65536, 0, kCorner | 1);  // no table taken into use yet: solid
    EXPECT_EQ(at(0, 0), 10);
    transluc = table.data();
    // Assigning transluc comes first; this call then takes the table into use. The table has to
    // outlive the draws that follow.
    fixtransluscence();
    struct Case {
        uint8_t stat;
        uint8_t want;
    } cases[] = {
        {1, (uint8_t)(40 * 2 + 10 * 3)},       // screen first
        {1 | 32, (uint8_t)(10 * 2 + 40 * 3)},  // tile first
        {32, 10},                              // 32 alone is not translucent
    };
    for (const Case& c : cases) {
        // Blending reads the screen, so it is refilled with 40 before each case; otherwise a case
        // would blend with the previous result.
        setScreen(320, 200, 40);
        draw(0, 0, 65536, 0, kCorner | c.stat);
        EXPECT_EQ(at(0, 0), c.want) << "stat " << (int)c.stat;
    }
}

TEST_F(SpriteTest, ClipsAtEveryEdgeOfTheBoxAndTheScreen)
{
    setNumberedTile(kTile, 9, 7);
    // The clip corners are inclusive and may lie outside the screen, as in the last case. With x =
    // 36 and a left clip of 40, the first column shown must be tile column 4, so clipping may not
    // shift the picture.
    struct Case {
        int x, y;
        int cx1, cy1, cx2, cy2;
    } cases[] = {
        {-4, 50, 0, 0, 319, 199}, {315, 50, 0, 0, 319, 199}, {50, -3, 0, 0, 319, 199},     {50, 196, 0, 0, 319, 199},
        {-4, -3, 0, 0, 319, 199}, {36, 50, 40, 0, 319, 199}, {50, 50, 0, 0, 54, 199},      {50, 48, 0, 50, 319, 199},
        {50, 50, 0, 0, 319, 53},  {50, 50, 52, 51, 55, 53},  {50, 50, -10, -10, 999, 999},
    };
    for (const Case& c : cases) {
        setScreen(320, 200);
        rotatesprite(c.x << 16, c.y << 16, 65536, 0, kTile, 0, 0, kCorner, c.cx1, c.cy1, c.cx2, c.cy2);
        for (int y = 0; y < 200; y++)
            for (int x = 0; x < 320; x++) {
                bool inTile = x >= c.x && x < c.x + 9 && y >= c.y && y < c.y + 7;
                bool inBox = x >= c.cx1 && x <= c.cx2 && y >= c.cy1 && y <= c.cy2;
                uint8_t want = inTile && inBox ? number(9, x - c.x, y - c.y) : 0;
                ASSERT_EQ(at(x, y), want) << "case at " << c.x << "," << c.y << " pixel " << x << "," << y;
            }
    }
}

TEST_F(SpriteTest, NothingIsDrawnForTinyZoomEmptyBoxesOrEmptyTiles)
{
    setNumberedTile(kTile, 4, 4);
    // At zoom 16 the 4-pixel tile is 64 / 65536 of a pixel wide. This draw and the four refused
    // ones after it share one screen, checked once at the end.
    draw(10, 10, 16, 0, kCorner);
    rotatesprite(10 << 16, 10 << 16, 65536, 0, kTile, 0, 0, kCorner, 20, 0, 19, 199);
    setTile(kTile + 1, 0, 4, {});
    rotatesprite(10 << 16, 10 << 16, 65536, 0, kTile + 1, 0, 0, kCorner, 0, 0, 319, 199);
    rotatesprite(10 << 16, 10 << 16, 65536, 0, -1, 0, 0, kCorner, 0, 0, 319, 199);
    EXPECT_EQ(drawnBox(), (ScreenBox{}));
    // The same tile at half size does appear, 2 x 2 pixels, which shows that the empty result
    // above did not come from the setup.
    draw(10, 10, 32768, 0, kCorner);
    EXPECT_EQ(drawnBox(), (ScreenBox{10, 10, 11, 11}));
}

TEST_F(SpriteTest, AnimatedTilesShowTheFrameTheAnimateoffsHookGives)
{
    // Frame count 2: the tile shown is kTile plus the hook's offset for a
    // screen sprite (owner C000h); a tile without frames never asks.
    setTile(kTile, 1, 1, {1}, 2 | (2 << 6));
    // Each frame has its own colour, 1 to 3, so the pixel read back names the frame that was
    // drawn.
    setTile(kTile + 1, 1, 1, {2});
    setTile(kTile + 2, 1, 1, {3});
    for (int offset = 0; offset < 3; offset++) {
        animOffset = offset;
        draw(0, 0, 65536, 0, kCorner);
        EXPECT_EQ(at(0, 0), 1 + offset) << "offset " << offset;
    }
    // One entry per draw: the hook is asked exactly once each time. The cast makes 0xC000 the
    // negative int16_t that the hook receives.
    EXPECT_EQ(animOwners, std::vector<int16_t>(3, (int16_t)0xC000));
    animOwners.clear();
    setTile(kTile + 3, 1, 1, {4});
    rotatesprite(0, 0, 65536, 0, kTile + 3, 0, 0, kCorner, 0, 0, 319, 199);
    EXPECT_TRUE(animOwners.empty());
}

TEST_F(SpriteTest, PixelsNotInMemoryComeFromTheLoadtileHook)
{
    setTile(kTile, 2, 1, {5, 6});
    // The pixels are saved for the hook before the tile's pointer is cleared, so the draw has to
    // ask for them.
    tileSource[kTile] = tilePixels[kTile];
    waloff[kTile] = nullptr;
    draw(0, 0, 65536, 0, kCorner);
    EXPECT_EQ(loadedTiles, std::vector<int16_t>{kTile});
    EXPECT_EQ(at(0, 0), 5);
    EXPECT_EQ(at(1, 0), 6);
    // A tile the hook has no pixels for is not drawn.
    setScreen(320, 200);
    tileSource[kTile].clear();
    // Cleared again so that the draw turns to the hook, which now has nothing, rather than to
    // pixels still in memory from the first load.
    waloff[kTile] = nullptr;
    draw(0, 0, 65536, 0, kCorner);
    EXPECT_EQ(drawnBox(), (ScreenBox{}));
}

}  // namespace
