#include <cstring>
#include <string>

#include "gfx/charset.h"
#include "gfx_fixture.h"
#include "gfxwriter/gfxwriter.h"

namespace {

using TextTest = FrameTest;

// Pixels of a glyph drawn as art: '#' set.
std::vector<uint8_t> art(const std::vector<std::string>& rows)
{
    std::vector<uint8_t> pixels;
    for (const std::string& row : rows)
        for (char c : row)
            pixels.push_back(c == '#' ? 1 : 0);
    return pixels;
}

const ZFONT* asFont(const std::vector<uint8_t>& bytes)
{
    return reinterpret_cast<const ZFONT*>(bytes.data());
}

std::vector<uint8_t> evenFont(int8_t charSpace)
{
    ZfnBuilder font(FONT_COLOR, 0, 8, charSpace, 0);
    for (char c : std::string("ABC&"))
        font.glyph(static_cast<uint8_t>(c), 5, 1, 6, 0, std::vector<uint8_t>(5, 1));
    return font.bytes();
}

TEST_F(TextTest, MeasuringWithAFontCountsAdvanceAndSpacing)
{
    std::vector<uint8_t> tight = evenFont(-1);
    const ZFONT* font = asFont(tight);
    EXPECT_EQ(gfxGetTextLen("", font), 1);
    EXPECT_EQ(gfxGetTextLen("AB", font), 1 + 5 + 5);
    EXPECT_EQ(gfxGetTextNLen("ABC", font, 0), 1);
    EXPECT_EQ(gfxGetTextNLen("ABC", font, -3), 1);
    EXPECT_EQ(gfxGetTextNLen("ABC", font, 2), 11);
    EXPECT_EQ(gfxGetTextNLen("ABC", font, 99), 16);
    EXPECT_EQ(gfxGetLabelLen("&Cancel", nullptr), gfxGetTextLen("Cancel", nullptr));
    EXPECT_EQ(gfxGetLabelLen("A&B", font), gfxGetTextLen("AB", font));

    std::vector<uint8_t> even = evenFont(0);
    const struct {
        int pos, count;
    } positions[] = {{-4, 0}, {0, 0}, {5, 0}, {6, 1}, {11, 1}, {12, 2}, {17, 2}, {18, 3}, {500, 3}};
    for (auto p : positions)
        EXPECT_EQ(gfxFindTextPos("ABC", asFont(even), p.pos), p.count) << p.pos;
}

TEST_F(TextTest, MeasuringWithTheBuiltInSet)
{
    EXPECT_EQ(gfxGetTextLen("", nullptr), 0);
    EXPECT_EQ(gfxGetTextLen("abc", nullptr), 24);
    EXPECT_EQ(gfxGetTextNLen("abc", nullptr, 2), 16);
    EXPECT_EQ(gfxGetTextNLen("abc", nullptr, 7), 24);
    EXPECT_EQ(gfxGetLabelLen("&OK", nullptr), 16);
    EXPECT_EQ(gfxFindTextPos("abc", nullptr, 15), 1);
    EXPECT_EQ(gfxFindTextPos("abc", nullptr, 16), 2);
    // A caret position never leaves the text.
    EXPECT_EQ(gfxFindTextPos("abc", nullptr, 100), 3);
    EXPECT_EQ(gfxFindTextPos("abc", nullptr, -20), 0);
}

// The 8 x 8 cell of code c drawn at (x, y) matches the character set.
void expectCell(const FrameTest& t, int x, int y, uint8_t c, uint8_t color)
{
    for (int r = 0; r < 8; r++)
        for (int k = 0; k < 8; k++) {
            bool set = kCharset8x8[c * 8 + r] & (0x80 >> k);
            ASSERT_EQ(t.at(x + k, y + r), set ? color : 0) << int(c) << " " << k << "," << r;
        }
}

TEST_F(TextTest, BuiltInSetSkipsCellsThatCrossTheClipEdge)
{
    gfxSetClip(0, 0, 100, 100);
    gfxDrawText(86, 10, 14, "AB", nullptr);  // A fits (86..93), B crosses 100
    expectCell(*this, 86, 10, 'A', 14);
    EXPECT_LE(litBox().right, 94);
    clear();
    gfxDrawText(-4, 20, 14, "AB", nullptr);  // A is skipped, B still lands at x 4
    expectCell(*this, 4, 20, 'B', 14);
    EXPECT_EQ(litBox().left, 4);
    EXPECT_EQ(gColor, 14);
    clear();
    gfxDrawText(0, 0, 14, "\x80\xFF", nullptr);  // beyond the set: nothing
    EXPECT_TRUE(lit().empty());
}

TEST_F(TextTest, LabelUnderlinesTheMarkedCharacterOnly)
{
    gfxDrawLabel(40, 30, 2, "&Cancel", nullptr);
    // C is at 40, the underline on row 38 from 40 to 46.
    expectCell(*this, 40, 30, 'C', 2);
    for (int x = 40; x <= 46; x++)
        EXPECT_EQ(at(x, 38), 2);
    EXPECT_EQ(at(47, 38), 0);
    EXPECT_EQ(litBox().bottom, 39);
    expectCell(*this, 48, 30, 'a', 2);
    for (int x = 48; x < 100; x++)
        EXPECT_EQ(at(x, 38), 0);

    clear();
    gfxDrawLabel(0, 0, 2, "a&&b", nullptr);  // the second '&' is a mark too, never drawn
    expectCell(*this, 8, 0, 'b', 2);
    EXPECT_EQ(at(8, 8), 2);
    EXPECT_EQ(litBox().right, 15);
}

TEST_F(TextTest, MonoGlyphsUseBaselineOffsetAndBandMasks)
{
    // A 3 x 10 glyph over two bands, 7 rows above the baseline.
    const std::vector<std::string> shape = {"#..", ".#.", "..#", "###", "#.#", "#..", ".#.", "..#", "##.", ".##"};
    ZfnBuilder builder(FONT_MONO, 9, 12, 1);
    builder.glyph('A', 3, 10, 4, -7, art(shape));
    std::vector<uint8_t> bytes = builder.bytes();
    const ZFONT* font = asFont(bytes);
    ASSERT_TRUE(gfxFontValid(font, static_cast<int32_t>(bytes.size())));

    gfxDrawText(10, 50, 6, "AA", font);  // top row at 50 + 9 - 7 = 52
    for (int copy = 0; copy < 2; copy++)
        for (int r = 0; r < 10; r++)
            for (int k = 0; k < 3; k++)
                EXPECT_EQ(at(10 + copy * 5 + k, 52 + r), shape[r][k] == '#' ? 6 : 0) << copy << " " << k << "," << r;

    // Clipped from the top into the second band: rows 9.. start at bit 1 of band 1.
    clear();
    gfxSetClip(0, 61, 640, 400);
    gfxDrawText(10, 50, 6, "A", font);
    EXPECT_EQ(litBox(), (Rect{11, 61, 13, 62}));
    EXPECT_EQ(at(10, 61), 0);
    EXPECT_EQ(at(11, 61), 6);
    EXPECT_EQ(at(12, 61), 6);

    // The label's underline runs at baseline + 2 under the glyph's columns.
    clear();
    gfxSetClip(0, 0, 640, 400);
    gfxDrawLabel(10, 50, 6, "&A", font);
    EXPECT_EQ(at(10, 61), 6);
    EXPECT_EQ(at(12, 61), 6);
    EXPECT_EQ(at(13, 61), 0);
}

TEST_F(TextTest, ColourGlyphsSkipTheirTransparentColour)
{
    ZfnBuilder builder(FONT_COLOR, 0, 4, 0, 0xFF);
    builder.glyph('x', 3, 2, 3, 0, {1, 0xFF, 3, 4, 5, 0xFF});
    builder.glyph(' ', 0, 0, 7, 0, {});
    std::vector<uint8_t> bytes = builder.bytes();
    const ZFONT* font = asFont(bytes);
    std::fill(frame.begin(), frame.end(), 9);
    gfxSetClip(11, 0, 640, 400);
    gfxDrawText(10, 0, 1, "x x", font);  // the first x loses its left column
    EXPECT_EQ(at(10, 0), 9);
    EXPECT_EQ(at(11, 0), 9);
    EXPECT_EQ(at(12, 0), 3);
    EXPECT_EQ(at(11, 1), 5);
    EXPECT_EQ(at(12, 1), 9);
    // The space has no picture but advances: the second x starts at 10 + 3 + 7.
    EXPECT_EQ(at(20, 0), 1);
    EXPECT_EQ(at(21, 1), 5);

    // A font type other than 0 and 1 draws nothing.
    bytes[offsetof(ZFONT, type)] = 2;
    std::vector<uint8_t> before = frame;
    gfxDrawText(100, 100, 1, "xxx", font);
    EXPECT_EQ(frame, before);
}

TEST_F(TextTest, DamagedFontsAndPicturesAreRefused)
{
    std::vector<uint8_t> good = evenFont(0);
    EXPECT_TRUE(gfxFontValid(asFont(good), static_cast<int32_t>(good.size())));
    EXPECT_FALSE(gfxFontValid(asFont(good), static_cast<int32_t>(good.size()) - 1));
    EXPECT_FALSE(gfxFontValid(asFont(good), 2079));
    EXPECT_FALSE(gfxFontValid(nullptr, 5000));

    ZfnBuilder far(FONT_MONO, 0, 8, 0);
    far.record('A', 0xFFFFFFF0u, 8, 9, 8, 0);  // an offset past any resource
    std::vector<uint8_t> farBytes = far.bytes();
    farBytes.resize(farBytes.size() + 64);
    EXPECT_FALSE(gfxFontValid(asFont(farBytes), static_cast<int32_t>(farBytes.size())));
    ZfnBuilder mono(FONT_MONO, 0, 8, 0);
    mono.record('A', 0, 8, 9, 8, 0);  // two bands of 8 columns: 16 bytes
    std::vector<uint8_t> monoBytes = mono.bytes();
    monoBytes.resize(kZFontHeader + 15);
    EXPECT_FALSE(gfxFontValid(asFont(monoBytes), static_cast<int32_t>(monoBytes.size())));
    monoBytes.resize(kZFontHeader + 16);
    EXPECT_TRUE(gfxFontValid(asFont(monoBytes), static_cast<int32_t>(monoBytes.size())));

    std::vector<uint8_t> pixels(12, 1);
    std::vector<uint8_t> raw = zbmBuild(BM_RAW, 0, 4, 3, pixels, 6);
    auto* zbm = reinterpret_cast<const ZBITMAP*>(raw.data());
    // The last row needs only its own columns, not a whole stride.
    EXPECT_TRUE(gfxBitmapValid(zbm, kZBitmapHeader + 6 * 2 + 4));
    EXPECT_FALSE(gfxBitmapValid(zbm, kZBitmapHeader + 6 * 2 + 3));
    EXPECT_FALSE(gfxBitmapValid(zbm, 11));

    pixels = {1, 1, 0, 1, 0, 0, 2, 2, 2, 2, 2, 2};
    std::vector<uint8_t> rle = zbmBuild(BM_RLE, 0, 4, 3, pixels);
    auto* rleBitmap = reinterpret_cast<const ZBITMAP*>(rle.data());
    EXPECT_TRUE(gfxBitmapValid(rleBitmap, static_cast<int32_t>(rle.size())));
    EXPECT_FALSE(gfxBitmapValid(rleBitmap, static_cast<int32_t>(rle.size()) - 1));
    rle[offsetof(ZBITMAP, cols)] = 3;  // the runs now pass the picture's width
    EXPECT_FALSE(gfxBitmapValid(rleBitmap, static_cast<int32_t>(rle.size())));
}

}  // namespace
