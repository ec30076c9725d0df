// PCX reading and writing.
#include "gfx/pcx.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "platform/platform.h"
#include "services/debug.h"
#include "services/file.h"

namespace {

constexpr int kHeaderSize = 128;
constexpr long kPaletteTail = 769;  // the 0Ch mark and 768 palette bytes

struct PcxHeader {
    uint8_t manufacturer;
    uint8_t version;
    uint8_t encoding;
    uint8_t bitsPerPixel;
    int16_t xMin, yMin, xMax, yMax;
    int16_t hRes, vRes;
    uint8_t egaPalette[48];
    uint8_t reserved;
    uint8_t planes;
    int16_t bytesPerLine;
    int16_t paletteInfo;
    int16_t screenWidth, screenHeight;
    uint8_t filler[54];
};
static_assert(sizeof(PcxHeader) == kHeaderSize);
static_assert(offsetof(PcxHeader, xMin) == 4);
static_assert(offsetof(PcxHeader, hRes) == 12);
static_assert(offsetof(PcxHeader, egaPalette) == 16);
static_assert(offsetof(PcxHeader, planes) == 65);
static_assert(offsetof(PcxHeader, bytesPerLine) == 66);
static_assert(offsetof(PcxHeader, screenWidth) == 70);
static_assert(offsetof(PcxHeader, filler) == 74);

// Closes the file on every way out.
struct FileCloser {
    FILE* file;
    ~FileCloser()
    {
        if (file)
            std::fclose(file);
    }
};

// Decodes coded bytes as height rows of stride pixels, of which the first
// width of each row are the picture; false when the bytes do not give exactly
// that many pixels. Runs may go on from one row into the next.
bool decode(const unsigned char* coded, size_t codedSize, unsigned char* out, size_t width, size_t height,
            size_t stride)
{
    const size_t count = stride * height;
    size_t in = 0, done = 0, col = 0;
    unsigned char* row = out;
    while (done < count) {
        if (in >= codedSize)
            return false;
        unsigned char value = coded[in++];
        size_t run = 1;
        if (value >= 0xC0) {
            if (in >= codedSize)
                return false;
            run = value & 0x3F;
            value = coded[in++];
            if (run > count - done)
                return false;
        }
        done += run;
        while (run > 0) {
            size_t n = std::min(run, stride - col);
            if (col < width)
                std::memset(row + col, value, std::min(n, width - col));
            run -= n;
            col += n;
            if (col == stride) {
                col = 0;
                row += width;
            }
        }
    }
    return in == codedSize;
}

}  // namespace

int ReadPCX(const char* name, RGB* palette, int* width, int* height, unsigned char** pixels)
{
    std::string path = platResolveName(name);
    // Only a regular file: a named pipe or a device would hold the program
    // in open() or feed it without end.
    FileInput input = FileOpenInput(path.c_str(), INT64_MAX);
    FileCloser f{input.ok() ? fdopen(input.handle, "rb") : nullptr};
    if (!f.file) {
        if (input.ok())
            ::close(input.handle);
        return PCX_CANT_OPEN;
    }

    PcxHeader header;
    if (std::fread(&header, 1, sizeof(header), f.file) != sizeof(header) || header.manufacturer != 0x0A)
        return PCX_NOT_PCX;
    if (header.bitsPerPixel != 8)
        return PCX_NOT_8BIT;

    int picWidth = header.xMax - header.xMin + 1;
    int picHeight = header.yMax - header.yMin + 1;
    // Ends given the wrong way round leave no picture at all.
    if (picWidth <= 0 || picHeight <= 0)
        return PCX_NOT_PCX;
    if ((*width > 0 && picWidth > *width) || (*height > 0 && picHeight > *height))
        return PCX_TOO_LARGE;
    *width = picWidth;
    *height = picHeight;

    if (std::fseek(f.file, 0, SEEK_END) != 0)
        return PCX_NO_PALETTE;
    long fileSize = std::ftell(f.file);
    long paletteAt = fileSize - kPaletteTail;
    if (fileSize < 0 || paletteAt < kHeaderSize || std::fseek(f.file, paletteAt, SEEK_SET) != 0 ||
        std::fgetc(f.file) != 0x0C)
        return PCX_NO_PALETTE;
    if (palette && std::fread(palette, 1, 768, f.file) != 768)
        return PCX_NO_PALETTE;
    if (!pixels)
        return PCX_OK;

    // Each pixel takes at most two coded bytes: what lies beyond that (a
    // file padded out to any length) is never needed, and not read.
    size_t stride = std::max<size_t>(size_t(picWidth), header.bytesPerLine > 0 ? size_t(header.bytesPerLine) : 0);
    size_t codedSize = std::min(static_cast<size_t>(paletteAt - kHeaderSize), 2 * stride * size_t(picHeight));
    TBuffer coded(codedSize);
    if (coded.empty())
        return PCX_NO_MEMORY;
    size_t count = size_t(picWidth) * size_t(picHeight);
    if (!*pixels) {
        *pixels = static_cast<unsigned char*>(std::malloc(count));
        if (!*pixels)
            return PCX_NO_MEMORY;
    }
    if (std::fseek(f.file, kHeaderSize, SEEK_SET) != 0 || std::fread(coded.get(), 1, codedSize, f.file) != codedSize)
        return PCX_BAD_DATA;
    std::fclose(f.file);
    f.file = nullptr;
    // The pixels are one sequence of rows of the picture's width. Writers that
    // pad each row to bytesPerLine (odd widths to an even length, as the format
    // asks) store that many pixels per row instead; the pad pixels are dropped.
    // The two readings give different pixel counts, so at most one fits.
    if (decode(coded.get(), codedSize, *pixels, picWidth, picHeight, picWidth))
        return PCX_OK;
    if (header.planes == 1 && header.bytesPerLine > picWidth &&
        decode(coded.get(), codedSize, *pixels, picWidth, picHeight, header.bytesPerLine))
        return PCX_OK;
    return PCX_BAD_DATA;
}

int WritePCX(const char* name, const RGB* palette, int width, int height, const unsigned char* pixels)
{
    dassert(width > 0 && width <= 32767 && height > 0 && height <= 32767);
    FileCloser f{std::fopen(name, "wb")};
    if (!f.file)
        return PCX_CANT_OPEN;

    PcxHeader header;
    std::memset(&header, 0, sizeof(header));
    header.manufacturer = 0x0A;
    header.version = 5;
    header.encoding = 1;
    header.bitsPerPixel = 8;
    header.xMax = static_cast<int16_t>(width - 1);
    header.yMax = static_cast<int16_t>(height - 1);
    header.hRes = 300;
    header.vRes = 300;
    header.planes = 1;
    header.bytesPerLine = static_cast<int16_t>(width);
    header.screenWidth = 320;
    header.screenHeight = 200;
    std::fwrite(&header, 1, sizeof(header), f.file);

    TBuffer row(size_t(width) * 2);
    if (row.empty())
        return PCX_NO_MEMORY;
    for (int y = 0; y < height; y++) {
        const unsigned char* src = pixels + size_t(y) * width;
        unsigned char* out = row.get();
        size_t n = 0;
        for (int x = 0; x < width;) {
            unsigned char value = src[x];
            int run = 1;
            while (run < 63 && x + run < width && src[x + run] == value)
                run++;
            if (run > 1 || value >= 0xC0) {
                out[n++] = static_cast<unsigned char>(0xC0 + run);
                out[n++] = value;
            } else {
                out[n++] = value;
            }
            x += run;
        }
        std::fwrite(out, 1, n, f.file);
    }
    std::fputc(0x0C, f.file);
    std::fwrite(palette, 1, 768, f.file);
    // A write that failed (a full disk) must not pass for a written picture.
    bool written = !std::ferror(f.file);
    written = std::fclose(f.file) == 0 && written;
    f.file = nullptr;
    return written ? PCX_OK : PCX_CANT_OPEN;
}
