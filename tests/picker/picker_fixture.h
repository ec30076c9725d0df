// The picker on the headless machine: one heap for the whole program with a
// small GUI archive (pointer and font, for the Goto dialog), a tile set in an
// ART file read through the tile cache, the 640 x 400 engine screen bound to
// the drawing library, gStdColor[k] = 32 + k, and a shade table whose first
// row moves tile colours 128..191 up by 64 so that a pixel that skipped it
// shows.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "artwriter/artwriter.h"
#include "config/config.h"
#include "engine/engine.h"
#include "gfx/charset.h"
#include "gfxwriter/gfxwriter.h"
#include "gui/blink.h"
#include "platform/platform.h"
#include "platform/png_read.h"
#include "resource/resource.h"
#include "resource/zheap.h"
#include "rffwriter/rffwriter.h"
#include "screen/screen.h"
#include "services/gameclock.h"
#include "services/key.h"
#include "services/mouse.h"
#include "tile/picker.h"
#include "tile/tile.h"

namespace pickertest {

constexpr int kStd = 32;  // gStdColor[k] is palette entry kStd + k

// Tiles of the set (all others have no size).
constexpr int kWide = 3;        // 200 x 100
constexpr int kTall = 4;        // 100 x 200
constexpr int kSquare = 5;      // 64 x 64
constexpr int kNoWidth = 6;     // 0 x 10
constexpr int kLastTile = 199;  // tiles 7 .. 199 are 16 x 16

// Source pixel (x, y) of every tile: 128..191, different from its
// neighbours across and down.
inline uint8_t SourcePixel(int x, int y)
{
    return uint8_t(128 + (x * 5 + y * 3) % 64);
}
// What the first shade row makes of a tile colour.
inline uint8_t Shaded(uint8_t colour)
{
    return colour >= 128 && colour < 192 ? uint8_t(colour + 64) : colour;
}

inline artwriter::Tile PatternTile(int w, int h)
{
    std::vector<uint8_t> rows(size_t(w) * h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            rows[size_t(y) * w + x] = SourcePixel(x, y);
    return artwriter::tileFromRows(w, h, rows.data());
}

// The width and height of what a cell shows of its picture.
struct Box {
    int w = 0, h = 0;
    bool operator==(const Box&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Box& b)
{
    return os << b.w << "x" << b.h;
}

class PickerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // One heap for the whole run, as the editor has, never given back:
        // the archives' destructors still reach it at exit.
        static ZHeap* heap = nullptr;
        if (heap)
            return;
        heap = new ZHeap(32 << 20);
        Resource::heap = heap;
        RffWriter archive;
        std::vector<uint8_t> arrow(7 * 11, uint8_t(kStd + 15));
        archive.add("MOUSE1", "ZBM", 0, 0, zbmBuild(BM_TRAW, 255, 7, 11, arrow));
        archive.add("FONT1", "ZFN", 0, 0, zfnFromCharset(kCharset8x8, kCharsetChars, 7, 7, 8, 0));
        // One archive per process, so tests run in parallel never share it;
        // the archive stays open, so its name can go at once.
        std::string path = BuildFolder() + "/GUI" + std::to_string(getpid()) + ".RFF";
        ASSERT_TRUE(archive.write(path));
        gGuiRes.Init(path.c_str(), nullptr);
        unlink(path.c_str());
    }

    void SetUp() override
    {
        alarm(120);  // a loop that never ends fails the test instead of hanging it
        keyReset();
        Mouse::Reset();
        SetBlinkOn();
        gGameClock = 0;
        gFrameClock = 0;
        gFrameTicks = 0;
        tilePickerReset();
        ClearMap();

        char pattern[] = "/tmp/kaf-picker-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        std::snprintf(gTilesBaseName, sizeof(gTilesBaseName), "%s/TILES", dir.c_str());
        std::vector<artwriter::Tile> tiles(kLastTile + 1);
        for (int t = 0; t <= kLastTile; t++)
            tiles[t] = PatternTile(16, 16);
        tiles[1] = PatternTile(30, 20);
        tiles[2] = PatternTile(20, 30);
        tiles[kWide] = PatternTile(200, 100);
        tiles[kTall] = PatternTile(100, 200);
        tiles[kSquare] = PatternTile(64, 64);
        tiles[kNoWidth] = artwriter::Tile{0, 10, 0, {}};
        ASSERT_TRUE(artwriter::writeArt(dir + "/TILES000.ART", 1, kMaxTiles, 0, tiles));
        tileReset();
        ASSERT_EQ(tileInit(), 1);

        shades.resize(64 * 256);
        for (int r = 0; r < 64; r++)
            for (int i = 0; i < 256; i++)
                shades[r * 256 + i] = r == 0 ? Shaded(uint8_t(i)) : uint8_t(i);
        savedPalookup = palookup[0];
        palookup[0] = shades.data();
    }

    void TearDown() override
    {
        platShutdown();
        palookup[0] = savedPalookup;
        tileReset();
        tilePickerReset();
        ClearMap();
        std::filesystem::remove_all(dir);
        alarm(0);
    }

    static std::string BuildFolder()
    {
        std::string folder = std::string(KAF_BINARY_DIR) + "/picker_test";
        mkdir(folder.c_str(), 0755);
        return folder;
    }

    static void ClearMap()
    {
        std::memset(sector, 0, sizeof(sector));
        std::memset(wall, 0, sizeof(wall));
        std::memset(sprite, 0, sizeof(sprite));
        numsectors = numwalls = 0;
    }

    // Starts the headless machine with the script (commands one per flip)
    // and sets the 640 x 400 screen up. A script that runs out ends the
    // process, so a loop that fails to return fails its test.
    void Start(const std::string& script = "wait 100000\n", int width = 640, int height = 400)
    {
        std::string path = dir + "/script.txt";
        std::ofstream(path) << script;
        PlatOptions options;
        options.backend = PlatBackend::Headless;
        options.scriptFile = path;
        ASSERT_TRUE(platInit(options));
        keyInstall();
        scrSetGameMode(1, width, height);
        uint8_t dac[256 * 3] = {};
        for (int k = 0; k < 32; ++k)
            gStdColor[k] = uint8_t(kStd + k);
        for (int i = 0; i < 256; i++)
            dac[i * 3] = dac[i * 3 + 1] = dac[i * 3 + 2] = uint8_t(i >> 2);
        platDisplaySetPalette(0, 256, dac);
    }

    uint8_t At(int x, int y) const { return frameplace[ylookup[y] + x]; }

    // Box of the pixels of the cell at (x, y) that came from a tile.
    Box PictureBox(int x0, int y0, int size) const
    {
        Box b;
        for (int y = 0; y < size; y++)
            for (int x = 0; x < size; x++)
                if (At(x0 + x, y0 + y) >= 192) {
                    b.w = std::max(b.w, x + 1);
                    b.h = std::max(b.h, y + 1);
                }
        return b;
    }

    std::string Snap(const char* name) const { return dir + "/" + name; }

    std::string dir;
    std::vector<uint8_t> shades;
    uint8_t* savedPalookup = nullptr;
};

}  // namespace pickertest
