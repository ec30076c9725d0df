/*
 * Turns the glyph shapes and a few hand-drawn pictures into the bytes of two fonts, the pointer
 * and the arrow buttons. Each function fills a row-by-row array of pixels, 0 or 1 for the first
 * font and palette indices for the rest, and returns what the font builder or zbmBuild makes of
 * it. They share only two constant greys, so the order of calls is free.
 */
#include "mkdemo/gui.h"

#include <cstring>

#include "gfxwriter/gfxwriter.h"
#include "mkdemo/glyphs.h"
#include "mkdemo/palette.h"

namespace demo {

namespace {

constexpr uint8_t kBlack = rampIndex(kGrey, 0);
constexpr uint8_t kWhite = rampIndex(kGrey, 15);

}  // namespace

std::vector<uint8_t> font1()
{
    ZfnBuilder font(FONT_MONO, kGlyphAscent, kGlyphRows + 1, 0);
    for (int c = 32; c < 127; c++) {
        const GlyphShape g = glyphShape(char(c));
        std::vector<uint8_t> pixels;
        for (const std::string& row : g.rows)
            for (char p : row)
                pixels.push_back(p == '#');
        // The space has width 0 and takes 3 columns without pixels; other glyphs take their width
        // plus one blank column, so a letter 5 wide takes 6.
        font.glyph(uint8_t(c), g.width, g.width ? kGlyphRows : 0, g.width ? g.width + 1 : 3, -kGlyphAscent,
                   g.width ? pixels : std::vector<uint8_t>());
    }
    return font.bytes();
}

std::vector<uint8_t> font2()
{
    // Light at the top, darker towards the baseline, with a drop shadow.
    ZfnBuilder font(FONT_COLOR, kGlyphAscent, kGlyphRows + 2, 0, kTransparent);
    for (int c = 32; c < 127; c++) {
        const GlyphShape g = glyphShape(char(c));
        if (!g.width) {
            font.glyph(uint8_t(c), 0, 0, 3, -kGlyphAscent, {});
            continue;
        }
        // One more column and row make room for the shadow, which lies one pixel to the right and
        // down.
        const int w = g.width + 1, h = kGlyphRows + 1;
        std::vector<uint8_t> pixels(size_t(w) * h, kTransparent);
        for (int y = 0; y < kGlyphRows; y++)
            for (int x = 0; x < g.width; x++)
                if (g.rows[y][x] == '#')
                    pixels[size_t(y + 1) * w + x + 1] = kBlack;
        // The face is drawn second so that it covers the shadow where they overlap. Its level
        // falls from 15 in row 0 to 10 in row 6 and 9 in the last descender row.
        for (int y = 0; y < kGlyphRows; y++)
            for (int x = 0; x < g.width; x++)
                if (g.rows[y][x] == '#')
                    pixels[size_t(y) * w + x] = rampIndex(kSky, 15 - y * 6 / kGlyphAscent);
        font.glyph(uint8_t(c), w, h, g.width + 1, -kGlyphAscent, pixels);
    }
    return font.bytes();
}

std::vector<uint8_t> mousePointer()
{
    static const char* const kShape[] = {
        "X...........", "XX..........", "X#X.........", "X##X........", "X###X.......", "X####X......", "X#####X.....",
        "X######X....", "X#######X...", "X########X..", "X#####XXXXX.", "X##X##X.....", "X#X.X##X....", "XX..X##X....",
        "X....X##X...", ".....X##X...", "......X##X..", "......X##X..", ".......XX...",
    };
    const int cols = int(std::strlen(kShape[0])), rows = int(sizeof(kShape) / sizeof(kShape[0]));
    std::vector<uint8_t> pixels;
    for (int y = 0; y < rows; y++)
        for (int x = 0; x < cols; x++)
            pixels.push_back(kShape[y][x] == 'X' ? kBlack : kShape[y][x] == '#' ? kWhite : kTransparent);
    return zbmBuild(BM_TRAW, kTransparent, cols, rows, pixels);
}

std::vector<uint8_t> arrowPicture(bool up)
{
    const int cols = 11, rows = 10;
    // The columns are written after the rows, so the bottom left corner ends up white and the top
    // right one dark.
    std::vector<uint8_t> pixels(cols * rows, rampIndex(kGrey, 11));
    for (int x = 0; x < cols; x++) {
        pixels[x] = kWhite;
        pixels[(rows - 1) * cols + x] = rampIndex(kGrey, 6);
    }
    for (int y = 0; y < rows; y++) {
        pixels[y * cols] = kWhite;
        pixels[y * cols + cols - 1] = rampIndex(kGrey, 6);
    }
    // a triangle four rows high, pointing up or down
    for (int r = 0; r < 4; r++) {
        // r counts from the tip, and each row is 2 * r + 1 pixels wide around column 5. Both
        // triangles fill rows 3 to 6, with the tip at 3 or at 6.
        const int y = up ? 3 + r : 6 - r;
        for (int x = 5 - r; x <= 5 + r; x++)
            pixels[y * cols + x] = kBlack;
    }
    return zbmBuild(BM_RAW, 0, cols, rows, pixels);
}

}  // namespace demo
