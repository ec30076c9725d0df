// Builders of the GUI's picture ("ZBM") and font ("ZFN") resources as bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "gfx/formats.h"

// A picture of cols x rows pixels given row-major. BM_RAW and BM_TRAW store
// the rows with stride cols (or the stride given, padded with padByte); BM_RLE
// codes every run of pixels other than tcolor as (skip, count, pixels), each
// row ended by (0, 0).
std::vector<uint8_t> zbmBuild(uint8_t model, uint8_t tcolor, int cols, int rows, const std::vector<uint8_t>& pixels,
                              int stride = 0, uint8_t padByte = 0);

class ZfnBuilder {
public:
    // type FONT_MONO or FONT_COLOR.
    ZfnBuilder(uint16_t type, uint8_t baseline, uint8_t height, int8_t charSpace, uint8_t tcolor = 0);
    // A glyph of cols x rows pixels given row-major; for FONT_MONO a non-zero
    // pixel is set. The picture is appended to the glyph data.
    void glyph(uint8_t code, int cols, int rows, int advance, int yOffset, const std::vector<uint8_t>& pixels);
    // A glyph record with a raw offset and no picture (for damaged fonts).
    void record(uint8_t code, uint32_t offset, int cols, int rows, int advance, int yOffset);
    std::vector<uint8_t> bytes() const;

private:
    std::vector<uint8_t> header;
    std::vector<uint8_t> data;
};

// A FONT_MONO font from an 8 x 8 character set (8 bytes per character, bit 7
// leftmost): each of the chars codes becomes an 8 x 8 glyph that advances by
// advance, its top row `baseline` rows above the baseline.
std::vector<uint8_t> zfnFromCharset(const uint8_t* charset, int chars, int advance, uint8_t baseline, uint8_t height,
                                    int8_t charSpace);
