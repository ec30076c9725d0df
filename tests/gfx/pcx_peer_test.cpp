// PCX pictures exchanged with ImageMagick: pictures it writes read back with
// their size, pixels and palette, and it reads ours back to the same pixels.
// ImageMagick runs from a fixed argument vector (no shell). The tests skip
// when its "convert" is not installed.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "gfx/pcx.h"
#include "test_files.h"

extern char** environ;

namespace {

std::string tempPath(const std::string& name)
{
    return testFile(name);
}

bool onPath(const char* program)
{
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

// Runs "convert" with the given arguments; true when it exits with status 0.
bool convert(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>("convert"));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, "convert", nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::vector<uint8_t> readFile(const std::string& path)
{
    std::vector<uint8_t> bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return bytes;
    uint8_t chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof(chunk), f)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(f);
    return bytes;
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// A picture in true colour: width, height and 3 bytes per pixel, row-major.
struct TrueColour {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

bool operator==(const TrueColour& a, const TrueColour& b)
{
    return a.width == b.width && a.height == b.height && a.rgb == b.rgb;
}

std::ostream& operator<<(std::ostream& os, const TrueColour& p)
{
    return os << p.width << "x" << p.height << " (" << p.rgb.size() << " bytes)";
}

std::vector<uint8_t> ppmImage(const TrueColour& p)
{
    std::string head = "P6\n" + std::to_string(p.width) + " " + std::to_string(p.height) + "\n255\n";
    std::vector<uint8_t> bytes(head.begin(), head.end());
    bytes.insert(bytes.end(), p.rgb.begin(), p.rgb.end());
    return bytes;
}

// Reads a binary PPM of maximum value 255 as "convert ... ppm:" writes it.
bool parsePpm(const std::vector<uint8_t>& bytes, TrueColour* out)
{
    size_t at = 0;
    auto token = [&]() {
        std::string t;
        while (at < bytes.size()) {
            char c = (char)bytes[at];
            if (c == '#') {
                while (at < bytes.size() && bytes[at] != '\n')
                    at++;
            } else if (std::isspace((unsigned char)c)) {
                if (!t.empty())
                    break;
                at++;
            } else {
                t += c;
                at++;
            }
        }
        return t;
    };
    if (token() != "P6")
        return false;
    out->width = std::atoi(token().c_str());
    out->height = std::atoi(token().c_str());
    if (token() != "255" || out->width <= 0 || out->height <= 0)
        return false;
    at++;  // the one white-space byte before the samples
    size_t size = size_t(out->width) * out->height * 3;
    if (bytes.size() < at + size)
        return false;
    out->rgb.assign(bytes.begin() + at, bytes.begin() + at + size);
    return true;
}

// ImageMagick's own reading of a picture file.
TrueColour magickView(const std::string& picture)
{
    TrueColour view;
    std::string dump = picture + ".ppm";
    std::remove(dump.c_str());
    EXPECT_TRUE(convert({picture, "-depth", "8", "ppm:" + dump})) << picture;
    EXPECT_TRUE(parsePpm(readFile(dump), &view)) << dump;
    return view;
}

// An indexed picture and its palette.
struct Indexed {
    const char* what;
    int width, height;
    std::vector<uint8_t> pixels;
    RGB palette[256];
};

TrueColour throughPalette(int width, int height, const uint8_t* pixels, const RGB* palette)
{
    TrueColour p;
    p.width = width;
    p.height = height;
    for (int i = 0; i < width * height; i++) {
        const RGB& c = palette[pixels[i]];
        p.rgb.insert(p.rgb.end(), {c.r, c.g, c.b});
    }
    return p;
}

// A palette of 256 different colours, none of them grey (so ImageMagick keeps
// a colour-mapped picture rather than choosing a grey one).
void distinctPalette(RGB* palette, int seed)
{
    for (int i = 0; i < 256; i++)
        palette[i] = {(uint8_t)i, (uint8_t)((i * 37 + seed) & 0xFF), (uint8_t)(255 - i)};
    for (int i = 0; i < 256; i++)
        if (palette[i].r == palette[i].g && palette[i].g == palette[i].b)
            palette[i].g ^= 0x40;
}

std::vector<Indexed> pictures()
{
    std::vector<Indexed> out;
    auto add = [&](const char* what, int w, int h, auto pixel) {
        Indexed p;
        p.what = what;
        p.width = w;
        p.height = h;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                p.pixels.push_back((uint8_t)pixel(x, y));
        distinctPalette(p.palette, (int)out.size() * 11);
        out.push_back(std::move(p));
    };
    // Runs of 7 and values above C0h, rows of odd length.
    add("319 wide", 319, 5, [](int x, int y) { return (x / 7 * 5 + y * 40) % 256; });
    add("one pixel", 1, 1, [](int, int) { return 0xC7; });
    add("one column", 1, 9, [](int, int y) { return y * 30; });
    add("odd width, short rows", 3, 4, [](int x, int y) { return x == 1 ? 0xD0 : y; });
    // Each row one colour and longer than a run can be, so runs end at 63.
    add("long runs, equal rows", 130, 3, [](int, int) { return 200; });
    uint32_t seed = 12345;
    std::vector<uint8_t> order(256);
    for (int i = 0; i < 256; i++)
        order[i] = (uint8_t)i;
    for (int i = 255; i > 0; i--) {
        seed = seed * 1103515245 + 12345;
        std::swap(order[i], order[(seed >> 16) % (i + 1)]);
    }
    add("all 256 colours", 33, 16, [&](int x, int y) {
        int i = y * 33 + x;
        return i < 256 ? order[i] : order[(i * 7) % 256];
    });
    return out;
}

class PcxPeerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!onPath("convert"))
            GTEST_SKIP() << "ImageMagick's convert is not installed";
    }
};

TEST_F(PcxPeerTest, PicturesImageMagickWritesReadBack)
{
    for (const Indexed& p : pictures()) {
        SCOPED_TRACE(p.what);
        const TrueColour original = throughPalette(p.width, p.height, p.pixels.data(), p.palette);
        const std::string source = tempPath("source.ppm"), written = tempPath("magick.pcx");
        ASSERT_TRUE(writeFile(source, ppmImage(original)));
        std::remove(written.c_str());
        ASSERT_TRUE(convert({source, "-type", "Palette", "-colors", "256", "-depth", "8", "PCX:" + written}));

        // The reader is tried on what it was made for: one plane of 8 bits.
        std::vector<uint8_t> file = readFile(written);
        ASSERT_GE(file.size(), 128u + 769u);
        ASSERT_EQ(file[3], 8);
        ASSERT_EQ(file[65], 1);

        RGB palette[256];
        int width = 0, height = 0;
        unsigned char* pixels = nullptr;
        ASSERT_EQ(ReadPCX(written.c_str(), palette, &width, &height, &pixels), PCX_OK);
        const TrueColour ours = throughPalette(width, height, pixels, palette);
        std::free(pixels);
        EXPECT_EQ(ours, magickView(written));
        EXPECT_EQ(ours, original);  // the colours are few enough to stay exact
    }
}

TEST_F(PcxPeerTest, ImageMagickReadsOurPicturesBack)
{
    for (const Indexed& p : pictures()) {
        SCOPED_TRACE(p.what);
        const std::string written = tempPath("ours.pcx");
        ASSERT_EQ(WritePCX(written.c_str(), p.palette, p.width, p.height, p.pixels.data()), PCX_OK);
        EXPECT_EQ(magickView(written), throughPalette(p.width, p.height, p.pixels.data(), p.palette));
    }
}

// Files made here byte by byte, in the shapes other writers make: rows padded
// to an even length (as the format asks of writers; the pad bytes are not part
// of the picture) and runs that go on from one row into the next.
TEST_F(PcxPeerTest, PaddedRowsAndRunsAcrossRowsReadAsImageMagickReadsThem)
{
    struct Case {
        const char* what;
        int width, height, bytesPerLine;
        std::vector<uint8_t> coded;
        std::vector<uint8_t> pixels;
    };
    const Case cases[] = {
        {"padded rows", 3, 2, 4, {1, 2, 3, 0, 4, 0xC1, 5, 6, 0x77}, {1, 2, 3, 4, 5, 6}},
        {"padded rows, runs over the pad", 3, 3, 4, {0xC5, 9, 8, 0, 0xC5, 7}, {9, 9, 9, 9, 8, 0, 7, 7, 7}},
        {"one column padded", 1, 3, 2, {0xC6, 0xD1}, {0xD1, 0xD1, 0xD1}},
        {"run across rows",
         4,
         3,
         4,
         {1, 0xC7, 0xC2, 3, 4, 5, 6},
         {1, 0xC2, 0xC2, 0xC2, 0xC2, 0xC2, 0xC2, 0xC2, 3, 4, 5, 6}},
        {"one run fills the picture", 5, 2, 5, {0xCA, 0x30}, std::vector<uint8_t>(10, 0x30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> file(128, 0);
        file[0] = 0x0A;
        file[1] = 5;
        file[2] = 1;
        file[3] = 8;
        file[8] = (uint8_t)(c.width - 1);
        file[10] = (uint8_t)(c.height - 1);
        file[65] = 1;
        file[66] = (uint8_t)c.bytesPerLine;
        file[68] = 1;
        file.insert(file.end(), c.coded.begin(), c.coded.end());
        file.push_back(0x0C);
        RGB palette[256];
        distinctPalette(palette, 3);
        const uint8_t* raw = reinterpret_cast<const uint8_t*>(palette);
        file.insert(file.end(), raw, raw + 768);
        const std::string path = tempPath("made.pcx");
        ASSERT_TRUE(writeFile(path, file));

        const TrueColour expected = throughPalette(c.width, c.height, c.pixels.data(), palette);
        ASSERT_EQ(magickView(path), expected);  // the peer agrees with the case
        int width = 0, height = 0;
        unsigned char* pixels = nullptr;
        ASSERT_EQ(ReadPCX(path.c_str(), nullptr, &width, &height, &pixels), PCX_OK);
        EXPECT_EQ(std::vector<uint8_t>(pixels, pixels + width * height), c.pixels);
        std::free(pixels);
    }
}

}  // namespace
