// 2-D drawing on page 0 of the installed driver.
#include "gfx/gfx.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "gfx/charset.h"
#include "services/debug.h"
#include "video/video.h"

// Clips pixels, lines, boxes, pictures and text against one shared rectangle and passes what is
// left to the video driver. Blits start at the first source byte that is still visible. The colour
// travels in gColor, so a call that takes a colour leaves it set for later ones. The text
// measuring functions add up the same advances that drawString moves its pen by, so the two must
// change together. Drawing does not check source offsets against a resource's size; the validity
// checks at the end do that and have to run first.
Rect clipRect = {0, 0, 320, 200};
int32_t clipX0 = 0, clipY0 = 0, clipX1 = 320 * 256 - 1, clipY1 = 200 * 256 - 1;
const uint8_t* fontTable = kCharset8x8;

// Sets both forms of the clip edges together; changing clipRect alone would leave gfxDrawLine
// clipping to the old bounds.
void gfxSetClip(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    clipRect = {left, top, right, bottom};
    clipX0 = left * 256;
    clipY0 = top * 256;
    // The last 1/256 step before the exclusive edge: 320 gives 81919, which shifts back down to
    // pixel 319.
    clipX1 = right * 256 - 1;
    clipY1 = bottom * 256 - 1;
}

void gfxReset()
{
    gfxSetClip(0, 0, 320, 200);
    fontTable = kCharset8x8;
}

namespace {

// A box clipped as gfxFillBox clips: false when nothing is left.
bool clipBox(int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1)
{
    if (x0 < clipRect.left)
        x0 = clipRect.left;
    if (y0 < clipRect.top)
        y0 = clipRect.top;
    if (x1 > clipRect.right)
        x1 = clipRect.right;
    if (y1 > clipRect.bottom)
        y1 = clipRect.bottom;
    // A box wholly outside ends up with its edges crossed, so this one test catches both empty and
    // off-screen boxes.
    return x0 < x1 && y0 < y1;
}

bool inside(int32_t x, int32_t y)
{
    return x >= clipRect.left && x < clipRect.right && y >= clipRect.top && y < clipRect.bottom;
}

// A run along one axis clipped to [low, high); false when nothing is left.
bool clipRun(int32_t& a0, int32_t& a1, int32_t low, int32_t high)
{
    if (a0 < low)
        a0 = low;
    // Run ends are inclusive while high is exclusive. Ends given in reverse order are not swapped
    // and leave nothing to draw.
    if (a1 > high - 1)
        a1 = high - 1;
    return a0 <= a1;
}

}  // namespace

void gfxPixel(int32_t x, int32_t y)
{
    if (inside(x, y))
        Video.SetPixel(0, x, y);
}

void gfxDrawPixel(int32_t x, int32_t y, int32_t color)
{
    // gColor changes only when the pixel is visible.
    if (inside(x, y)) {
        gColor = color;
        Video.SetPixel(0, x, y);
    }
}

void gfxHLine(int32_t y, int32_t x0, int32_t x1)
{
    if (y < clipRect.top || y >= clipRect.bottom || !clipRun(x0, x1, clipRect.left, clipRect.right))
        return;
    Video.HLine(0, y, x0, x1);
}

void gfxVLine(int32_t x, int32_t y0, int32_t y1)
{
    if (x < clipRect.left || x >= clipRect.right || !clipRun(y0, y1, clipRect.top, clipRect.bottom))
        return;
    Video.VLine(0, x, y0, y1);
}

void gfxHLineROP(int32_t y, int32_t x0, int32_t x1)
{
    if (y < clipRect.top || y >= clipRect.bottom || !clipRun(x0, x1, clipRect.left, clipRect.right))
        return;
    Video.HLineROP(0, y, x0, x1);
}

void gfxVLineROP(int32_t x, int32_t y0, int32_t y1)
{
    if (x < clipRect.left || x >= clipRect.right || !clipRun(y0, y1, clipRect.top, clipRect.bottom))
        return;
    Video.VLineROP(0, x, y0, y1);
}

void gfxFillBox(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    if (clipBox(x0, y0, x1, y1))
        Video.FillBox(0, x0, y0, x1, y1);
}

namespace {

// One bit per side, so that ANDing the codes of two ends shows whether both lie beyond the same
// edge.
enum { kAbove = 8, kBelow = 4, kLeft = 2, kRight = 1 };

int outcode(int32_t x, int32_t y)
{
    int code = 0;
    if (y < clipY0)
        code |= kAbove;
    else if (y > clipY1)
        code |= kBelow;
    if (x < clipX0)
        code |= kLeft;
    else if (x > clipX1)
        code |= kRight;
    return code;
}

// Moves (x, y) along the line towards (ox, oy) onto the first boundary its
// outcode names. The product is taken in 64 bits; the division truncates.
void moveToBoundary(int code, int32_t& x, int32_t& y, int32_t ox, int32_t oy)
{
    // The divisor cannot be zero: gfxDrawLine gets here only when the ends share no outcode bit,
    // so the other end is not beyond this edge. With the left edge at 0, a line from (-256, 0) to
    // (256, 512) has its first end moved to (0, 256).
    if (code & (kAbove | kBelow)) {
        int32_t edge = (code & kAbove) ? clipY0 : clipY1;
        x += static_cast<int32_t>(int64_t(edge - y) * (ox - x) / (oy - y));
        y = edge;
    } else {
        int32_t edge = (code & kLeft) ? clipX0 : clipX1;
        y += static_cast<int32_t>(int64_t(edge - x) * (oy - y) / (ox - x));
        x = edge;
    }
}

}  // namespace

void gfxDrawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t color)
{
    for (;;) {
        int code0 = outcode(x0, y0);
        int code1 = outcode(x1, y1);
        // Both ends lie beyond the same edge, so no part of the line can be visible.
        if (code0 & code1)
            return;
        if ((code0 | code1) == 0)
            break;
        // Moves one end per turn and then works out both codes again, as an end beyond a corner
        // may need a second move.
        if (code0)
            moveToBoundary(code0, x0, y0, x1, y1);
        else
            moveToBoundary(code1, x1, y1, x0, y0);
    }
    gColor = color;
    int32_t px0 = x0 >> 8, py0 = y0 >> 8, px1 = x1 >> 8, py1 = y1 >> 8;
    // Compares the 1/256 positions, not the pixels. The ends are then put in ascending order for
    // the driver.
    if (y0 == y1) {
        if (px0 > px1) {
            int32_t t = px0;
            px0 = px1;
            px1 = t;
        }
        Video.HLine(0, py0, px0, px1);
    } else if (x0 == x1) {
        if (py0 > py1) {
            int32_t t = py0;
            py0 = py1;
            py1 = t;
        }
        Video.VLine(0, px0, py0, py1);
    } else {
        Video.Line(0, px0, py0, px1, py1);
    }
}

void gfxDrawBitmap(const ZBITMAP* zbm, int32_t x, int32_t y)
{
    dassert(zbm != NULL);
    int32_t left = x, top = y, right = x + zbm->cols, bottom = y + zbm->rows;
    if (!clipBox(left, top, right, bottom))
        return;
    // Skips the clipped rows and columns: with the clip at 0, a picture at (-3, -2) with stride 16
    // starts 35 bytes in.
    const uint8_t* source = zbm->data + static_cast<ptrdiff_t>(top - y) * zbm->stride + (left - x);
    if (zbm->bitModel == BM_RAW)
        Video.BlitM2V(source, zbm->stride, right - left, bottom - top, 0, left, top);
    else if (zbm->bitModel == BM_TRAW)
        Video.BlitMT2V(source, zbm->tcolor, zbm->stride, right - left, bottom - top, 0, left, top);
}

void printChar(int32_t x, int32_t y, uint8_t ch)
{
    // The table holds codes 0 to 127 only; higher codes would read past it.
    if (ch >= kCharsetChars)
        return;
    const uint8_t* rows = fontTable + ch * 8;
    // Each byte is one row with its top bit leftmost. Clear bits draw nothing, so the background
    // stays.
    for (int r = 0; r < 8; r++)
        for (int k = 0; k < 8; k++)
            if (rows[r] & (0x80 >> k))
                Video.SetPixel(0, x + k, y + r);
}

namespace {

inline uint8_t code(char c)
{
    // A plain char may be signed; without the cast, codes above 127 could index before the glyph
    // table.
    return static_cast<uint8_t>(c);
}

inline int32_t advance(const ZFONT* font, char c)
{
    return font->glyphs[code(c)].advance + font->charSpace;
}

// One glyph at the pen, y already moved to the baseline.
void drawGlyph(const ZFONT* font, const ZGLYPH& glyph, int32_t x, int32_t y)
{
    int32_t top0 = y + glyph.yOffset;
    int32_t left = x, top = top0, right = x + glyph.cols, bottom = top0 + glyph.rows;
    if (!clipBox(left, top, right, bottom))
        return;
    int32_t sx = left - x, sy = top - top0;
    const uint8_t* picture = font->data + glyph.offset;
    // A mono glyph starts in band sy / 8, with a mask for the row inside it: sy 11 and 6 columns
    // give 6 bytes on and mask 8.
    if (font->type == FONT_MONO)
        Video.BlitMono(picture + (sy / 8) * glyph.cols + sx, 1 << (sy % 8), glyph.cols, right - left, bottom - top, 0,
                       left, top);
    else if (font->type == FONT_COLOR)
        Video.BlitMT2V(picture + sy * glyph.cols + sx, font->tcolor, glyph.cols, right - left, bottom - top, 0, left,
                       top);
}

void drawString(int32_t x, int32_t y, int32_t color, const char* text, const ZFONT* font, bool label)
{
    gColor = color;
    if (font)
        y += font->baseline;
    bool marked = false;
    for (const char* p = text; *p; p++) {
        // The mark waits for the next drawn character, so a doubled '&' draws none and one at the
        // end has no effect.
        if (label && *p == '&') {
            marked = true;
            continue;
        }
        if (!font) {
            // printChar does not clip, so a cell that is partly outside is left out whole; the pen
            // still moves on.
            if (x >= clipRect.left && x + 8 <= clipRect.right && y >= clipRect.top && y + 8 <= clipRect.bottom)
                printChar(x, y, code(*p));
            if (marked)
                gfxHLine(y + 8, x, x + 6);
            x += 8;
        } else {
            const ZGLYPH& glyph = font->glyphs[code(*p)];
            drawGlyph(font, glyph, x, y);
            if (marked)
                gfxHLine(y + 2, x, x + glyph.cols - 1);
            x += glyph.advance + font->charSpace;
        }
        marked = false;
    }
}

}  // namespace

void gfxDrawText(int32_t x, int32_t y, int32_t color, const char* text, const ZFONT* font)
{
    drawString(x, y, color, text, font, false);
}

void gfxDrawLabel(int32_t x, int32_t y, int32_t color, const char* text, const ZFONT* font)
{
    drawString(x, y, color, text, font, true);
}

int32_t gfxGetTextLen(const char* text, const ZFONT* font)
{
    if (!font)
        return 8 * static_cast<int32_t>(std::strlen(text));
    // Starts at minus one spacing because every advance includes one, even the last. Advances 5
    // and 6 with spacing 1 give 12.
    int32_t width = -font->charSpace;
    for (const char* p = text; *p; p++)
        width += advance(font, *p);
    return width;
}

int32_t gfxGetTextNLen(const char* text, const ZFONT* font, int32_t n)
{
    int32_t width = font ? -font->charSpace : 0;
    for (const char* p = text; *p && p - text < n; p++)
        width += font ? advance(font, *p) : 8;
    return width;
}

int32_t gfxGetLabelLen(const char* text, const ZFONT* font)
{
    int32_t width = font ? -font->charSpace : 0;
    for (const char* p = text; *p; p++)
        if (*p != '&')
            width += font ? advance(font, *p) : 8;
    return width;
}

int32_t gfxFindTextPos(const char* text, const ZFONT* font, int32_t pos)
{
    int32_t length = static_cast<int32_t>(std::strlen(text));
    if (!font) {
        // A caret position: never before the text's start nor past its end.
        int32_t count = pos / 8;
        return count < 0 ? 0 : count > length ? length : count;
    }
    int32_t width = -font->charSpace;
    int32_t count = 0;
    for (const char* p = text; *p; p++) {
        width += advance(font, *p);
        // Only characters that fit whole count: with advances 5 and 6 and spacing 1, pos 11 gives
        // 1 and pos 12 gives 2.
        if (width > pos)
            break;
        count++;
    }
    return count;
}

bool gfxFontValid(const ZFONT* font, int32_t size)
{
    if (!font || size < kZFontHeader)
        return false;
    int64_t dataSize = size - kZFontHeader;
    for (const ZGLYPH& glyph : font->glyphs) {
        // Empty glyphs may hold any offset, since drawGlyph returns before using it.
        if (glyph.cols == 0 || glyph.rows == 0)
            continue;
        // Mono rows round up to whole bands: 6 columns by 10 rows take 12 bytes. The 64-bit sum
        // below cannot wrap on a large offset.
        int64_t bytes =
            font->type == FONT_MONO ? int64_t(glyph.cols) * ((glyph.rows + 7) / 8) : int64_t(glyph.cols) * glyph.rows;
        if (int64_t(glyph.offset) + bytes > dataSize)
            return false;
    }
    return true;
}

bool gfxBitmapValid(const ZBITMAP* bitmap, int32_t size)
{
    if (!bitmap || size < kZBitmapHeader)
        return false;
    int64_t dataSize = size - kZBitmapHeader;
    if (bitmap->bitModel != BM_RLE) {
        if (bitmap->cols == 0 || bitmap->rows == 0)
            return true;
        // The last row needs only its visible pixels, not a full stride: 3 rows of 10 with stride
        // 16 need 42 bytes.
        return int64_t(bitmap->rows - 1) * bitmap->stride + bitmap->cols <= dataSize;
    }
    // Every row's runs must end inside the data and within the picture's width.
    int64_t at = 0;
    for (int row = 0; row < bitmap->rows; row++) {
        int64_t column = 0;
        for (;;) {
            if (at + 2 > dataSize)
                return false;
            uint8_t skip = bitmap->data[at];
            uint8_t count = bitmap->data[at + 1];
            at += 2;
            if (count == 0)
                break;
            // A skip moves the column but takes no data bytes; only the counted pixels do.
            column += skip + count;
            at += count;
            if (column > bitmap->cols || at > dataSize)
                return false;
        }
    }
    return true;
}
