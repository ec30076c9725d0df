// The MCGA driver.
#include "video/mcga.h"

#include <cstddef>
#include <cstring>

#include "video/zbitmap.h"
#include "video/vga.h"

namespace {

// Remembers the page last passed to mcgaSetPage, which mcgaGetPage reports; the drawing calls take
// their own page and ignore it.
struct McgaState {
    int currentPage;
    void reset() { currentPage = 0; }
};
McgaState mcga;

// Neither page nor coordinates are checked here. With the table mcgaInit builds, (10, 5) lies 5 *
// 320 + 10 = 1610 bytes after the page's begin.
inline uint8_t* pixelAt(int page, int x, int y)
{
    return gPageTable[page].begin + gYLookup[y] + x;
}

inline uint8_t colorByte()
{
    // Only the low byte of gColor reaches a pixel: 0x1FF draws as 0xFF.
    return static_cast<uint8_t>(gColor);
}

int mcgaValid()
{
    return 1;
}

void mcgaInit()
{
    mcga.reset();
    gPages = 2;
    std::memset(gPageTable, 0, sizeof(gPageTable));
    gPageTable[0] = {1, vgaWindowAddress(0xA0000), 64000, 320, 200, 320};
    // Page 1 begins right behind page 0, since 0xA0000 + 64000 = 0xAFA00. Its 1280 bytes are 4
    // rows of 320, which still end inside the 64 KiB window.
    gPageTable[1] = {0, vgaWindowAddress(0xAFA00), 1280, 320, 4, 320};
    for (int i = 0; i < kYLookupRows; i++)
        gYLookup[i] = i * 320;
}

// The start address is the page's offset in the window; the CRTC offset
// register counts 8 bytes in chain-4 mode.
void mcgaSetPage(int page, int x, int y, bool wait)
{
    mcga.currentPage = page;
    const PAGE_STRUCT& p = gPageTable[page];
    uint32_t start = static_cast<uint32_t>(p.begin - vgaWindow()) + gYLookup[y] + x / 4;
    // A row of 320 bytes gives 320 / 8 = 40 for the offset register. x is passed whole because the
    // pixel panning is worked out from it.
    vgaShowStart(start, static_cast<uint8_t>(p.bytesPerRow / 8), x, wait);
}

void mcgaSetMode()
{
    vgaBiosSetMode(0x13);
    // The mode set comes first because it loads its own register state; showing page 0 afterwards
    // also brings currentPage back to 0.
    mcgaSetPage(0, 0, 0, true);
}

int mcgaGetPage()
{
    return mcga.currentPage;
}

void mcgaClear(int page)
{
    // Clears size bytes in one run, so whoever points a page at another frame must set its size
    // along with begin.
    std::memset(gPageTable[page].begin, 0, gPageTable[page].size);
}

void mcgaSetPixel(int page, int x, int y)
{
    *pixelAt(page, x, y) = colorByte();
}

int mcgaGetPixel(int page, int x, int y)
{
    return *pixelAt(page, x, y);
}

void mcgaHLine(int page, int y, int x0, int x1)
{
    // Both ends are drawn: x0 = 3 and x1 = 5 fill 3 bytes. The caller must keep x0 <= x1, because
    // the count is converted to an unsigned size.
    std::memset(pixelAt(page, x0, y), colorByte(), x1 - x0 + 1);
}

void mcgaVLine(int page, int x, int y0, int y1)
{
    uint8_t* p = pixelAt(page, x, y0);
    ptrdiff_t step = gPageTable[page].bytesPerRow;
    uint8_t c = colorByte();
    for (int n = y1 - y0 + 1; n > 0; n--, p += step)
        *p = c;
}

// Bresenham from the upper end down. At an exact tie (the error reaching 0)
// the line steps diagonally. Both ends are drawn; a line whose ends are the
// same pixel draws nothing.
void mcgaLine(int page, int x0, int y0, int x1, int y1)
{
    // After the swap y never decreases, so rowStep can stay positive and only the column step
    // needs a sign.
    if (y0 >= y1) {
        int t = x0;
        x0 = x1;
        x1 = t;
        t = y0;
        y0 = y1;
        y1 = t;
    }
    int dy = y1 - y0;
    int dx = x1 - x0;
    ptrdiff_t columnStep = 1;
    if (x1 < x0) {
        columnStep = -1;
        dx = -dx;
    }
    ptrdiff_t rowStep = gYLookup[1];
    int major, minor;
    ptrdiff_t majorStep, minorStep;
    // The longer axis moves on every step and the shorter one only on diagonal steps. Equal
    // lengths take the else branch, where the error reaches 0 or more each time, so every step is
    // diagonal.
    if (dx < dy) {
        major = dy;
        minor = dx;
        majorStep = rowStep;
        minorStep = columnStep;
    } else {
        major = dx;
        minor = dy;
        majorStep = columnStep;
        minorStep = rowStep;
    }
    if (major == 0)
        return;
    ptrdiff_t diagonalStep = majorStep + minorStep;
    uint8_t* base = gPageTable[page].begin;
    ptrdiff_t offset = gYLookup[y0] + x0;
    uint8_t c = colorByte();
    // For a line from (0, 0) to (4, 2), major is 4, minor 2 and the error starts at -4. It becomes
    // 0 (diagonal, then -8), -4 (straight), 0 (diagonal) and -4 (straight), which draws (0, 0),
    // (1, 1), (2, 1), (3, 2), (4, 2).
    int error = -major;
    for (int n = major; n >= 0; n--) {
        base[offset] = c;
        if (n == 0)
            break;
        error += 2 * minor;
        if (error >= 0) {
            offset += diagonalStep;
            error -= 2 * major;
        } else {
            offset += majorStep;
        }
    }
}

void mcgaFillBox(int page, int x0, int y0, int x1, int y1)
{
    // Unlike the lines, a box leaves out x1 and y1: 0, 0, 2, 2 fills 4 pixels. An empty or
    // reversed box draws nothing.
    if (x0 >= x1 || y0 >= y1)
        return;
    uint8_t c = colorByte();
    size_t width = x1 - x0;
    for (int y = y0; y < y1; y++)
        std::memset(pixelAt(page, x0, y), c, width);
}

// The raster operation is chosen once, outside the pixel loop.
template <typename Op>
void ropRun(uint8_t* p, ptrdiff_t step, int count, uint8_t c, Op op)
{
    for (; count > 0; count--, p += step)
        *p = op(*p, c);
}

void ropLine(uint8_t* p, ptrdiff_t step, int count)
{
    uint8_t c = colorByte();
    switch (gROP) {
    case ROP_AND: ropRun(p, step, count, c, [](uint8_t s, uint8_t v) { return uint8_t(s & v); }); break;
    case ROP_OR: ropRun(p, step, count, c, [](uint8_t s, uint8_t v) { return uint8_t(s | v); }); break;
    case ROP_XOR: ropRun(p, step, count, c, [](uint8_t s, uint8_t v) { return uint8_t(s ^ v); }); break;
    // Any value of gROP other than the three above stores the colour unchanged, as ROP_COPY does.
    default: ropRun(p, step, count, c, [](uint8_t, uint8_t v) { return v; }); break;
    }
}

void mcgaHLineROP(int page, int y, int x0, int x1)
{
    ropLine(pixelAt(page, x0, y), 1, x1 - x0 + 1);
}

void mcgaVLineROP(int page, int x, int y0, int y1)
{
    ropLine(pixelAt(page, x, y0), gPageTable[page].bytesPerRow, y1 - y0 + 1);
}

void mcgaBlitRLE2V(const ZBITMAP* bitmap, int page, int x, int y)
{
    // src runs on through all rows, as the data has no row table; each row has to be decoded up to
    // its end mark to find the next one.
    const uint8_t* src = bitmap->data;
    for (int row = 0; row < bitmap->rows; row++) {
        uint8_t* dest = pixelAt(page, x, y + row);
        for (;;) {
            uint8_t skip = *src++;
            uint8_t count = *src++;
            // Both bytes of a pair are read before this test, so a row's end mark takes two bytes
            // and its skip is ignored. The bytes 2 3 7 7 7 0 0 leave two pixels alone, draw three
            // of colour 7 and end the row.
            if (count == 0)
                break;
            dest += skip;
            std::memcpy(dest, src, count);
            dest += count;
            src += count;
        }
    }
}

void mcgaBlitV2M(int page, int x0, int y0, int x1, int y1, ZBITMAP* bitmap, int bx, int by)
{
    if (x0 >= x1 || y0 >= y1)
        return;
    // bx, by is the top-left target in the bitmap, which must hold one byte per pixel and have
    // room for the whole box.
    uint8_t* dest = bitmap->data + static_cast<ptrdiff_t>(by) * bitmap->stride + bx;
    for (int y = y0; y < y1; y++, dest += bitmap->stride)
        std::memcpy(dest, pixelAt(page, x0, y), x1 - x0);
}

void mcgaBlitM2V(const uint8_t* source, int stride, int width, int height, int page, int x, int y)
{
    // A negative width would turn into a huge memcpy size; a height of 0 or less simply ends the
    // loop at once.
    if (width <= 0)
        return;
    for (int row = 0; row < height; row++, source += stride)
        std::memcpy(pixelAt(page, x, y + row), source, width);
}

void mcgaBlitMT2V(const uint8_t* source, int tcolor, int stride, int width, int height, int page, int x, int y)
{
    uint8_t t = static_cast<uint8_t>(tcolor);
    for (int row = 0; row < height; row++, source += stride) {
        uint8_t* dest = pixelAt(page, x, y + row);
        for (int col = 0; col < width; col++)
            if (source[col] != t)
                dest[col] = source[col];
    }
}

// Bands of 8 rows, one byte per column, bit k being row k of the band; mask
// selects the bit of the first row and walks up one bit per row, moving to the
// next band when it wraps from bit 7 to bit 0.
void mcgaBlitMono(const uint8_t* source, int mask, int stride, int width, int height, int page, int x, int y)
{
    uint8_t bit = static_cast<uint8_t>(mask);
    uint8_t c = colorByte();
    for (int row = 0; row < height; row++) {
        uint8_t* dest = pixelAt(page, x, y + row);
        for (int col = 0; col < width; col++)
            if (source[col] & bit)
                dest[col] = c;
        // A rotation, so mask must have exactly one bit set. Starting at 0x40, the rows read bits
        // 6 and 7 of this band; then the bit wraps to 1 and source moves on by stride to bit 0 of
        // the next.
        bit = static_cast<uint8_t>((bit << 1) | (bit >> 7));
        if (bit == 1)
            source += stride;
    }
}

}  // namespace

// The entries are matched to VGT's members by position alone, so their order must follow the
// struct.
VGT vgtMCGA = {
    mcgaValid,
    "MCGA 320x200 256 Color",
    320,
    200,
    8,
    CHAIN256,
    mcgaInit,
    mcgaSetMode,
    mcgaSetPage,
    mcgaGetPage,
    mcgaClear,
    mcgaSetPixel,
    mcgaGetPixel,
    mcgaHLine,
    mcgaVLine,
    mcgaLine,
    mcgaFillBox,
    mcgaHLineROP,
    mcgaVLineROP,
    mcgaBlitRLE2V,
    mcgaBlitV2M,
    mcgaBlitM2V,
    mcgaBlitMT2V,
    mcgaBlitMono,
};
