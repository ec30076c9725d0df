// The planar driver. Every store goes through the VGA's map mask; the
// sequencer index stays at 02h after SetMode, so the operations only write
// the data port 3C5h.
#include "video/planar.h"

#include <cstddef>
#include <cstring>

#include "video/vga.h"

namespace {

// Drives four 256-colour modes in which four neighbouring pixels share one address, one in each
// plane. A mode is a constant record of page layouts and CRTC values; templates bind each record
// to its own Init and SetMode, and the remaining functions are shared. Init fills the global page
// table and gYLookup, and SetMode must follow it, since it shows page 0 and leaves the sequencer
// index on the map mask. After that a drawing call sets the mask and then stores bytes through
// vgaPlanarStore.
struct PageLayout {
    uint32_t flags, begin, size, width, height, bytesPerRow;
};

struct CrtcValue {
    uint8_t index, value;
};

struct PlanarMode {
    int pages;
    PageLayout layout[kMaxPages];
    uint8_t misc;  // 0: the mode keeps the BIOS timing (Mode-Y)
    // Written in table order by SetMode.
    const CrtcValue* crtc;
    int nCrtc;
};

// Registers 0 to 7 must come before 11h in each table: the value written to 11h here has bit 7
// set, which locks them again.
constexpr CrtcValue kCrtcW[] = {{0x00, 0x6B}, {0x01, 0x59}, {0x02, 0x5A}, {0x03, 0x8E}, {0x04, 0x5E}, {0x05, 0x8A},
                                {0x06, 0x40}, {0x07, 0xF0}, {0x09, 0x61}, {0x10, 0x24}, {0x11, 0xAA}, {0x12, 0x1B},
                                {0x13, 0x2D}, {0x14, 0x00}, {0x15, 0x1B}, {0x16, 0x3A}, {0x17, 0xE3}};
constexpr CrtcValue kCrtcX[] = {{0x06, 0x0D}, {0x07, 0x3E}, {0x09, 0x41}, {0x10, 0xEA}, {0x11, 0xAC},
                                {0x12, 0xDF}, {0x14, 0x00}, {0x15, 0xE7}, {0x16, 0x06}, {0x17, 0xE3}};
// Touches none of registers 0 to 7, so this mode needs no unlocking and can skip the whole misc
// step.
constexpr CrtcValue kCrtcY[] = {{0x09, 0x40}, {0x14, 0x00}, {0x17, 0xE3}};
constexpr CrtcValue kCrtcZ[] = {{0x00, 0x6B}, {0x01, 0x59}, {0x02, 0x5A}, {0x03, 0x8E}, {0x04, 0x5E}, {0x05, 0x8A},
                                {0x06, 0x0D}, {0x07, 0x3E}, {0x09, 0x40}, {0x10, 0xEA}, {0x11, 0xAC}, {0x12, 0xDF},
                                {0x13, 0x2D}, {0x14, 0x00}, {0x15, 0xE7}, {0x16, 0x06}, {0x17, 0xE3}};

// Takes the length from the array type, so nCrtc follows when a table gains or loses an entry.
template <size_t N>
constexpr int count(const CrtcValue (&)[N])
{
    return static_cast<int>(N);
}

const PlanarMode kModeW = {
    3,
    {{1, 0xA0000, 24300, 360, 270, 90}, {1, 0xA5EEC, 24300, 360, 270, 90}, {0, 0xABDD8, 16920, 360, 180, 90}},
    0xE7,
    kCrtcW,
    count(kCrtcW)};
// Sizes count addresses, not pixels: 320 / 4 = 80 bytes a row, and 80 * 240 = 19200. The pages
// follow one another, 0xA4B00 being 0xA0000 + 19200, and the last, shorter one fills up the 64 KiB
// window.
const PlanarMode kModeX = {4,
                           {{1, 0xA0000, 19200, 320, 240, 80},
                            {1, 0xA4B00, 19200, 320, 240, 80},
                            {1, 0xA9600, 19200, 320, 240, 80},
                            {0, 0xAE100, 7920, 320, 99, 80}},
                           0xE3,
                           kCrtcX,
                           count(kCrtcX)};
const PlanarMode kModeY = {
    3,
    {{1, 0xA0000, 32000, 320, 400, 80}, {1, 0xA7D00, 32000, 320, 400, 80}, {0, 0xAFA00, 1520, 320, 19, 80}},
    0,
    kCrtcY,
    count(kCrtcY)};
const PlanarMode kModeZ = {
    2, {{1, 0xA0000, 43200, 360, 480, 90}, {0, 0xAA8C0, 22320, 360, 248, 90}}, 0xE7, kCrtcZ, count(kCrtcZ)};

struct PlanarState {
    int currentPage;
    void reset() { currentPage = 0; }
};
PlanarState planar;

// Bit n stands for plane n. The left mask, indexed by x mod 4 of the first pixel, keeps that pixel
// and those right of it in the byte; the right mask does the same for the last pixel and those
// left of it.
const uint8_t kLeftMask[4] = {0x0F, 0x0E, 0x0C, 0x08};
const uint8_t kRightMask[4] = {0x01, 0x03, 0x07, 0x0F};

// Works only while the sequencer index is 2, as SetMode leaves it. Code that selects another
// sequencer register must put the index back, or this write lands in that register.
inline void setMapMask(uint8_t mask)
{
    vgaOutByte(kPortSeqData, mask);
}

inline uint8_t* byteAt(int page, int x, int y)
{
    return gPageTable[page].begin + gYLookup[y] + x / 4;
}

inline uint8_t colorByte()
{
    return static_cast<uint8_t>(gColor);
}

void planarInit(const PlanarMode& mode)
{
    planar.reset();
    gPages = mode.pages;
    std::memset(gPageTable, 0, sizeof(gPageTable));
    for (int i = 0; i < mode.pages; i++) {
        const PageLayout& l = mode.layout[i];
        gPageTable[i] = {l.flags, vgaWindowAddress(l.begin), l.size, l.width, l.height, l.bytesPerRow};
    }
    // One table serves the whole mode, which works because all pages of a mode have the same row
    // length.
    for (int i = 0; i < kYLookupRows; i++)
        gYLookup[i] = i * static_cast<int>(gPageTable[0].bytesPerRow);
}

void planarSetPage(int page, int x, int y, bool wait)
{
    planar.currentPage = page;
    const PAGE_STRUCT& p = gPageTable[page];
    uint32_t start = static_cast<uint32_t>(p.begin - vgaWindow()) + gYLookup[y] + x / 4;
    // With chain-4 off the offset register counts 2 bytes, so a row of 90 bytes gives 45.
    vgaShowStart(start, static_cast<uint8_t>(p.bytesPerRow / 2), x, wait);
}

void planarSetMode(const PlanarMode& mode)
{
    // Mode 13h is the starting point: it loads a full register set with chain-4 on, so the changes
    // below have to come after it.
    vgaBiosSetMode(0x13);
    // The low byte is the register and the high byte its value: register 4 gets 06h, in which bit
    // 3, chain-4, is clear.
    vgaOutWord(kPortSeqIndex, 0x0604);  // chain-4 off
    if (mode.misc) {
        // The sequencer is held in reset while the misc register changes the clock, and restarted
        // afterwards.
        vgaOutWord(kPortSeqIndex, 0x0100);  // synchronous reset
        vgaOutByte(kPortMisc, mode.misc);
        vgaOutWord(kPortSeqIndex, 0x0300);  // restart
        vgaOutByte(kPortCrtcIndex, 0x11);
        uint8_t protect = vgaInByte(kPortCrtcData);
        // Mode 13h leaves bit 7 of register 11h set, and without this write the new values for
        // registers 0 to 7 would be ignored.
        vgaOutByte(kPortCrtcData, protect & 0x7F);  // unprotect registers 0 to 7
    }
    for (int i = 0; i < mode.nCrtc; i++)
        vgaOutWord(kPortCrtcIndex, static_cast<uint16_t>(mode.crtc[i].index | (mode.crtc[i].value << 8)));
    vgaOutWord(kPortSeqIndex, 0x0F02);  // all planes; the index stays at the map mask
    uint8_t* window = vgaWindow();
    // With all planes selected one store clears four pixels, so this pass over 64 KiB of addresses
    // clears all four planes.
    for (int i = 0; i < kVgaWindowSize; i++)
        vgaPlanarStore(window + i, 0);
    planarSetPage(0, 0, 0, true);
}

int planarValid()
{
    return 1;
}

int planarGetPage()
{
    return planar.currentPage;
}

void planarClear(int page)
{
    setMapMask(0x0F);
    uint8_t* p = gPageTable[page].begin;
    // Size counts addresses; each store reaches the four planes at once.
    for (uint32_t i = 0; i < gPageTable[page].size; i++)
        vgaPlanarStore(p + i, 0);
}

void planarSetPixel(int page, int x, int y)
{
    // x = 6 gives mask 4, plane 2, at byte 1 of the row.
    setMapMask(static_cast<uint8_t>(1 << (x & 3)));
    vgaPlanarStore(byteAt(page, x, y), colorByte());
}

// Draws both ends and expects x0 <= x1. From 5 to 14 the first byte takes mask 0x0E for pixels 5
// to 7, one middle byte takes pixels 8 to 11, and the last takes 0x07 for 12 to 14.
void planarHLine(int page, int y, int x0, int x1)
{
    uint8_t left = kLeftMask[x0 & 3];
    uint8_t right = kRightMask[x1 & 3];
    uint8_t* p = byteAt(page, x0, y);
    uint8_t c = colorByte();
    int bytes = x1 / 4 - x0 / 4;
    if (bytes == 0) {
        // Both ends fall in one byte, so only planes in both masks count: 1 to 2 gives 0x0E & 0x07
        // = 0x06.
        setMapMask(left & right);
        vgaPlanarStore(p, c);
        return;
    }
    setMapMask(left);
    vgaPlanarStore(p, c);
    if (bytes > 1) {
        setMapMask(0x0F);
        for (int i = 1; i < bytes; i++)
            vgaPlanarStore(p + i, c);
    }
    setMapMask(right);
    vgaPlanarStore(p + bytes, c);
}

// Leaves the map mask alone, so the caller must set it first. A count of 0 or less stores nothing.
void planarColumn(uint8_t* p, ptrdiff_t step, int count, uint8_t c)
{
    for (; count > 0; count--, p += step)
        vgaPlanarStore(p, c);
}

void planarVLine(int page, int x, int y0, int y1)
{
    setMapMask(static_cast<uint8_t>(1 << (x & 3)));
    planarColumn(byteAt(page, x, y0), gPageTable[page].bytesPerRow, y1 - y0 + 1, colorByte());
}

// The map mask is set once per edge column and once for the whole middle.
void planarFillBox(int page, int x0, int y0, int x1, int y1)
{
    if (x0 >= x1 || y0 >= y1)
        return;
    // x1 is exclusive, while the masks and the byte count need the last pixel drawn.
    int xLast = x1 - 1;
    uint8_t left = kLeftMask[x0 & 3];
    uint8_t right = kRightMask[xLast & 3];
    ptrdiff_t step = gPageTable[page].bytesPerRow;
    int rows = y1 - y0;
    uint8_t c = colorByte();
    uint8_t* p = byteAt(page, x0, y0);
    int bytes = xLast / 4 - x0 / 4;
    if (bytes == 0) {
        setMapMask(left & right);
        planarColumn(p, step, rows, c);
        return;
    }
    setMapMask(left);
    planarColumn(p, step, rows, c);
    // The edges are drawn as columns, so each needs just one mask write for all rows.
    setMapMask(right);
    planarColumn(p + bytes, step, rows, c);
    // With bytes equal to 1 the two edge columns already cover the box.
    if (bytes > 1) {
        setMapMask(0x0F);
        for (int row = 0; row < rows; row++)
            for (int i = 1; i < bytes; i++)
                vgaPlanarStore(p + row * step + i, c);
    }
}

// The planar driver draws no pictures, text or diagonal lines; the system
// binds only the MCGA driver to its frame, so these entries do nothing.
int planarGetPixel(int, int, int)
{
    return 0;
}
void planarNoLine(int, int, int, int, int) {}
void planarNoRopLine(int, int, int, int) {}
void planarNoBlitRLE(const ZBITMAP*, int, int, int) {}
void planarNoBlitV2M(int, int, int, int, int, ZBITMAP*, int, int) {}
void planarNoBlitM2V(const uint8_t*, int, int, int, int, int, int) {}
void planarNoBlitBlock(const uint8_t*, int, int, int, int, int, int, int) {}

// The kernel calls Init and SetMode without arguments, so the mode is a template parameter and
// each mode gets plain functions of its own.
template <const PlanarMode& mode>
void initMode()
{
    planarInit(mode);
}
template <const PlanarMode& mode>
void setMode()
{
    planarSetMode(mode);
}

// The initialiser is positional and must follow VGT's field order. Both raster-operation line
// slots share one empty function, as do the last two blit slots, because their parameter types
// match.
template <const PlanarMode& mode>
VGT planarDriver(const char* name, int x, int y)
{
    return {planarValid,
            name,
            x,
            y,
            8,
            NONCHAIN256,
            initMode<mode>,
            setMode<mode>,
            planarSetPage,
            planarGetPage,
            planarClear,
            planarSetPixel,
            planarGetPixel,
            planarHLine,
            planarVLine,
            planarNoLine,
            planarFillBox,
            planarNoRopLine,
            planarNoRopLine,
            planarNoBlitRLE,
            planarNoBlitV2M,
            planarNoBlitM2V,
            planarNoBlitBlock,
            planarNoBlitBlock};
}

}  // namespace

// The sizes passed here are what gFindMode compares, so they must agree with page 0 of the mode's
// record.
VGT vgtModeW = planarDriver<kModeW>("Mode-W 360x270 256 Color", 360, 270);
VGT vgtModeX = planarDriver<kModeX>("Mode-X 320x240 256 Color", 320, 240);
VGT vgtModeY = planarDriver<kModeY>("Mode-Y 320x400 256 Color", 320, 400);
VGT vgtModeZ = planarDriver<kModeZ>("Mode-Z 360x480 256 Color", 360, 480);
