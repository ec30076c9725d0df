// The font format of the GUI resources ("ZFN"), used in memory exactly as
// loaded, and the rectangle type of the drawing library. The picture format
// ("ZBM") belongs to the video drivers, which draw it: video/zbitmap.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "video/zbitmap.h"

// right and bottom are exclusive.
struct Rect {
    int32_t left, top, right, bottom;
};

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

constexpr int32_t kZFontHeader = 2080;
