/*
 * Builds bitmap and font files in memory for the ZBITMAP and ZFONT layouts. Both start from a
 * zeroed header whose fields are patched in place by offset, with pixel data following it.
 * zbmBuild does this in one call, whereas ZfnBuilder gathers glyphs in a separate data vector and
 * joins it to the header in bytes(). zfnFromCharset drives that builder for an 8 x 8 character
 * set.
 */
#include "gfxwriter/gfxwriter.h"

#include <cstring>
#include <stdexcept>

namespace {

// Overwrites two existing bytes, low byte first, so out must already reach past at + 1. Higher
// bits are dropped.
void put16(std::vector<uint8_t>& out, size_t at, int value)
{
    out[at] = static_cast<uint8_t>(value & 0xFF);
    out[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

}  // namespace

std::vector<uint8_t> zbmBuild(uint8_t model, uint8_t tcolor, int cols, int rows, const std::vector<uint8_t>& pixels,
                              int stride, uint8_t padByte)
{
    if (pixels.size() != size_t(cols) * rows)
        throw std::invalid_argument("zbmBuild: pixel count");
    // A stride below cols would make the padding count stride - cols negative.
    if (stride < cols)
        stride = cols;
    std::vector<uint8_t> out(kZBitmapHeader, 0);
    out[offsetof(ZBITMAP, bitModel)] = model;
    out[offsetof(ZBITMAP, tcolor)] = tcolor;
    put16(out, offsetof(ZBITMAP, cols), cols);
    put16(out, offsetof(ZBITMAP, rows), rows);
    put16(out, offsetof(ZBITMAP, stride), stride);
    for (int y = 0; y < rows; y++) {
        const uint8_t* row = pixels.data() + size_t(y) * cols;
        // Raw rows are padded to the stride. RLE rows have no padding and ignore padByte, although
        // the header still records the stride.
        if (model != BM_RLE) {
            out.insert(out.end(), row, row + cols);
            out.insert(out.end(), stride - cols, padByte);
            continue;
        }
        int x = 0;
        // Writes skip, count and count pixels per run. With tcolor 0, the row 0 8 9 0 0 5 becomes
        // 1 2 8 9 2 1 5, then 0 0. An opaque run over 255 continues in a new pair with skip 0.
        while (x < cols) {
            int skip = 0;
            while (x < cols && row[x] == tcolor && skip < 255) {
                skip++;
                x++;
            }
            int count = 0;
            while (x + count < cols && row[x + count] != tcolor && count < 255)
                count++;
            if (count == 0) {
                // Transparent pixels at the end of a row need no pair, as the end mark covers
                // them.
                if (x >= cols)
                    break;
                // A count of 0 would read as the end of the row. For 300 transparent pixels and
                // one opaque, the pairs are skip 255 with one transparent pixel, then skip 44 with
                // the opaque one.
                count = 1;  // a gap wider than 255: carry one transparent pixel over
            }
            out.push_back(static_cast<uint8_t>(skip));
            out.push_back(static_cast<uint8_t>(count));
            out.insert(out.end(), row + x, row + x + count);
            x += count;
        }
        out.push_back(0);
        out.push_back(0);
    }
    return out;
}

// Glyph records start as zeros, so a code that never gets a glyph keeps an all-zero record. The
// signature is copied without its terminator.
ZfnBuilder::ZfnBuilder(uint16_t type, uint8_t baseline, uint8_t height, int8_t charSpace, uint8_t tcolor)
    : header(kZFontHeader, 0)
{
    std::memcpy(header.data(), "ZFONT", 5);
    put16(header, offsetof(ZFONT, type), type);
    header[offsetof(ZFONT, baseline)] = baseline;
    header[offsetof(ZFONT, tcolor)] = tcolor;
    header[offsetof(ZFONT, charSpace)] = static_cast<uint8_t>(charSpace);
    header[offsetof(ZFONT, height)] = height;
}

// The offset counts from the start of the glyph data, not of the file. The sizes are cut to one
// byte each.
void ZfnBuilder::record(uint8_t code, uint32_t offset, int cols, int rows, int advance, int yOffset)
{
    size_t at = offsetof(ZFONT, glyphs) + size_t(code) * sizeof(ZGLYPH);
    for (int i = 0; i < 4; i++)
        header[at + i] = static_cast<uint8_t>(offset >> (8 * i));
    header[at + 4] = static_cast<uint8_t>(cols);
    header[at + 5] = static_cast<uint8_t>(rows);
    header[at + 6] = static_cast<uint8_t>(advance);
    header[at + 7] = static_cast<uint8_t>(static_cast<int8_t>(yOffset));
}

void ZfnBuilder::glyph(uint8_t code, int cols, int rows, int advance, int yOffset, const std::vector<uint8_t>& pixels)
{
    if (pixels.size() != size_t(cols) * rows)
        throw std::invalid_argument("ZfnBuilder::glyph: pixel count");
    // Must run before the pixels are appended, while data.size() is still this glyph's start.
    // Adding a code twice redirects its record and leaves the older pixels in place.
    record(code, static_cast<uint32_t>(data.size()), cols, rows, advance, yOffset);
    uint16_t type = static_cast<uint16_t>(header[offsetof(ZFONT, type)] | (header[offsetof(ZFONT, type) + 1] << 8));
    if (type == FONT_COLOR) {
        data.insert(data.end(), pixels.begin(), pixels.end());
        return;
    }
    // Bands of 8 rows, one byte per column, bit k the band's row k.
    for (int band = 0; band < (rows + 7) / 8; band++)
        for (int x = 0; x < cols; x++) {
            uint8_t bits = 0;
            // The second condition stops a partial last band from reading past the pixels. Ten
            // rows make two bands, the second with bits 0 and 1 in use.
            for (int k = 0; k < 8 && band * 8 + k < rows; k++)
                if (pixels[size_t(band * 8 + k) * cols + x])
                    bits |= static_cast<uint8_t>(1 << k);
            data.push_back(bits);
        }
}

// Returns a copy, so more glyphs can be added afterwards.
std::vector<uint8_t> ZfnBuilder::bytes() const
{
    std::vector<uint8_t> out = header;
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// charset holds eight bytes per character, one per row, with bit 7 leftmost: 0x80 lights column 0.
// Glyph codes are one byte, so characters past 256 are ignored.
std::vector<uint8_t> zfnFromCharset(const uint8_t* charset, int chars, int advance, uint8_t baseline, uint8_t height,
                                    int8_t charSpace)
{
    ZfnBuilder font(FONT_MONO, baseline, height, charSpace);
    for (int c = 0; c < chars && c < 256; c++) {
        std::vector<uint8_t> pixels(64);
        for (int r = 0; r < 8; r++)
            for (int k = 0; k < 8; k++)
                pixels[r * 8 + k] = (charset[c * 8 + r] >> (7 - k)) & 1;
        // The negative baseline becomes the glyph's yOffset: baseline 7 gives -7.
        font.glyph(static_cast<uint8_t>(c), 8, 8, advance, -static_cast<int>(baseline), pixels);
    }
    return font.bytes();
}
