/*
 * Checks that lines, boxes, pixels and bitmaps drawn through the gfx calls stay inside the clip
 * rectangle and keep the right contents when cut. The tests set a clip, draw into the fixture's
 * memory frame and then read the frame back, mostly as the bounding box of nonzero pixels. Clip,
 * colour and raster operation are globals shared by the drawing calls, so a test sets those it
 * depends on and clears the frame between draws. Rectangles exclude their right and bottom edges.
 */
#include <algorithm>
#include <cstring>
#include <unistd.h>

#include "gfx_fixture.h"
#include "gfxwriter/gfxwriter.h"

namespace {

using DrawTest = FrameTest;

TEST_F(DrawTest, SetClipKeepsTheLineBoundsInStep)
{
    gfxSetClip(10, 20, 30, 40);
    EXPECT_EQ(clipRect, (Rect{10, 20, 30, 40}));
    // The line bounds are in 1/256 pixel. The near edges are plain multiples, 10 * 256 = 2560,
    // while the far ones are the last subpixel inside: the excluded column 30 gives 7679.
    EXPECT_EQ(clipX0, 2560);
    EXPECT_EQ(clipY0, 5120);
    EXPECT_EQ(clipX1, 30 * 256 - 1);
    EXPECT_EQ(clipY1, 40 * 256 - 1);
}

TEST_F(DrawTest, LinesAndBoxesAreClippedAtEveryEdge)
{
    gfxSetClip(10, 20, 100, 80);
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing; they reach
        // the drawing state through globals.
        void (*draw)();
        Rect box;  // lit bounding box, empty (640,400,0,0) for nothing
    };
    const Rect none = {kWidth, kHeight, 0, 0};
    // Line ends are inclusive but box ends are not: a horizontal line from 12 to 12 lights one
    // pixel, while a box from 30 to 30 lights none. With this clip the last drawable column is 99
    // and the last row 79, so cases sit on both sides of each border.
    const Case cases[] = {
        {"hline reversed", [] { gfxHLine(30, 50, 40); }, none},
        {"hline across", [] { gfxHLine(30, -50, 500); }, {10, 30, 100, 31}},
        {"hline one pixel", [] { gfxHLine(30, 12, 12); }, {12, 30, 13, 31}},
        {"hline above", [] { gfxHLine(19, 0, 500); }, none},
        {"hline on top row", [] { gfxHLine(20, 0, 500); }, {10, 20, 100, 21}},
        {"hline on bottom row", [] { gfxHLine(79, 0, 500); }, {10, 79, 100, 80}},
        {"hline below", [] { gfxHLine(80, 0, 500); }, none},
        {"hline left of clip", [] { gfxHLine(30, 0, 9); }, none},
        {"hline right of clip", [] { gfxHLine(30, 100, 120); }, none},
        {"vline across", [] { gfxVLine(50, -5, 900); }, {50, 20, 51, 80}},
        {"vline reversed", [] { gfxVLine(50, 60, 30); }, none},
        {"vline left", [] { gfxVLine(9, 0, 100); }, none},
        {"vline right edge", [] { gfxVLine(99, 0, 100); }, {99, 20, 100, 80}},
        {"vline right", [] { gfxVLine(100, 0, 100); }, none},
        {"box empty", [] { gfxFillBox(30, 30, 30, 40); }, none},
        {"box reversed", [] { gfxFillBox(40, 40, 30, 30); }, none},
        {"box huge", [] { gfxFillBox(0, 0, 2000, 2000); }, {10, 20, 100, 80}},
        {"box negative", [] { gfxFillBox(-100, -100, 11, 21); }, {10, 20, 11, 21}},
        {"box outside", [] { gfxFillBox(100, 80, 200, 200); }, none},
        {"rop hline", [] { gfxHLineROP(79, -5, 12); }, {10, 79, 13, 80}},
        {"rop vline", [] { gfxVLineROP(10, 70, 300); }, {10, 70, 11, 80}},
        {"pixel inside", [] { gfxPixel(10, 20); }, {10, 20, 11, 21}},
        {"pixel outside", [] { gfxPixel(100, 20); }, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The frame has to be zero before each case, since the XOR draws combine with what is
        // already there and would otherwise switch lit pixels off.
        clear();
        gColor = 7;
        gROP = ROP_XOR;
        c.draw();
        EXPECT_EQ(litBox(), c.box);
        // An empty result has right = 0 and is skipped. For the others the lit count must equal
        // the box area, which catches gaps that a bounding box alone would hide.
        if (c.box.right > 0) {
            size_t area = size_t(c.box.right - c.box.left) * (c.box.bottom - c.box.top);
            EXPECT_EQ(lit().size(), area);
        }
    }
}

TEST_F(DrawTest, DrawPixelTakesTheColourOnlyWhenInside)
{
    gColor = 1;
    gfxDrawPixel(-1, 5, 9);
    EXPECT_EQ(gColor, 1);
    // The far corner, 639, 399, is the last pixel inside the fixture's full-frame clip.
    gfxDrawPixel(639, 399, 9);
    EXPECT_EQ(gColor, 9);
    EXPECT_EQ(at(639, 399), 9);
}

TEST_F(DrawTest, LinesAreClippedInSubpixelUnits)
{
    gfxSetClip(10, 10, 110, 60);
    // Both ends left of the clip: nothing, and the colour stays.
    gColor = 3;
    gfxDrawLine(0, 0, 5 * 256, 100 * 256, 8);
    EXPECT_TRUE(lit().empty());
    EXPECT_EQ(gColor, 3);
    // Crossing horizontally: drawn from border to border with the driver's HLine.
    gfxDrawLine(-1000 * 256, 30 * 256, 1000 * 256, 30 * 256, 8);
    EXPECT_EQ(litBox(), (Rect{10, 30, 110, 31}));
    EXPECT_EQ(gColor, 8);
    clear();
    // The ends differ by 255/256 of a pixel in x, so this is a sloping line by its coordinates,
    // yet it must stay within column 50 over the whole clip height.
    gfxDrawLine(50 * 256, 900 * 256, 50 * 256 + 255, -900 * 256, 4);  // not vertical in 1/256
    EXPECT_EQ(litBox(), (Rect{50, 10, 51, 60}));
    clear();
    gfxDrawLine(70 * 256, 900 * 256, 70 * 256, -900 * 256, 4);
    EXPECT_EQ(litBox(), (Rect{70, 10, 71, 60}));
    EXPECT_EQ(lit().size(), 50u);
    clear();
    // A diagonal through two corners: every pixel on the diagonal, ends on the border.
    gfxDrawLine(0, 0, 200 * 256, 200 * 256, 5);
    // The clip is 100 wide but only 50 high, so the bottom border ends the diagonal: the last
    // pixel is 59, 59.
    EXPECT_EQ(litBox(), (Rect{10, 10, 60, 60}));
    for (int i = 10; i < 60; i++)
        EXPECT_EQ(at(i, i), 5);
    clear();
    // Ends beyond opposite corners but passing outside the top-left corner.
    gfxDrawLine(0, 15 * 256, 15 * 256, 0, 5);
    EXPECT_TRUE(lit().empty());
}

// Pixels are numbered row by row from 1, so a value tells which picture pixel landed where.
// Numbers wrap past 255, which the 10 x 6 picture used here, ending at 60, does not reach.
std::vector<uint8_t> countingPicture(uint8_t model, int cols, int rows, uint8_t tcolor = 0)
{
    std::vector<uint8_t> pixels(cols * rows);
    for (int i = 0; i < cols * rows; i++)
        pixels[i] = static_cast<uint8_t>(1 + i);
    return zbmBuild(model, tcolor, cols, rows, pixels, cols + 3, 0xEE);
}

TEST_F(DrawTest, BitmapsAreClippedAsBlocks)
{
    std::vector<uint8_t> raw = countingPicture(BM_RAW, 10, 6);
    // The bitmap pointer looks into raw's storage, so the vector must stay alive and unchanged
    // while it is drawn.
    auto* zbm = reinterpret_cast<const ZBITMAP*>(raw.data());
    gfxDrawBitmap(zbm, -5, -3);
    // The sixth column and fourth row of the picture land at (0, 0).
    EXPECT_EQ(litBox(), (Rect{0, 0, 5, 3}));
    EXPECT_EQ(at(0, 0), 1 + 3 * 10 + 5);
    EXPECT_EQ(at(4, 2), 1 + 5 * 10 + 9);

    clear();
    gfxSetClip(100, 100, 104, 103);
    // Two columns fall left of the clip and four rows below it, leaving 4 x 2 pixels. The first
    // one shown is picture column 2, value 3, and the last is column 5 of row 1, value 16.
    gfxDrawBitmap(zbm, 98, 101);
    EXPECT_EQ(litBox(), (Rect{100, 101, 104, 103}));
    EXPECT_EQ(at(100, 101), 1 + 2);
    EXPECT_EQ(at(103, 102), 1 + 10 + 5);
}

TEST_F(DrawTest, TransparentAndRunLengthPictures)
{
    std::vector<uint8_t> pixels = {5, 0, 6, 0, 0, 7};
    std::vector<uint8_t> traw = zbmBuild(BM_TRAW, 0, 3, 2, pixels);
    // A background of 9 tells a skipped pixel from one drawn as colour 0, which a black frame
    // could not.
    std::fill(frame.begin(), frame.end(), 9);
    gfxDrawBitmap(reinterpret_cast<const ZBITMAP*>(traw.data()), 1, 1);
    EXPECT_EQ(at(1, 1), 5);
    EXPECT_EQ(at(2, 1), 9);
    EXPECT_EQ(at(3, 2), 7);
    EXPECT_EQ(at(1, 2), 9);

    std::vector<uint8_t> before = frame;
    std::vector<uint8_t> rle = zbmBuild(BM_RLE, 0, 3, 2, pixels);
    gfxDrawBitmap(reinterpret_cast<const ZBITMAP*>(rle.data()), 1, 1);
    // gfxDrawBitmap leaves the frame untouched for a run-length picture, so the whole frame is
    // compared with the copy taken before the call.
    EXPECT_EQ(frame, before);
    // The run-length picture itself is the driver's to draw.
    Video.BlitRLE2V(reinterpret_cast<const ZBITMAP*>(rle.data()), 0, 20, 20);
    EXPECT_EQ(at(20, 20), 5);
    EXPECT_EQ(at(21, 20), 9);
    EXPECT_EQ(at(22, 21), 7);
}

TEST_F(DrawTest, NullBitmapIsAnAssertion)
{
    // Fatal messages go to standard output; the death test reads standard error.
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            gfxDrawBitmap(nullptr, 0, 0);
        },
        testing::ExitedWithCode(1), "zbm != NULL");
}

}  // namespace
