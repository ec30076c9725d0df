/*
 * Generates palette, shade, blend and gamma files with computable bytes, has the screen layer load
 * them, and checks what then reaches the engine globals, the DAC and the drawn frame. The modules
 * under test share process-wide state, so the fixture resets them, builds a fresh heap and
 * temporary folder, and starts a headless display for each test. Tests that need the tables alter
 * the files first and then call start(), which opens the archive before scrInit() reads from it.
 * Gamma, palette and fade checks then follow a value from file to baseDAC, curDAC and the VGA
 * registers.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <unistd.h>
#include <vector>

#include "expect_fatal.h"
#include "engine/engine.h"
#include "gfx/gfx.h"
#include "platform/platform.h"
#include "resource/resource.h"
#include "resource/zheap.h"
#include "screen/screen.h"
#include "services/error.h"
#include "services/gameclock.h"
#include "video/vga.h"
#include "video/video.h"

namespace {

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        errReset();
        scrReset();
        videoReset();
        vgaReset();
        gfxReset();
        gGameClock = 0;
        // Resources are allocated from this heap, so it has to be in place before a test opens the
        // archive.
        heap = new ZHeap(16 << 20);
        Resource::heap = heap;
        // mkdtemp replaces the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/kaf-screen-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        // The trailing slash lets file names and the archive's search pattern be appended
        // directly.
        dir = std::string(pattern) + "/";
        // The headless display ends the run at a flip once its script is
        // done; these tests flip a few times only.
        writeFile("run.script", std::vector<uint8_t>{'w', 'a', 'i', 't', ' ', '9', '9', '9', '9', '9', '\n'});
        PlatOptions options;
        options.backend = PlatBackend::Headless;
        options.scriptFile = dir + "run.script";
        ASSERT_TRUE(platInit(options));
        writeStandardSet();
    }

    // The main archive as at program start.
    static void closeArchive()
    {
        // Destroying and rebuilding the global in place allows it to be initialised again within
        // one process. The purge list is static and outlives the object, so its head is linked
        // back to itself, which is the empty state of a circular list.
        gSysRes.~Resource();
        new (&gSysRes) Resource();
        Resource::purgeHead.next = Resource::purgeHead.prev = &Resource::purgeHead;
    }

    void TearDown() override
    {
        // The archive is torn down while its heap still exists. Deleting the heap first would
        // leave the archive's destructor working on freed memory.
        closeArchive();
        Resource::heap = nullptr;
        delete heap;
        platShutdown();
        std::filesystem::remove_all(dir);
        // The fog test sets this global, and a later test in the same process would otherwise look
        // for the fog table instead of the shade tables.
        gFogMode = 0;
    }

    void writeFile(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        FILE* f = std::fopen((dir + name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    void removeFile(const std::string& name) { std::filesystem::remove(dir + name); }

    // Palette n: entry i is (i, (i + 40 n) mod 256, 255 - i). Shade tables and
    // blend tables of recognisable bytes; gamma row n adds 4 n, up to 255.
    void writeStandardSet()
    {
        // For example, entry 10 of palette 1 is (10, 50, 245). Green wraps at 256, so entry 250 of
        // palette 1 has green 290 - 256 = 34.
        for (const LOADITEM& item : PAL) {
            std::vector<uint8_t> pal(768);
            for (int i = 0; i < 256; i++) {
                pal[i * 3] = static_cast<uint8_t>(i);
                pal[i * 3 + 1] = static_cast<uint8_t>(i + 40 * item.number);
                pal[i * 3 + 2] = static_cast<uint8_t>(255 - i);
            }
            writeFile(std::string(item.name) + ".PAL", pal);
        }
        // 16384 bytes are 64 rows of 256. Each file is filled with its own table number, so one
        // byte tells which file ended up in which slot.
        for (const LOADITEM& item : PLU)
            writeFile(std::string(item.name) + ".PLU", std::vector<uint8_t>(16384, static_cast<uint8_t>(item.number)));
        writeFile("TRANS.TLU", std::vector<uint8_t>(65536, 0x77));
        std::vector<uint8_t> gamma(4096);
        // Row 3 maps 10 to 22, and row 2 maps 254 to 255 because 262 is clipped.
        for (int n = 0; n < 16; n++)
            for (int c = 0; c < 256; c++)
                gamma[n * 256 + c] = static_cast<uint8_t>(std::min(255, c + 4 * n));
        writeFile("GAMMA.DAT", gamma);
    }

    void openArchive() { gSysRes.Init(nullptr, (dir + "*.*").c_str()); }
    void start()
    {
        openArchive();
        scrInit();
    }

    ZHeap* heap = nullptr;
    std::string dir;
};

TEST_F(ScreenTest, InitLoadsAndLocksEveryTable)
{
    openArchive();
    testing::internal::CaptureStdout();
    scrInit();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Initializing engine\nLoading palettes\nLoading translucency table\n"
                       "Loading gamma correction table\n"),
              std::string::npos)
        << out;

    for (const LOADITEM& item : PAL) {
        ASSERT_NE(palTable[item.number], nullptr);
        EXPECT_EQ(palTable[item.number][10].g, static_cast<uint8_t>(10 + 40 * item.number));
        // The globals keep raw pointers into the resource data, so the resource must stay locked
        // or its memory could be purged under them.
        EXPECT_GE(gSysRes.Lookup(item.name, "PAL")->lockCount, 1u);
    }
    EXPECT_EQ(std::memcmp(palette, palTable[0], 768), 0);
    EXPECT_EQ(numpalookups, 64);
    EXPECT_EQ(paletteloaded, 1);
    for (const LOADITEM& item : PLU) {
        ASSERT_NE(palookup[item.number], nullptr);
        EXPECT_EQ(palookup[item.number][100], item.number);
        EXPECT_GE(gSysRes.Lookup(item.name, "PLU")->lockCount, 1u);
    }
    ASSERT_NE(transluc, nullptr);
    EXPECT_EQ(transluc[65535], 0x77);
    EXPECT_EQ(gGammaLevels, 16);
    // Row 3 adds 12, so colour 10 becomes 22.
    EXPECT_EQ(gammaTable[3 * 256 + 10], 22);
    EXPECT_GE(gSysRes.Lookup("GAMMA", "DAT")->lockCount, 1u);
    EXPECT_EQ(curPalette, 0);
    EXPECT_EQ(curGamma, 0);
}

TEST_F(ScreenTest, ShadeTablesOf64RowsAreAccepted)
{
    // 16639 is 64 * 256 + 255, the largest size that still divides down to 64 rows; one byte more
    // makes 65.
    writeFile("GRAY.PLU", std::vector<uint8_t>(16639, 1));  // 64 rows and a few bytes more
    start();
    // The standard fill for slot 5 is 5, so a 1 shows that the rewritten file was loaded.
    EXPECT_EQ(palookup[5][0], 1);
}

TEST_F(ScreenTest, MissingOrDamagedTablesAreFatal)
{
    struct Case {
        const char* what;
        const char* file;  // removed, or rewritten with size bytes
        int size;
        const char* message;
    };
    // The wrong sizes sit right at the limits: 767 is one short of 256 * 3, 16383 one short of 64
    // rows, 16640 exactly 65 rows, and 65535 one short of 256 * 256. A size of -1 removes the
    // file.
    const Case cases[] = {
        {"gamma", "GAMMA.DAT", -1, "Gamma table not found"},
        {"palette", "WATER.PAL", -1, "WATER.PAL not found"},
        {"short palette", "SEWER.PAL", 767, "Incorrect PAL size"},
        {"shade table", "P4.PLU", -1, "P4.PLU not found"},
        {"short shade table", "COLD.PLU", 16383, "Incorrect PLU size"},
        {"long shade table", "NORMAL.PLU", 16640, "Incorrect PLU size"},
        {"translucency", "TRANS.TLU", -1, "TRANS.TLU not found"},
        {"short translucency", "TRANS.TLU", 65535, "Incorrect TLU size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Restores every file, so that the damage of one case does not reach the next and hide its
        // message.
        writeStandardSet();
        if (c.size < 0)
            removeFile(c.file);
        else
            writeFile(c.file, std::vector<uint8_t>(c.size, 0));
        EXPECT_FATAL(start(), c.message);
    }
}

TEST_F(ScreenTest, FogModeSharesOneTable)
{
    gFogMode = 1;
    writeFile("FOG.FLU", std::vector<uint8_t>(65536, 0x42));
    removeFile("NORMAL.PLU");  // not needed in fog mode
    start();
    // Compares pointers, not contents: every slot must refer to the one fog table.
    for (const LOADITEM& item : PLU)
        EXPECT_EQ(palookup[item.number], palookup[0]);
    EXPECT_EQ(palookup[0][65535], 0x42);
    EXPECT_EQ(parallaxvisibility, 3072);
    // The successful start above left the archive open with the fog table loaded, so it is closed
    // before the file is taken away.
    closeArchive();
    removeFile("FOG.FLU");
    EXPECT_FATAL(start(), "FOG.FLU not found");
    writeFile("FOG.FLU", std::vector<uint8_t>(65535, 0x42));
    EXPECT_FATAL(start(), "Incorrect FLU size");
}

TEST_F(ScreenTest, ClosestColourIsTheLowestNearestIndex)
{
    // Green i / 2 gives neighbouring entries the same colour: 10 and 11 both have green 5, which
    // puts the tie rule to the test.
    for (int i = 0; i < 256; i++) {
        palette[i * 3] = 0;
        palette[i * 3 + 1] = static_cast<uint8_t>(i / 2);
        palette[i * 3 + 2] = 10;
    }
    auto set = [](int i, uint8_t r, uint8_t g, uint8_t b) {
        palette[i * 3] = r;
        palette[i * 3 + 1] = g;
        palette[i * 3 + 2] = b;
    };
    set(31, 255, 255, 255);
    set(255, 255, 255, 255);
    set(40, 170, 0, 0);
    // White is stored at 31 and at 255, and the lower index wins.
    EXPECT_EQ(scrFindClosestColor(255, 255, 255), 31);
    EXPECT_EQ(scrFindClosestColor(250, 240, 255), 31);
    EXPECT_EQ(scrFindClosestColor(160, 10, 0), 40);
    EXPECT_EQ(scrFindClosestColor(0, 5, 10), 10);  // green 5 first at index 10
    // Entry 255 would share green 127, but it was made white above, which leaves 254 as the only
    // exact match.
    EXPECT_EQ(scrFindClosestColor(0, 127, 10), 254);

    // The standard colours are indices found by searching the current palette, so the palette has
    // to be filled before this call.
    scrCreateStdColors();
    EXPECT_EQ(gStdColor[15], 31);  // white
    EXPECT_EQ(gStdColor[4], 40);   // red
    EXPECT_EQ(gStdColor[0], 0);    // black: (0, 0, 10) at index 0
    EXPECT_EQ(gStdColor[16], 31);  // the grey ramp starts near white
}

TEST_F(ScreenTest, GammaAndPaletteMakeTheBaseDac)
{
    start();
    scrSetGamma(2);
    EXPECT_EQ(curGamma, 2);
    // Gamma row 2 adds 8 to entry 10 of palette 0, (10, 10, 245), which gives (18, 18, 253).
    EXPECT_EQ(baseDAC[10].r, 18);
    EXPECT_EQ(baseDAC[10].g, 18);
    EXPECT_EQ(baseDAC[10].b, 253);
    EXPECT_EQ(baseDAC[254].b, 9);
    // Changing gamma only marks the DAC as stale; the write is left to scrSetDac().
    EXPECT_EQ(DacInvalid, 1);
    scrSetPalette(1);
    EXPECT_EQ(curPalette, 1);
    EXPECT_EQ(baseDAC[10].g, 58);  // 50 through gamma row 2
    // With 16 rows loaded, valid levels run from 0 to 15.
    EXPECT_FATAL(scrSetGamma(16), "nGamma < gGammaLevels");
    EXPECT_FATAL(scrSetGamma(-1), "nGamma >= 0");
}

TEST_F(ScreenTest, TheDacIsWrittenOnlyWhenItChanged)
{
    start();
    ASSERT_EQ(setgamemode(1, 640, 400), 0);
    // Two changes before one write: only the last level, which adds 12, may show.
    scrSetGamma(1);
    scrSetGamma(3);
    scrSetDac();
    EXPECT_EQ(DacInvalid, 0);
    // VGA DAC components have 6 bits, so 112 is stored as 112 >> 2 = 28.
    EXPECT_EQ(vgaDac()[3 * 100], (100 + 12) >> 2);
    // Blackens entry 100 behind the screen layer's back. An unneeded rewrite would bring back 28
    // and be noticed.
    gSetDAC(100, 0, 0, 0);
    scrSetDac();  // nothing changed: nothing written
    EXPECT_EQ(vgaDac()[3 * 100], 0);

    // Red is the same in every palette, so 28 is again the value to expect once the write goes
    // through.
    scrSetPalette(2);
    vidoption = 6;  // that mode leaves the DAC alone and the flag set
    scrSetDac();
    EXPECT_EQ(vgaDac()[3 * 100], 0);
    EXPECT_EQ(DacInvalid, 1);
    vidoption = 1;
    scrSetDac();
    EXPECT_EQ(vgaDac()[3 * 100], (100 + 12) >> 2);
}

TEST_F(ScreenTest, FadesBlendTowardsAColourAndBack)
{
    start();
    scrSetGamma(0);
    scrSetupFade(255, 0, 100);  // from curDAC, still black
    // Amounts are fractions of 65536. Half way from black to (255, 0, 100) gives 127 and 50 after
    // truncation.
    scrFadeAmount(32768);
    EXPECT_EQ(curDAC[7].r, 127);
    EXPECT_EQ(curDAC[7].b, 50);
    scrFadeAmount(65536);
    EXPECT_EQ(curDAC[7].r, 255);
    // The fade writes the DAC itself, with no call to scrSetDac(): 255 >> 2 = 63.
    EXPECT_EQ(vgaDac()[3 * 7], 63);
    scrSetupFade(0, 0, 0);  // from the red now shown
    scrFadeAmount(0);
    EXPECT_EQ(curDAC[9].r, 255);
    // From here the blend starts at baseDAC, while the black target of the last scrSetupFade()
    // stays. Amount 65536 is therefore fully black, and 0 is the normal picture.
    scrSetupUnfade();
    scrFadeAmount(65536);
    EXPECT_EQ(curDAC[9].r, 0);
    scrFadeAmount(16384);
    EXPECT_EQ(curDAC[200].r, 150);  // 200 + (0 - 200) / 4
    scrFadeAmount(0);
    EXPECT_EQ(std::memcmp(curDAC, baseDAC, sizeof(curDAC)), 0);
    EXPECT_EQ(vgaDac()[3 * 200 + 2], 55 >> 2);
}

TEST_F(ScreenTest, GameModeBindsPageZeroToTheEngineFrame)
{
    start();
    testing::internal::CaptureStdout();
    scrSetGameMode(1, 640, 400);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Video driver init"), std::string::npos);
    EXPECT_EQ(vidoption, 1);
    EXPECT_STREQ(Video.name, "MCGA 320x200 256 Color");
    EXPECT_EQ(gPageTable[0].begin, frameplace);
    EXPECT_EQ(gPageTable[0].bytesPerRow, 640u);
    EXPECT_EQ(gPageTable[0].size, 640u * 400u);
    // Both row tables must agree, or gfx drawing would land on other rows than the engine's.
    EXPECT_EQ(std::memcmp(gYLookup, ylookup, sizeof(gYLookup)), 0);
    EXPECT_EQ(clipRect.right, 640);
    EXPECT_EQ(clipRect.bottom, 400);
    EXPECT_EQ(DacInvalid, 0);

    // Drawing lands in the frame the engine shows next, page after page.
    for (int flip = 0; flip < 3; flip++) {
        // Kept because the flip may move frameplace to another page.
        uint8_t* frame = frameplace;
        gColor = 0;
        gfxFillBox(0, 0, 640, 400);
        gColor = 9;
        // The box reaches past the screen and is clipped to it, so the last pixel is lit and row
        // 389, just above the box, stays 0.
        gfxFillBox(630, 390, 700, 700);
        EXPECT_EQ(frame[399 * 640 + 639], 9);
        EXPECT_EQ(frame[389 * 640 + 639], 0);
        scrNextPage();
        EXPECT_EQ(gPageTable[0].begin, frameplace);
    }
}

TEST_F(ScreenTest, GameModeFallsBackToModeTwo)
{
    start();
    scrSetGameMode(1, 5000, 400);  // no such VESA mode
    EXPECT_EQ(vidoption, 2);
    EXPECT_EQ(clipRect.right, 320);
    EXPECT_EQ(clipRect.bottom, 200);
    EXPECT_EQ(gPageTable[0].bytesPerRow, 320u);
    EXPECT_EQ(gPageTable[0].begin, frameplace);

    // Mode 6 accepts 320x200, but a size it lacks is fatal here instead of falling back.
    scrSetGameMode(6, 320, 200);
    EXPECT_EQ(vidoption, 6);
    EXPECT_FATAL(scrSetGameMode(6, 640, 400), "You wanker!  This video mode doesn't support specified resolution\\.");
}

TEST_F(ScreenTest, MessageShowsFor360Ticks)
{
    start();
    scrSetGameMode(1, 640, 400);
    windowx1 = 4;
    windowy1 = 6;
    gGameClock = 1000;
    scrSetMessage(std::string(400, 'x').c_str());  // kept to 255 characters
    // Clears the frame, draws the message and returns the number of lit pixels and the rightmost
    // lit column. Text starts at the window corner plus (2, 1), so nothing may appear above row 6
    // + 1 = 7.
    auto drawn = [] {
        std::memset(frameplace, 0, 640 * 400);
        scrDisplayMessage2(2, 1, 12);
        int lit = 0, right = 0;
        for (int y = 0; y < 400; y++)
            for (int x = 0; x < 640; x++)
                if (frameplace[y * 640 + x]) {
                    lit++;
                    right = std::max(right, x);
                    EXPECT_EQ(frameplace[y * 640 + x], 12);
                    EXPECT_GE(y, 7);
                }
        return std::make_pair(lit, right);
    };
    // Set at 1000, the message is still drawn at 1359 and gone at 1360, when 360 ticks have
    // passed.
    gGameClock = 1359;
    auto [lit, right] = drawn();
    EXPECT_GT(lit, 0);
    EXPECT_LE(right, 639);  // cells crossing the edge are skipped
    gGameClock = 1360;
    EXPECT_EQ(drawn().first, 0);

    scrSetMessage("Saved");
    std::memset(frameplace, 0, 640 * 400);
    scrDisplayMessage(12);
    int lastColumn = 0;
    for (int y = 0; y < 400; y++)
        for (int x = 0; x < 640; x++)
            if (frameplace[y * 640 + x])
                lastColumn = std::max(lastColumn, x);
    // Five 8-pixel cells start at column 4, so the last letter covers columns 36 to 43.
    EXPECT_GE(lastColumn, 4 + 4 * 8);
    EXPECT_LT(lastColumn, 4 + 5 * 8);
}

}  // namespace
