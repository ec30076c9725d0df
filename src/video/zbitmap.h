// The picture format of the GUI resources ("ZBM"), used in memory exactly as
// loaded. The video drivers draw it (their BlitRLE2V and BlitV2M operations);
// the drawing library (gfx/formats.h) builds on it.
#pragma once

#include <cstddef>
#include <cstdint>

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

constexpr int32_t kZBitmapHeader = 12;
