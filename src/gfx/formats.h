// The picture and font formats of the GUI resources ("ZBM" and "ZFN"), used
// in memory exactly as loaded, and the rectangle type of the drawing library.
#pragma once

#include <cstddef>
#include <cstdint>

// right and bottom are exclusive.
struct Rect {
    int32_t left, top, right, bottom;
};

enum : uint8_t {
    BM_RAW = 0,   // one byte per pixel
    BM_TRAW = 1,  // one byte per pixel, pixels equal to tcolor are transparent
    BM_RLE = 2,   // rows of (skip, count, count pixel bytes) pairs, count 0 ends a row
};

struct ZBITMAP {
    uint8_t bitModel;
    uint8_t tcolor;
    uint16_t cols;
    uint16_t rows;
    uint16_t stride;
    uint16_t xOrg;  // not used: pictures are placed by their top-left corner
    uint16_t yOrg;
    uint8_t data[];
};
static_assert(sizeof(ZBITMAP) == 12);
static_assert(offsetof(ZBITMAP, cols) == 2);
static_assert(offsetof(ZBITMAP, stride) == 6);
static_assert(offsetof(ZBITMAP, yOrg) == 10);
static_assert(offsetof(ZBITMAP, data) == 12);

struct ZGLYPH {
    uint32_t offset;  // from the start of the glyph data (byte 2080 of the font)
    uint8_t cols;     // width; also the bytes of one row (type 1) or one band (type 0)
    uint8_t rows;
    uint8_t advance;
    int8_t yOffset;  // top row relative to the baseline-adjusted y
};
static_assert(sizeof(ZGLYPH) == 8);

enum : uint16_t {
    FONT_MONO = 0,   // one bit per pixel, bands of 8 rows, bit 0 the band's top row
    FONT_COLOR = 1,  // one byte per pixel, tcolor transparent
};

struct ZFONT {
    uint8_t unused0[6];
    uint16_t type;
    uint8_t unused8[7];
    uint8_t baseline;
    uint8_t tcolor;
    int8_t charSpace;
    uint8_t unused18;
    uint8_t height;
    uint8_t unused20[12];
    ZGLYPH glyphs[256];
    uint8_t data[];
};
static_assert(offsetof(ZFONT, type) == 6);
static_assert(offsetof(ZFONT, baseline) == 15);
static_assert(offsetof(ZFONT, tcolor) == 16);
static_assert(offsetof(ZFONT, charSpace) == 17);
static_assert(offsetof(ZFONT, height) == 19);
static_assert(offsetof(ZFONT, glyphs) == 32);
static_assert(offsetof(ZFONT, data) == 2080);
static_assert(sizeof(ZFONT) == 2080);

constexpr int32_t kZBitmapHeader = 12;
constexpr int32_t kZFontHeader = 2080;
