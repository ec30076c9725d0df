/*
 * Checks the PCX reader and writer byte by byte: a round trip through both, the writer's run
 * coding, the decoder on hand-coded pixels, and the codes returned for damaged files. pcxFile
 * builds a file in memory, the tests alter bytes of it, and readPcx stores it on disk and runs
 * ReadPCX into a buffer of chosen size. Width and height carry the limits into ReadPCX and the
 * picture's size out, so they have to be set again before a further read.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/pcx.h"
#include "test_files.h"

namespace {

std::string tempPath(const std::string& name)
{
    return testFile(name);
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    if (!bytes.empty())
        std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

std::vector<uint8_t> readFile(const std::string& path)
{
    std::vector<uint8_t> bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return bytes;
    // An int, so that EOF stays distinct from the byte 0xFF, which palettes and full runs put into
    // these files.
    int c;
    while ((c = std::fgetc(f)) != EOF)
        bytes.push_back(static_cast<uint8_t>(c));
    std::fclose(f);
    return bytes;
}

// A PCX file of the given size and coded pixels, with the palette mark and a
// palette whose entry i is (i, 255 - i, i / 2).
std::vector<uint8_t> pcxFile(int xMin, int yMin, int xMax, int yMax, const std::vector<uint8_t>& coded,
                             bool withPalette = true, uint8_t bits = 8)
{
    // Bytes not set below stay 0, among them the plane count at 65 and the bytes per line at 66;
    // the padding test fills those in itself.
    std::vector<uint8_t> f(128, 0);
    f[0] = 0x0A;
    f[1] = 5;
    f[2] = 1;
    f[3] = bits;
    auto put16 = [&](int at, int v) {
        f[at] = static_cast<uint8_t>(v & 0xFF);
        f[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
    };
    // The ends are inclusive: 0 to 3 by 0 to 1 is a 4 x 2 picture.
    put16(4, xMin);
    put16(6, yMin);
    put16(8, xMax);
    put16(10, yMax);
    // Room first: growing inside insert() trips a false -Warray-bounds in g++ 12.
    f.reserve(f.size() + coded.size() + 769);
    f.insert(f.end(), coded.begin(), coded.end());
    if (withPalette) {
        f.push_back(0x0C);
        for (int i = 0; i < 256; i++) {
            f.push_back(static_cast<uint8_t>(i));
            f.push_back(static_cast<uint8_t>(255 - i));
            f.push_back(static_cast<uint8_t>(i / 2));
        }
    }
    return f;
}

struct ReadResult {
    int code;
    int width, height;
    std::vector<uint8_t> pixels;
};

// The limits go in through the result's width and height, which still hold them if ReadPCX fails
// before it stores the size. The pixel pointer is never null here, so the buffer has to hold the
// whole picture.
ReadResult readPcx(const std::vector<uint8_t>& file, int limitW = 0, int limitH = 0, size_t buffer = 0)
{
    std::string path = tempPath("read.pcx");
    writeFile(path, file);
    ReadResult r;
    r.width = limitW;
    r.height = limitH;
    r.pixels.assign(buffer ? buffer : 64, 0xAA);
    unsigned char* pixels = r.pixels.data();
    r.code = ReadPCX(path.c_str(), nullptr, &r.width, &r.height, &pixels);
    return r;
}

TEST(PcxTest, WrittenPicturesReadBackWithPaletteAndLimits)
{
    const int w = 320, h = 200;
    std::vector<uint8_t> pixels(w * h);
    // Runs of 7 do not divide 320, so they straddle row ends. Values wrap at 256: pixel 301 is 43
    // * 13 + 197 = 756, stored as 244, which is above 0xC0 and so cannot be written as a plain
    // byte.
    for (int i = 0; i < w * h; i++)
        pixels[i] = static_cast<uint8_t>((i / 7) * 13 + (i % 320 > 300 ? 0xC5 : 0));
    RGB palette[256];
    for (int i = 0; i < 256; i++)
        palette[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i ^ 0x55), 200};
    std::string path = tempPath("round.pcx");
    ASSERT_EQ(WritePCX(path.c_str(), palette, w, h, pixels.data()), PCX_OK);

    // Size and palette only: the pixel pointer stays untouched.
    RGB readPalette[256] = {};
    int width = 320, height = 200;
    ASSERT_EQ(ReadPCX(path.c_str(), readPalette, &width, &height, nullptr), PCX_OK);
    EXPECT_EQ(width, w);
    EXPECT_EQ(height, h);
    EXPECT_EQ(std::memcmp(readPalette, palette, sizeof(palette)), 0);

    // A null pointer makes ReadPCX allocate the picture, to be released with free; a pointer
    // already set, as further down, is filled in place.
    unsigned char* allocated = nullptr;
    width = height = 0;
    ASSERT_EQ(ReadPCX(path.c_str(), nullptr, &width, &height, &allocated), PCX_OK);
    ASSERT_NE(allocated, nullptr);
    EXPECT_EQ(std::memcmp(allocated, pixels.data(), pixels.size()), 0);
    std::free(allocated);

    std::vector<uint8_t> into(w * h);
    unsigned char* buffer = into.data();
    width = 320;
    height = 200;
    ASSERT_EQ(ReadPCX(path.c_str(), nullptr, &width, &height, &buffer), PCX_OK);
    EXPECT_EQ(into, pixels);

    // One pixel too few in either direction refuses the picture, while limits equal to its size
    // were accepted above.
    width = 319;
    height = 200;
    EXPECT_EQ(ReadPCX(path.c_str(), nullptr, &width, &height, nullptr), PCX_TOO_LARGE);
    EXPECT_EQ(width, 319);  // unchanged after 7
    width = 320;
    height = 199;
    EXPECT_EQ(ReadPCX(path.c_str(), nullptr, &width, &height, nullptr), PCX_TOO_LARGE);
}

TEST(PcxTest, WriterCodesRunsWithinRows)
{
    struct Case {
        std::vector<uint8_t> row;
        std::vector<uint8_t> coded;
    };
    // A byte of 0xC0 plus a count of up to 63 repeats the byte after it. 100 nines become 0xFF
    // (63) and 0xE5 (37 more). A lone value from 0xC0 up needs a run of one, or it would be read
    // as a count; 17 stands for itself.
    const Case cases[] = {
        {std::vector<uint8_t>(100, 9), {0xFF, 9, 0xE5, 9}},
        {{0xC8}, {0xC1, 0xC8}},
        {{17}, {17}},
        {{1, 2, 2, 0xC0}, {1, 0xC2, 2, 0xC1, 0xC0}},
    };
    RGB palette[256] = {};
    for (const Case& c : cases) {
        std::string path = tempPath("row.pcx");
        int width = static_cast<int>(c.row.size());
        // Equal rows expose a run carried over the row end: two rows of {17} must give 17, 17 and
        // not 0xC2, 17.
        std::vector<uint8_t> twoRows = c.row;
        twoRows.insert(twoRows.end(), c.row.begin(), c.row.end());
        ASSERT_EQ(WritePCX(path.c_str(), palette, width, 2, twoRows.data()), PCX_OK);
        std::vector<uint8_t> file = readFile(path);
        std::vector<uint8_t> expect = c.coded;
        expect.insert(expect.end(), c.coded.begin(), c.coded.end());  // each row on its own
        ASSERT_EQ(file.size(), 128 + expect.size() + 769);
        EXPECT_EQ(std::vector<uint8_t>(file.begin() + 128, file.end() - 769), expect);
        EXPECT_EQ(file[file.size() - 769], 0x0C);
        EXPECT_EQ(file[0], 0x0A);
        // The header holds the last column rather than the width, and the bytes per line equal the
        // width even when it is odd: the writer does not pad.
        EXPECT_EQ(file[8] | (file[9] << 8), width - 1);
        EXPECT_EQ(file[66] | (file[67] << 8), width);
        EXPECT_EQ(file[70] | (file[71] << 8), 320);
    }
}

TEST(PcxTest, DecoderHandlesRunsAndRejectsMismatches)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> coded;
        int code;
        std::vector<uint8_t> pixels;  // the first pixels expected (4 x 2 picture)
    };
    // The data must yield exactly 8 pixels. An empty run still consumes its value byte, so 0xC0, 1
    // adds nothing. In "run without its value" the next byte in the file is the palette mark;
    // taking it as the value would complete the eighth pixel, so decoding must stop before the
    // mark.
    const Case cases[] = {
        {"run of five sevens", {0xC5, 7, 1, 2, 3}, PCX_OK, {7, 7, 7, 7, 7, 1, 2, 3}},
        {"run across the row end", {9, 0xC6, 4, 5}, PCX_OK, {9, 4, 4, 4, 4, 4, 4, 5}},
        {"empty run", {0xC0, 1, 0xC8, 2}, PCX_OK, {2, 2, 2, 2, 2, 2, 2, 2}},
        {"run past the last pixel", {0xC9, 3}, PCX_BAD_DATA, {}},
        {"one byte too many", {0xC8, 3, 0}, PCX_BAD_DATA, {}},
        {"data ends early", {0xC7, 3}, PCX_BAD_DATA, {}},
        {"run without its value", {1, 2, 3, 4, 5, 6, 7, 0xC1}, PCX_BAD_DATA, {}},
        {"no data", {}, PCX_BAD_DATA, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReadResult r = readPcx(pcxFile(0, 0, 3, 1, c.coded), 0, 0, 8);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.width, 4);  // set from the header on
        EXPECT_EQ(r.height, 2);
        if (!c.pixels.empty()) {
            EXPECT_EQ(std::vector<uint8_t>(r.pixels.begin(), r.pixels.begin() + 8), c.pixels);
        }
    }
}

// Rows padded to bytesPerLine (one plane): the pad pixels are not part of the
// picture, runs may still cross them; a file without padding reads as before.
TEST(PcxTest, PaddedRowsDropThePadPixels)
{
    struct Case {
        const char* what;
        int bytesPerLine, planes;
        std::vector<uint8_t> coded;
        int code;
        std::vector<uint8_t> pixels;  // 3 x 2 picture
    };
    // The count of coded pixels decides the layout: 6 is the bare picture whatever the field says,
    // 8 is two rows of 4 if the field says four and there is one plane, and 7 fits neither. In
    // "run over the pad", 0xC5, 7 covers the first row, its pad and the first pixel of the second
    // row.
    const Case cases[] = {
        {"padded to four", 4, 1, {1, 2, 3, 0x11, 4, 0xC2, 5, 0xC1, 0}, PCX_OK, {1, 2, 3, 4, 5, 5}},
        {"run over the pad", 4, 1, {0xC5, 7, 8, 9, 0xC1, 0xC1}, PCX_OK, {7, 7, 7, 7, 8, 9}},
        {"unpadded, field says four", 4, 1, {1, 2, 3, 4, 5, 6}, PCX_OK, {1, 2, 3, 4, 5, 6}},
        {"padded, field says three", 3, 1, {1, 2, 3, 0, 4, 5, 6, 0}, PCX_BAD_DATA, {}},
        {"padded, three planes", 4, 3, {1, 2, 3, 0, 4, 5, 6, 0}, PCX_BAD_DATA, {}},
        {"padded, one pixel short", 4, 1, {1, 2, 3, 0, 4, 5, 6}, PCX_BAD_DATA, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> file = pcxFile(0, 0, 2, 1, c.coded);
        file[65] = static_cast<uint8_t>(c.planes);
        file[66] = static_cast<uint8_t>(c.bytesPerLine);
        ReadResult r = readPcx(file, 0, 0, 6);
        EXPECT_EQ(r.code, c.code);
        if (!c.pixels.empty()) {
            EXPECT_EQ(std::vector<uint8_t>(r.pixels.begin(), r.pixels.begin() + 6), c.pixels);
        }
    }
}

TEST(PcxTest, DamagedHeadersGiveTheirCodes)
{
    const std::vector<uint8_t> pixels = {0xC8, 1};
    std::vector<uint8_t> wrongMark = pcxFile(0, 0, 3, 1, pixels);
    wrongMark[0] = 0x0B;
    std::vector<uint8_t> noMark = pcxFile(0, 0, 3, 1, pixels);
    noMark[128 + pixels.size()] = 0x0D;
    std::vector<uint8_t> shortHeader = pcxFile(0, 0, 3, 1, pixels);
    shortHeader.resize(127);
    // Without coded pixels the file has 128 + 769 = 897 bytes; one byte less puts the palette
    // mark's place at 896 - 769 = 127, the header's last byte.
    std::vector<uint8_t> overlap = pcxFile(0, 0, 3, 1, {});
    overlap.erase(overlap.begin() + 100);  // 895 bytes: the palette would start inside the header
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        int code;
        bool sizeSet;
    };
    // sizeSet marks the failures found after the size was stored, which are those of the palette.
    // The 701 columns are reported as too large although the data codes just 8 pixels, so the
    // limits are checked before decoding.
    const Case cases[] = {
        {"empty file", {}, PCX_NOT_PCX, false},
        {"short header", shortHeader, PCX_NOT_PCX, false},
        {"wrong first byte", wrongMark, PCX_NOT_PCX, false},
        {"four bits", pcxFile(0, 0, 3, 1, pixels, true, 4), PCX_NOT_8BIT, false},
        {"ends reversed", pcxFile(5, 0, 3, 1, pixels), PCX_NOT_PCX, false},
        {"too large", pcxFile(0, 0, 700, 1, pixels), PCX_TOO_LARGE, false},
        {"no palette", pcxFile(0, 0, 3, 1, pixels, false), PCX_NO_PALETTE, true},
        {"palette mark wrong", noMark, PCX_NO_PALETTE, true},
        {"header and palette overlap", overlap, PCX_NO_PALETTE, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReadResult r = readPcx(c.file, 640, 480, 8);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.width, c.sizeSet ? 4 : 640);
        EXPECT_EQ(r.height, c.sizeSet ? 2 : 480);
    }
    int width = 0, height = 0;
    EXPECT_EQ(ReadPCX(tempPath("missing.pcx").c_str(), nullptr, &width, &height, nullptr), PCX_CANT_OPEN);
    RGB palette[256];
    EXPECT_EQ(WritePCX("/nonexistent-folder/x.pcx", palette, 1, 1, pixels.data()), PCX_CANT_OPEN);
}

TEST(PcxTest, NameIsFoundWhateverItsCase)
{
    // Created in lower case and opened in upper case: where file names are case-sensitive, ReadPCX
    // has to find the match itself.
    std::string path = tempPath("lower.pcx");
    writeFile(path, pcxFile(0, 0, 0, 0, {5}));
    std::string upper = testFile("LOWER.PCX");
    int width = 0, height = 0;
    EXPECT_EQ(ReadPCX(upper.c_str(), nullptr, &width, &height, nullptr), PCX_OK);
    EXPECT_EQ(width, 1);
}

}  // namespace
