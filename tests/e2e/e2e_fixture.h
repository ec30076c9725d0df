// Whole-program runs of kafedit on the headless machine: a small data folder
// made here (archives, tiles, fonts, setup file), a script per run, and
// readers for what a run leaves behind (exit status, output, saved files,
// snapshots).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "anim/kaf.h"
#include "artwriter/artwriter.h"
#include "gfx/charset.h"
#include "gfxwriter/gfxwriter.h"
#include "platform/png_read.h"
#include "program_run.h"
#include "rffwriter/rffwriter.h"
#include "screen/screen.h"

namespace e2e {

namespace fs = std::filesystem;
using testrun::ReadFile;
using testrun::RunResult;
using testrun::WriteFile;

// Tiles of the data folder.
constexpr int kSquareTile = 1;  // 64 x 64, colour kSquareColour, no offsets
constexpr int kBarTile = 2;     // 40 x 10, colour kBarColour
constexpr int kOffsetTile = 3;  // 16 x 16 with offsets (+4, -2)
constexpr uint8_t kSquareColour = 100;
constexpr uint8_t kBarColour = 120;
constexpr uint8_t kOffsetColour = 130;

// The palette of the data folder: entries 0..31 are the standard colours
// (so gStdColor[k] is k), every other entry a colour of its own.
inline std::vector<uint8_t> Palette()
{
    std::vector<uint8_t> pal(768);
    for (int i = 0; i < 256; i++) {
        // Components that are multiples of 4 survive the 6-bit DAC unchanged
        // apart from the low bits, and differ between entries.
        pal[i * 3 + 0] = static_cast<uint8_t>(((i * 37) & 63) << 2);
        pal[i * 3 + 1] = static_cast<uint8_t>(((i * 11 + 5) & 63) << 2);
        pal[i * 3 + 2] = static_cast<uint8_t>((i & 63) << 2 | 1);
    }
    for (int k = 0; k < kStdColors; k++) {
        pal[k * 3 + 0] = StdPal[k].r;
        pal[k * 3 + 1] = StdPal[k].g;
        pal[k * 3 + 2] = StdPal[k].b;
    }
    return pal;
}

inline std::vector<uint8_t> IdentityRows(int rows)
{
    std::vector<uint8_t> table(rows * 256);
    for (int r = 0; r < rows; r++)
        for (int i = 0; i < 256; i++)
            table[r * 256 + i] = static_cast<uint8_t>(i);
    return table;
}

inline std::vector<uint8_t> Pointer()
{
    std::vector<uint8_t> pixels(7 * 11, 255);
    for (int y = 0; y < 11; y++)
        for (int x = 0; x <= y && x < 7; x++)
            pixels[y * 7 + x] = x == 0 || x == y ? 0 : 15;
    return zbmBuild(BM_TRAW, 255, 7, 11, pixels);
}

inline std::vector<uint8_t> Arrow()
{
    return zbmBuild(BM_TRAW, 255, 7, 4, std::vector<uint8_t>(28, 0));
}

inline std::string SetupFile(const std::string& extra = "")
{
    return "[Screen Setup]\nGamma = 0\n"
           "[Sound Setup]\nFXDevice = -1\nMusicDevice = -1\n"
           "[Setup]\nShowBackground = 0\nGlobalShade = 0\nDefaultOriginX = 160\nDefaultOriginY = 100\n" +
           extra;
}

// The data folder: GLOOM.RFF (gamma, palettes, shade tables, translucency),
// GUI.RFF (fonts, pointer, arrows), TILES000.ART and KAFEDIT.CNF.
inline void BuildDataFolder(const fs::path& folder)
{
    fs::create_directories(folder);
    RffWriter sys;
    sys.add("GAMMA", "DAT", 0, 0, IdentityRows(1));
    for (const char* name : {"GLOOM", "WATER", "BEAST", "SEWER", "INVULN1"})
        sys.add(name, "PAL", 0, 0, Palette());
    for (const char* name : {"NORMAL", "SATURATE", "BEAST", "TOMMY", "SPIDER3", "GRAY", "GRAYISH", "SPIDER1", "SPIDER2",
                             "FLAME", "COLD", "P1", "P2", "P3", "P4"})
        sys.add(name, "PLU", 0, 0, IdentityRows(64));
    sys.add("TRANS", "TLU", 0, 0, IdentityRows(256));
    ASSERT_TRUE(sys.write((folder / "GLOOM.RFF").string()));

    RffWriter gui;
    std::vector<uint8_t> font = zfnFromCharset(kCharset8x8, kCharsetChars, 7, 7, 8, 0);
    gui.add("FONT1", "ZFN", 0, 0, font);
    gui.add("FONT2", "ZFN", 0, 0, font);
    gui.add("MOUSE1", "ZBM", 0, 0, Pointer());
    gui.add("UPARROW", "ZBM", 0, 0, Arrow());
    gui.add("DNARROW", "ZBM", 0, 0, Arrow());
    ASSERT_TRUE(gui.write((folder / "GUI.RFF").string()));

    using namespace artwriter;
    std::vector<Tile> tiles(8);
    tiles[kSquareTile] = solidTile(64, 64, kSquareColour);
    tiles[kBarTile] = solidTile(40, 10, kBarColour);
    tiles[kOffsetTile] = solidTile(16, 16, kOffsetColour, picanmWord(0, 0, 4, -2, 0, 0));
    for (int t = 4; t < 8; t++)
        tiles[t] = solidTile(8 + t, 8 + t, static_cast<uint8_t>(140 + t));
    ASSERT_TRUE(writeArt((folder / "TILES000.ART").string(), 1, static_cast<int32_t>(tiles.size()), 0, tiles));
    WriteFile(folder / "KAFEDIT.CNF", SetupFile());
}

// ---- animation files -------------------------------------------------------------

inline TILE_FRAME Layer(int id, int x, int y, int zoom = 65536)
{
    TILE_FRAME l{};
    l.id = id;
    l.x = x;
    l.y = y;
    l.zoom = zoom;
    return l;
}

// An animation file image: the header and nFrames frames.
inline std::vector<uint8_t> KafImage(const KAF& k)
{
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&k);
    return std::vector<uint8_t>(p, p + kKafHeaderSize + k.nFrames * sizeof(FRAMEINFO));
}

inline std::unique_ptr<KAF> NewKaf(int nFrames, int ticksPerFrame = 5, int ox = 160, int oy = 100)
{
    auto k = std::make_unique<KAF>();
    std::memset(static_cast<void*>(k.get()), 0, sizeof(KAF));
    std::memcpy(k->signature, "KAF\x1A", 4);
    k->version = kKafVersion;
    k->nFrames = nFrames;
    k->ticksPerFrame = ticksPerFrame;
    k->duration = nFrames * ticksPerFrame;
    k->originX = ox;
    k->originY = oy;
    return k;
}

inline void WriteKaf(const fs::path& path, const KAF& k)
{
    std::vector<uint8_t> bytes = KafImage(k);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The file read back into a record (frames past the file stay zero); false
// when the file is missing or shorter than its header says.
inline bool ReadKaf(const fs::path& path, KAF* k, size_t* size = nullptr)
{
    std::string bytes = ReadFile(path);
    if (size)
        *size = bytes.size();
    std::memset(static_cast<void*>(k), 0, sizeof(KAF));
    if (bytes.size() < static_cast<size_t>(kKafHeaderSize) || bytes.size() > sizeof(KAF))
        return false;
    std::memcpy(static_cast<void*>(k), bytes.data(), bytes.size());
    return bytes.size() == kKafHeaderSize + k->nFrames * sizeof(FRAMEINFO);
}

// ---- runs ------------------------------------------------------------------------

// A fresh data folder for each test, as the current folder of its runs.
class EditorRun : public ::testing::Test {
protected:
    fs::path folder;
    // Variables set for the runs besides those Streams sets.
    std::vector<std::pair<std::string, std::string>> env;

    void SetUp() override
    {
        folder = testrun::TestFolder("e2e_runs");
        BuildDataFolder(folder);
    }

    // Runs kafedit in the folder with the script and extra arguments.
    RunResult Start(const std::string& script, const std::vector<std::string>& args = {}, int flipTicks = 2)
    {
        return Finish(Spawn(script, args, flipTicks));
    }

    RunResult Exec(const std::vector<std::string>& argv) { return Finish(SpawnArgv(argv)); }

    // Starts kafedit as Start does without waiting for it; Finish waits.
    // inChild, when given, runs in the new process before the editor starts.
    pid_t Spawn(const std::string& script, const std::vector<std::string>& args = {}, int flipTicks = 2,
                void (*inChild)() = nullptr)
    {
        WriteFile(folder / "script.txt", script);
        std::vector<std::string> argv = {KAFEDIT_PATH,    "-C",
                                         folder.string(), "--headless",
                                         "--script",      (folder / "script.txt").string(),
                                         "--flip-ticks",  std::to_string(flipTicks)};
        argv.insert(argv.end(), args.begin(), args.end());
        return SpawnArgv(argv, inChild);
    }

public:
    // Spawn for the helpers of a test.
    pid_t SpawnTest(const std::string& script, const std::vector<std::string>& args, void (*inChild)())
    {
        return Spawn(script, args, 2, inChild);
    }

protected:
    pid_t SpawnArgv(const std::vector<std::string>& argv, void (*inChild)() = nullptr)
    {
        testrun::RunSetup setup = Streams();
        setup.inChild = inChild;
        return testrun::Spawn(argv, setup);
    }

    RunResult Finish(pid_t pid) { return testrun::Finish(pid, Streams()); }

    // A run's output and errors go to files in the folder, its recovery
    // files and the user's settings to the folder's own state and config
    // folders, never the user's.
    testrun::RunSetup Streams() const
    {
        testrun::RunSetup setup;
        setup.out = folder / "stdout.txt";
        setup.err = folder / "stderr.txt";
        setup.env = {{"XDG_STATE_HOME", (folder / "state").string()},
                     {"XDG_CONFIG_HOME", (folder / "config").string()}};
        setup.env.insert(setup.env.end(), env.begin(), env.end());
        return setup;
    }

    IndexedPng Snap(const std::string& name)
    {
        IndexedPng png;
        EXPECT_TRUE(readIndexedPng((folder / name).string(), &png)) << name;
        return png;
    }
};

// Makes a folder that its owner cannot write into, as far as this user can:
// immutable for root, read-only for others. false when neither holds.
inline bool MakeUnwritable(const fs::path& dir)
{
    fs::create_directories(dir);
    if (geteuid() == 0)
        std::system(("chattr +i '" + dir.string() + "' 2>/dev/null").c_str());
    else
        fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    const fs::path probe = dir / "probe";
    bool writable = static_cast<bool>(std::ofstream(probe));
    fs::remove(probe);
    return !writable;
}

inline void MakeWritable(const fs::path& dir)
{
    if (geteuid() == 0)
        std::system(("chattr -i '" + dir.string() + "' 2>/dev/null").c_str());
    fs::permissions(dir, fs::perms::owner_all);
}

// Counts of each palette index in a region of a snapshot (x0..x1-1, y0..y1-1).
inline int CountColour(const IndexedPng& png, int x0, int y0, int x1, int y1, uint8_t colour)
{
    int n = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, png.height); y++)
        for (int x = std::max(x0, 0); x < std::min(x1, png.width); x++)
            n += png.at(x, y) == colour;
    return n;
}

// The leftmost and rightmost columns of a colour in a band of rows; -1 when absent.
inline std::pair<int, int> ColumnsOf(const IndexedPng& png, int y0, int y1, uint8_t colour)
{
    int lo = -1, hi = -1;
    for (int y = y0; y < y1; y++)
        for (int x = 0; x < png.width; x++)
            if (png.at(x, y) == colour) {
                if (lo < 0 || x < lo)
                    lo = x;
                hi = std::max(hi, x);
            }
    return {lo, hi};
}

}  // namespace e2e
