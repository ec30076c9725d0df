/*
 * Checks the video drivers through the global Video table, against the bytes and registers of the
 * emulated VGA. A test picks a driver with gFindMode, which fills Video, the page table and the
 * row offsets, and then draws through the table's functions. Results of the linear 320x200 mode
 * are read straight from the window. Those of the planar modes are read plane by plane, or as a
 * picture through vgaScanout, which follows the page being shown. Everything works on shared
 * globals, so the fixture resets the VGA and the video module before each test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "video/zbitmap.h"
#include "platform/platform.h"
#include "video/mcga.h"
#include "video/planar.h"
#include "video/vga.h"
#include "video/video.h"

namespace {

using Pixel = std::pair<int, int>;

PlatOptions headlessOptions()
{
    PlatOptions options;
    options.backend = PlatBackend::Headless;
    return options;
}

class VideoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vgaReset();
        videoReset();
    }
    // A failed ASSERT returns from this helper only; the calling test would carry on.
    void installMcga() { ASSERT_EQ(gFindMode(320, 200, 256, CHAIN256), 1); }
    // One byte per pixel and 320 bytes per row, so this fits the linear mode only: (319,199) is
    // byte 63999. The planar modes need litPlaneBytes or vgaScanout.
    uint8_t at(int x, int y) { return vgaWindow()[y * 320 + x]; }
    // A pixel counts as lit when it is not 0, so tests draw with other colours on a cleared
    // screen.
    std::set<Pixel> litPixels()
    {
        std::set<Pixel> lit;
        for (int y = 0; y < 200; y++)
            for (int x = 0; x < 320; x++)
                if (at(x, y))
                    lit.insert({x, y});
        return lit;
    }
};

TEST_F(VideoTest, FindModeInstallsByModeAndLeavesVideoWhenNoneMatches)
{
    ASSERT_EQ(gFindMode(320, 200, 256, CHAIN256), 1);
    EXPECT_STREQ(Video.name, "MCGA 320x200 256 Color");
    // One full page, plus the rest of the window as a short second one.
    EXPECT_EQ(gPages, 2);
    ASSERT_EQ(gFindMode(320, 240, 256, NONCHAIN256), 1);
    EXPECT_STREQ(Video.name, "Mode-X 320x240 256 Color");
    EXPECT_EQ(gFindMode(640, 480, 256, CHAIN256), 0);
    EXPECT_STREQ(Video.name, "Mode-X 320x240 256 Color");
    EXPECT_EQ(gFindMode(320, 200, 16, CHAIN256), 0);  // 4 bits: no such driver
    // The size and colours do match a driver here, but the memory model differs, and all of them
    // have to agree.
    EXPECT_EQ(gFindMode(320, 200, 256, NONCHAIN256), 0);
    EXPECT_EQ(gFindMode(360, 480, 256, NONCHAIN256), 1);
    EXPECT_STREQ(Video.name, "Mode-Z 360x480 256 Color");
}

TEST_F(VideoTest, EnumDriversPrintsOneNumberedLinePerDriver)
{
    testing::internal::CaptureStdout();
    gEnumDrivers();
    std::string out = testing::internal::GetCapturedStdout();
    // The text is compared whole, so the order of the drivers, the padding of the names and the
    // blank before each line end count too.
    EXPECT_EQ(out, " 1: MCGA 320x200 256 Color         (320x200x8 3:CHAIN256) \n"
                   " 2: Mode-W 360x270 256 Color       (360x270x8 4:NONCHAIN256) \n"
                   " 3: Mode-X 320x240 256 Color       (320x240x8 4:NONCHAIN256) \n"
                   " 4: Mode-Y 320x400 256 Color       (320x400x8 4:NONCHAIN256) \n"
                   " 5: Mode-Z 360x480 256 Color       (360x480x8 4:NONCHAIN256) \n");
}

// One mode and its expected pages; the row for the last page, with flags 0, is what remains of the
// 64 KB window after the full pages.
struct LayoutCase {
    int x, y, model;
    std::vector<std::vector<uint32_t>> pages;  // flags, begin, size, width, height, bytesPerRow
};

TEST_F(VideoTest, InitSetsThePageTableAndRowOffsetsOfEachMode)
{
    // For 320x240 a row takes 320 / 4 = 80 bytes in each plane and a page 80 * 240 = 19200. Three
    // pages use 57600 of the 65536 bytes, and the 7936 left hold 99 whole rows, or 7920 bytes.
    const LayoutCase cases[] = {
        {320, 200, CHAIN256, {{1, 0xA0000, 64000, 320, 200, 320}, {0, 0xAFA00, 1280, 320, 4, 320}}},
        {360,
         270,
         NONCHAIN256,
         {{1, 0xA0000, 24300, 360, 270, 90}, {1, 0xA5EEC, 24300, 360, 270, 90}, {0, 0xABDD8, 16920, 360, 180, 90}}},
        {320,
         240,
         NONCHAIN256,
         {{1, 0xA0000, 19200, 320, 240, 80},
          {1, 0xA4B00, 19200, 320, 240, 80},
          {1, 0xA9600, 19200, 320, 240, 80},
          {0, 0xAE100, 7920, 320, 99, 80}}},
        {320,
         400,
         NONCHAIN256,
         {{1, 0xA0000, 32000, 320, 400, 80}, {1, 0xA7D00, 32000, 320, 400, 80}, {0, 0xAFA00, 1520, 320, 19, 80}}},
        {360, 480, NONCHAIN256, {{1, 0xA0000, 43200, 360, 480, 90}, {0, 0xAA8C0, 22320, 360, 248, 90}}},
    };
    for (const LayoutCase& c : cases) {
        // The label joins the two sizes: 360x270 shows as 360270.
        SCOPED_TRACE(c.x * 1000 + c.y);
        ASSERT_EQ(gFindMode(c.x, c.y, 256, c.model), 1);
        ASSERT_EQ(gPages, static_cast<int>(c.pages.size()));
        for (size_t i = 0; i < c.pages.size(); i++) {
            const PAGE_STRUCT& p = gPageTable[i];
            EXPECT_EQ(p.flags, c.pages[i][0]);
            EXPECT_EQ(p.begin, vgaWindowAddress(c.pages[i][1]));
            EXPECT_EQ(p.size, c.pages[i][2]);
            EXPECT_EQ(p.width, c.pages[i][3]);
            EXPECT_EQ(p.height, c.pages[i][4]);
            EXPECT_EQ(p.bytesPerRow, c.pages[i][5]);
        }
        // Unused entries have to be cleared on each install: the four pages of 320x240 come just
        // before the three of 320x400, so a stale fourth entry would show here.
        for (size_t i = c.pages.size(); i < kMaxPages; i++)
            EXPECT_EQ(gPageTable[i].begin, nullptr);
        int rowBytes = static_cast<int>(c.pages[0][5]);
        // The row offsets run well past the height of any mode, so rows of the later pages can be
        // looked up too.
        EXPECT_EQ(gYLookup[1], rowBytes);
        EXPECT_EQ(gYLookup[1199], 1199 * rowBytes);
    }
}

TEST_F(VideoTest, McgaLineFollowsBresenhamWithTheDiagonalTieRule)
{
    struct Case {
        int x0, y0, x1, y1;
        std::set<Pixel> pixels;
    };
    const Case cases[] = {
        {0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
        {4, 2, 0, 0, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},  // ends are ordered by y
        {10, 10, 10, 10, {}},                                    // one pixel: nothing
        {0, 0, 2, 4, {{0, 0}, {1, 1}, {1, 2}, {2, 3}, {2, 4}}},  // steep
        {6, 0, 2, 2, {{6, 0}, {5, 1}, {4, 1}, {3, 2}, {2, 2}}},  // leftwards
        {3, 5, 0, 5, {{0, 5}, {1, 5}, {2, 5}, {3, 5}}},          // horizontal
        {7, 1, 7, 4, {{7, 1}, {7, 2}, {7, 3}, {7, 4}}},          // vertical
        {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
    };
    installMcga();
    gColor = 9;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1);
        std::memset(vgaWindow(), 0, 64000);
        Video.Line(0, c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(litPixels(), c.pixels);
    }
    // The last case starts at (0,0), so its pixel is still there to show the colour.
    EXPECT_EQ(at(0, 0), 9);
}

TEST_F(VideoTest, McgaLinesAndBoxesCoverExactlyTheirPixels)
{
    installMcga();
    gColor = 0x1FE;  // only the low 8 bits are drawn
    // HLine takes the row first and then both end columns, VLine the column and then both end
    // rows. Both ends are drawn, so equal ends give one pixel.
    Video.HLine(0, 3, 7, 7);
    EXPECT_EQ(litPixels(), (std::set<Pixel>{{7, 3}}));
    EXPECT_EQ(at(7, 3), 0xFE);
    Video.VLine(0, 319, 197, 199);
    EXPECT_EQ(at(319, 199), 0xFE);
    // One pixel from HLine and three from VLine, rows 197 to 199.
    EXPECT_EQ(litPixels().size(), 4u);

    std::memset(vgaWindow(), 0, 64000);
    gColor = 5;
    // Unlike the lines, a box leaves out its right and bottom edge: columns 10 to 319 and rows 10
    // and 11, which is 310 * 2 pixels. That is why 320 is a valid right edge.
    Video.FillBox(0, 10, 10, 320, 12);
    std::set<Pixel> lit = litPixels();
    EXPECT_EQ(lit.size(), 2u * 310u);
    EXPECT_TRUE(lit.count({10, 10}) && lit.count({319, 11}));
    EXPECT_FALSE(lit.count({9, 10}) || lit.count({10, 12}));
    // Zero width here, and a bottom above the top in the next call. Neither may draw, so the count
    // stays as it was.
    Video.FillBox(0, 50, 50, 50, 60);  // empty box
    Video.FillBox(0, 50, 60, 60, 50);
    EXPECT_EQ(litPixels().size(), 2u * 310u);
}

TEST_F(VideoTest, McgaRopLinesCombineWithTheScreen)
{
    installMcga();
    struct Case {
        int rop;
        uint8_t expect;
    };
    // On a background of 3Ch the results are 0Fh, 0Ch, 3Fh and 33h. None equals the background, so
    // the checks just past the line ends can tell drawn from untouched.
    const Case cases[] = {{ROP_COPY, 0x0F}, {ROP_AND, 0x3C & 0x0F}, {ROP_OR, 0x3C | 0x0F}, {ROP_XOR, 0x3C ^ 0x0F}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rop);
        std::memset(vgaWindow(), 0x3C, 64000);
        gColor = 0x0F;
        gROP = c.rop;
        Video.HLineROP(0, 2, 1, 3);
        Video.VLineROP(0, 8, 4, 5);
        EXPECT_EQ(at(1, 2), c.expect);
        EXPECT_EQ(at(3, 2), c.expect);
        EXPECT_EQ(at(8, 5), c.expect);
        EXPECT_NE(at(4, 2), c.expect);
        EXPECT_NE(at(8, 6), c.expect);
    }
}

TEST_F(VideoTest, McgaBlitsCopyBlocksWithStrideAndTransparency)
{
    installMcga();
    // The 99s are padding between the width and the stride; one on the screen would mean the blit
    // copied too much or stepped by the width.
    const uint8_t block[] = {1, 2, 3, 99, 4, 0, 6, 99};  // 3 x 2 with stride 4
    Video.BlitM2V(block, 4, 3, 2, 0, 100, 50);
    EXPECT_EQ(at(100, 50), 1);
    EXPECT_EQ(at(102, 50), 3);
    EXPECT_EQ(at(103, 50), 0);
    EXPECT_EQ(at(101, 51), 0);
    EXPECT_EQ(at(102, 51), 6);

    // A background of 7 tells a skipped pixel from a copied 0.
    std::memset(vgaWindow(), 7, 64000);
    Video.BlitMT2V(block, 0, 4, 3, 2, 0, 0, 0);
    EXPECT_EQ(at(0, 0), 1);
    EXPECT_EQ(at(0, 1), 4);
    EXPECT_EQ(at(1, 1), 7);  // tcolor 0 leaves the screen
    EXPECT_EQ(at(3, 0), 7);
}

TEST_F(VideoTest, BlitMonoWalksTheMaskAcrossBands)
{
    installMcga();
    // Band 0: column 0 has bits 5..7, column 1 bit 6. Band 1: column 0 bits 0..6.
    const uint8_t bands[] = {0xE0, 0x40, 0x7F, 0x01};
    gColor = 4;
    // The mask 20h picks bit 5 for the first row and moves up one bit per row. After bit 7 it
    // starts again at bit 0 of the next band, two bytes further on, so ten rows use bits 5 to 7
    // and then 0 to 6.
    Video.BlitMono(bands, 0x20, 2, 2, 10, 0, 20, 30);
    std::set<Pixel> expect;
    for (int row = 0; row < 10; row++)
        expect.insert({20, 30 + row});  // rows 0..2 from band 0, 3..9 from band 1
    expect.insert({21, 31});            // bit 6 of band 0
    expect.insert({21, 33});            // bit 0 of band 1
    EXPECT_EQ(litPixels(), expect);
}

TEST_F(VideoTest, RunLengthPictureAndPageToPicture)
{
    installMcga();
    std::vector<uint8_t> bytes(sizeof(ZBITMAP));
    ZBITMAP header = {BM_RLE, 0, 6, 2, 6, 0, 0};
    std::memcpy(bytes.data(), &header, sizeof(header));
    // Each group is a skip count, a pixel count and that many pixels; a pixel count of 0 ends the
    // row. In row 0 the first group lands on columns 1 and 2, the skip of 2 passes columns 3 and
    // 4, and the 5 lands on column 5.
    const uint8_t rle[] = {1, 2, 8, 9, 2, 1, 5, 0, 0,  // row 0: skip 1, 8 9, skip 2, 5
                           0, 1, 3, 7, 0};             // row 1: 3, end (skip 7 ignored)
    bytes.insert(bytes.end(), rle, rle + sizeof(rle));
    Video.BlitRLE2V(reinterpret_cast<const ZBITMAP*>(bytes.data()), 0, 10, 20);
    EXPECT_EQ(litPixels(), (std::set<Pixel>{{11, 20}, {12, 20}, {15, 20}, {10, 21}}));
    EXPECT_EQ(at(12, 20), 9);
    EXPECT_EQ(at(15, 20), 5);

    // The EEh filling marks the bytes that the copy has to leave alone.
    std::vector<uint8_t> pic(sizeof(ZBITMAP) + 4 * 3, 0xEE);
    ZBITMAP picHeader = {BM_RAW, 0, 4, 3, 4, 0, 0};
    std::memcpy(pic.data(), &picHeader, sizeof(picHeader));
    auto* target = reinterpret_cast<ZBITMAP*>(pic.data());
    // The right and bottom edges, 13 and 22, are left out. The 8 and 9 drawn above arrive in
    // columns 1 and 2, and the dark pixel below the 8 is copied as 0 over the filling.
    Video.BlitV2M(0, 11, 20, 13, 22, target, 1, 1);  // 2 x 2 into column 1 of row 1
    EXPECT_EQ(target->data[4 + 1], 8);
    EXPECT_EQ(target->data[4 + 2], 9);
    EXPECT_EQ(target->data[8 + 1], 0);
    EXPECT_EQ(target->data[0], 0xEE);
    EXPECT_EQ(target->data[4 + 3], 0xEE);
}

// The planes of video memory as (plane, offset) pairs holding a non-zero byte.
std::set<Pixel> litPlaneBytes()
{
    // In a mode 320 wide, pixel x of row y is in plane x & 3 at offset y * 80 + x / 4.
    std::set<Pixel> lit;
    for (int plane = 0; plane < 4; plane++)
        for (int i = 0; i < kVgaWindowSize; i++)
            if (vgaPlane(plane)[i])
                lit.insert({plane, i});
    return lit;
}

TEST_F(VideoTest, PlanarHLineUsesEdgeMasks)
{
    ASSERT_EQ(gFindMode(320, 240, 256, NONCHAIN256), 1);
    Video.SetMode();
    gColor = 3;
    Video.HLine(0, 0, 5, 6);  // one byte, mask 0Eh & 07h = 06h
    EXPECT_EQ(litPlaneBytes(), (std::set<Pixel>{{1, 1}, {2, 1}}));
    Video.Clear(0);
    Video.HLine(0, 2, 3, 8);  // masks 08h, 0Fh, 01h
    // Row 2 starts at offset 160. Column 3 is the last pixel of byte 160, columns 4 to 7 fill byte
    // 161, and column 8 is the first pixel of byte 162.
    EXPECT_EQ(litPlaneBytes(), (std::set<Pixel>{{3, 160}, {0, 161}, {1, 161}, {2, 161}, {3, 161}, {0, 162}}));
    Video.Clear(0);
    // Row 1, column 7 is plane 3 at 80 + 1 = 81. The line in column 4 uses plane 0 of byte 1 in
    // both rows.
    Video.SetPixel(0, 7, 1);
    Video.VLine(0, 4, 0, 1);
    EXPECT_EQ(litPlaneBytes(), (std::set<Pixel>{{3, 81}, {0, 1}, {0, 81}}));
}

TEST_F(VideoTest, PlanarFillBoxCoversTheBoxInEveryPlane)
{
    ASSERT_EQ(gFindMode(360, 270, 256, NONCHAIN256), 1);
    Video.SetMode();
    gColor = 0x21;
    // The box covers all three parts of a fill: columns 2 and 3 end byte 0, 4 to 7 are a whole
    // byte, and 8 to 10 begin byte 2.
    Video.FillBox(1, 2, 1, 11, 3);  // on page 1, columns 2..10, rows 1..2
    std::vector<uint8_t> shown(360 * 270);
    // The scan-out shows the current page only, so page 1 has to be selected before its box can be
    // read.
    Video.SetPage(1, 0, 0, false);
    EXPECT_EQ(Video.GetPage(), 1);
    vgaScanout(360, 270, shown.data());
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 14; x++) {
            bool inside = x >= 2 && x <= 10 && y >= 1 && y <= 2;
            EXPECT_EQ(shown[y * 360 + x], inside ? 0x21 : 0) << x << "," << y;
        }
    Video.SetPage(0, 0, 0, false);
    vgaScanout(360, 270, shown.data());
    // Page 0 stays dark, so the fill was offset to its own page.
    EXPECT_EQ(shown[360 + 2], 0);
    Video.FillBox(0, 5, 0, 7, 1);  // one byte column, mask 0Eh & 07h
    // The box on page 1 is still in memory, so single bytes are looked up instead of comparing the
    // whole set.
    EXPECT_EQ(litPlaneBytes().count({1, 1}), 1u);
    EXPECT_EQ(litPlaneBytes().count({3, 1}), 0u);
}

TEST_F(VideoTest, PlanarSetModeProgramsTheRegisters)
{
    ASSERT_EQ(gFindMode(320, 240, 256, NONCHAIN256), 1);
    Video.SetMode();
    // The chain-4 bit (08h) is off, which gives the program separate access to the four planes.
    EXPECT_EQ(vgaSeq(4), 0x06);
    EXPECT_EQ(vgaSeq(2), 0x0F);
    EXPECT_EQ(vgaMisc(), 0xE3);
    // The CRTC ignores writes to registers 0 to 7 while bit 7 of register 11h is set. The value
    // below, ACh, has that bit set again, so the timing must be written before it.
    EXPECT_EQ(vgaCrtc(0x06), 0x0D);  // written after the unprotect
    EXPECT_EQ(vgaCrtc(0x11), 0xAC);
    EXPECT_EQ(vgaCrtc(0x13), 40);  // offset: bytesPerRow / 2
    EXPECT_EQ(vgaAttr(0x13), 0);
    // The operations write only the data port: the index stays at the map mask.
    EXPECT_EQ(vgaInByte(kPortSeqIndex), 0x02);

    // Mode-Y goes in over Mode-X here, so the timing and clock values Mode-X left behind have to
    // be replaced as well.
    ASSERT_EQ(gFindMode(320, 400, 256, NONCHAIN256), 1);
    Video.SetMode();
    // The low five bits are 0, so each row takes one scan line instead of two, which turns the 200
    // rows of the BIOS mode into 400.
    EXPECT_EQ(vgaCrtc(0x09), 0x40);
    EXPECT_EQ(vgaCrtc(0x06), 0xBF);  // Mode-Y keeps the BIOS timing
    EXPECT_EQ(vgaMisc(), 0x63);
}

TEST_F(VideoTest, PlanarSetPageShowsThePageFromItsStartAddress)
{
    ASSERT_EQ(gFindMode(320, 240, 256, NONCHAIN256), 1);
    Video.SetMode();
    gColor = 0x44;
    Video.SetPixel(2, 5, 7);
    Video.SetPage(2, 0, 0, true);
    // Page 2 starts at 2 * 19200 = 38400 = 9600h, with the high byte in register 0Ch and the low
    // byte in 0Dh.
    EXPECT_EQ((vgaCrtc(0x0C) << 8) | vgaCrtc(0x0D), 0x9600);
    std::vector<uint8_t> shown(320 * 240);
    vgaScanout(320, 240, shown.data());
    EXPECT_EQ(shown[7 * 320 + 5], 0x44);
    EXPECT_EQ(shown[7 * 320 + 4], 0);
}

TEST_F(VideoTest, McgaSetModeShowsPageZero)
{
    ASSERT_TRUE(platInit(headlessOptions()));
    installMcga();
    Video.SetMode();
    EXPECT_EQ(gGetMode(), 0x13);
    EXPECT_EQ(vgaCrtc(0x13), 40);  // 320 / 8
    gColor = 12;
    Video.SetPixel(0, 3, 2);
    std::vector<uint8_t> shown(320 * 200);
    vgaScanout(320, 200, shown.data());
    EXPECT_EQ(shown[2 * 320 + 3], 12);
    // gSetMode returns the mode it replaces.
    EXPECT_EQ(gSetMode(3), 0x13);
    EXPECT_EQ(gGetMode(), 3);
    platShutdown();
}

TEST_F(VideoTest, BiosModeQueryAndRestore)
{
    ASSERT_TRUE(platInit(headlessOptions()));
    EXPECT_EQ(gGetMode(), 3);
    EXPECT_EQ(gSetMode(0), 3);  // 0 only queries
    EXPECT_EQ(gGetMode(), 3);
    installMcga();
    // Installing a driver is enough to record the text mode; no graphics mode has been set yet.
    EXPECT_EQ(nTextMode, 3);
    gSetMode(0x13);
    EXPECT_TRUE(platDisplayIsOpen());
    // Going back to text also closes the display that mode 13h opened.
    gRestoreMode();
    EXPECT_EQ(gGetMode(), 3);
    EXPECT_FALSE(platDisplayIsOpen());
    platShutdown();
}

TEST_F(VideoTest, DacTakesTheUpperSixBits)
{
    ASSERT_TRUE(platInit(headlessOptions()));
    gSetDAC(5, 255, 128, 0);
    // The DAC holds three bytes per colour, so colour 5 starts at 15. Its parts have 6 bits: 255
    // >> 2 is 3Fh and 128 >> 2 is 20h.
    EXPECT_EQ(vgaDac()[15], 0x3F);
    EXPECT_EQ(vgaDac()[16], 0x20);
    EXPECT_EQ(vgaDac()[17], 0x00);
    RGB colours[256];
    for (int i = 0; i < 256; i++)
        colours[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 7};
    gSetDACRange(0, 256, colours);
    EXPECT_EQ(vgaDac()[3 * 200 + 0], 200 >> 2);
    EXPECT_EQ(vgaDac()[3 * 200 + 1], 55 >> 2);
    EXPECT_EQ(vgaDac()[3 * 200 + 2], 1);
    gSetDACRange(254, 3, colours);  // the write index wraps at 256
    EXPECT_EQ(vgaDac()[3 * 0 + 2], 1);
    EXPECT_EQ(vgaDac()[3 * 0 + 0], 2 >> 2);
    platShutdown();
}

}  // namespace
