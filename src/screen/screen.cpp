// Palettes, shade tables, gamma, fades, the message line and the video mode.
#include "screen/screen.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/engine.h"
#include "gfx/gfx.h"
#include "resource/resource.h"
#include "services/debug.h"
#include "services/error.h"
#include "services/gameclock.h"
#include "services/tio.h"
#include "video/video.h"

// Turns palette and gamma resources into the colours sent to the hardware, and ties the 2-D
// library's page 0 to the engine's frame. scrInit must come first, for the gamma table, then
// scrLoadPalette, for the palettes and shade tables; after that scrSetPalette and scrSetGamma
// rebuild baseDAC and raise DacInvalid, which scrSetDac checks before writing. Fades work on their
// own copy of the colours and write curDAC straight to the hardware. The message line shares only
// the game clock with the rest.
const LOADITEM PAL[kPalettes] = {
    {0, "GLOOM"}, {1, "WATER"}, {2, "BEAST"}, {3, "SEWER"}, {4, "INVULN1"},
};

// Each number is used directly as an index into palookup, so a renumbered entry changes which
// table a shade number selects.
const LOADITEM PLU[kShadeTables] = {
    {0, "NORMAL"}, {1, "SATURATE"}, {2, "BEAST"},   {3, "TOMMY"},   {4, "SPIDER3"},
    {5, "GRAY"},   {6, "GRAYISH"},  {7, "SPIDER1"}, {8, "SPIDER2"}, {9, "FLAME"},
    {10, "COLD"},  {11, "P1"},      {12, "P2"},     {13, "P3"},     {14, "P4"},
};

const RGB StdPal[kStdColors] = {
    {0, 0, 0},       {0, 0, 170},     {0, 170, 0},     {0, 170, 170},   {170, 0, 0},     {170, 0, 170},
    {170, 85, 0},    {170, 170, 170}, {85, 85, 85},    {85, 85, 255},   {85, 255, 85},   {85, 255, 255},
    {255, 85, 85},   {255, 85, 255},  {255, 255, 85},  {255, 255, 255}, {241, 241, 241}, {226, 226, 226},
    {211, 211, 211}, {196, 196, 196}, {181, 181, 181}, {166, 166, 166}, {151, 151, 151}, {136, 136, 136},
    {120, 120, 120}, {105, 105, 105}, {90, 90, 90},    {75, 75, 75},    {60, 60, 60},    {45, 45, 45},
    {30, 30, 30},    {15, 15, 15},
};

uint8_t gStdColor[kStdColors];
// Read only by scrLoadPLUs, so a change takes effect the next time the tables are loaded.
uint8_t gFogMode = 0;
int32_t gGammaLevels;
RGB* palTable[kPalettes];
uint8_t* gammaTable;
int32_t curPalette, curGamma;
RGB baseDAC[256];
RGB curDAC[256];
uint8_t DacInvalid = 1;

namespace {

constexpr int32_t kShadeRows = 64;
constexpr int32_t kBlendTableSize = 256 * 256;  // translucency and fog tables
constexpr int32_t kMessageTicks = 360;

struct ScreenState {
    // Kept unchanged while a fade runs: every step is worked out from these colours, so rounding
    // does not build up from step to step.
    RGB fromDAC[256];
    RGB toRGB;
    char message[256];
    int32_t messageTime;

    // Clears the bytes directly, so any member added here must be plain data for which all zeros
    // is a valid start.
    void reset() { std::memset(this, 0, sizeof(*this)); }
};
ScreenState scr;

}  // namespace

// Forgets the pointers to locked resources without unlocking them, and leaves the engine's own
// palette and palookup alone.
void scrReset()
{
    scr.reset();
    std::memset(gStdColor, 0, sizeof(gStdColor));
    gFogMode = 0;
    gGammaLevels = 0;
    std::memset(palTable, 0, sizeof(palTable));
    gammaTable = nullptr;
    curPalette = curGamma = 0;
    std::memset(baseDAC, 0, sizeof(baseDAC));
    std::memset(curDAC, 0, sizeof(curDAC));
    DacInvalid = 1;
}

void scrInit()
{
    dprintf("Initializing engine\n");
    tioPrint("Initializing engine");
    initengine();
    curPalette = curGamma = 0;

    dprintf("Loading gamma correction table\n");
    tioPrint("Loading gamma correction table");
    DICTNODE* hGamma = gSysRes.Lookup("gamma", "DAT");
    if (!hGamma)
        ThrowError("Gamma table not found");
    // Whole rows only: a table of 4096 bytes gives 16 levels, numbered 0 to 15, and leftover bytes
    // are ignored.
    gGammaLevels = hGamma->size / 256;
    gammaTable = static_cast<uint8_t*>(gSysRes.Lock(hGamma));
}

void scrLoadPalette()
{
    tioPrint("Loading palettes");
    for (const LOADITEM& item : PAL) {
        DICTNODE* hPal = gSysRes.Lookup(item.name, "PAL");
        if (!hPal)
            ThrowError("%s.PAL not found", item.name);
        // Every palette is read as 256 entries; a shorter one would be read past its end.
        if (hPal->size < static_cast<int32_t>(sizeof(RGB) * 256))
            ThrowError("Incorrect PAL size");
        palTable[item.number] = static_cast<RGB*>(gSysRes.Lock(hPal));
    }
    // The engine gets palette 0. scrFindClosestColor searches this copy, so its answers do not
    // follow a later scrSetPalette.
    std::memcpy(palette, palTable[0], sizeof(palette));
    numpalookups = kShadeRows;
    paletteloaded = 1;

    scrLoadPLUs();

    tioPrint("Loading translucency table");
    DICTNODE* hTrans = gSysRes.Lookup("TRANS", "TLU");
    if (!hTrans)
        ThrowError("TRANS.TLU not found");
    if (hTrans->size < kBlendTableSize)
        ThrowError("Incorrect TLU size");
    transluc = static_cast<uint8_t*>(gSysRes.Lock(hTrans));
    fixtransluscence();
}

void scrLoadPLUs()
{
    if (gFogMode) {
        DICTNODE* hFog = gSysRes.Lookup("FOG", "FLU");
        if (!hFog)
            ThrowError("FOG.FLU not found");
        // 16 distance bands of 16 shade levels, 256 rows in all.
        if (hFog->size < kBlendTableSize)
            ThrowError("Incorrect FLU size");
        // With fog on, all fifteen numbers share this one table, so the shade number asked for
        // makes no difference.
        palookup[0] = static_cast<uint8_t*>(gSysRes.Lock(hFog));
        for (const LOADITEM& item : PLU)
            palookup[item.number] = palookup[0];
        parallaxvisibility = 3072;
        return;
    }
    for (const LOADITEM& item : PLU) {
        DICTNODE* hPlu = gSysRes.Lookup(item.name, "PLU");
        if (!hPlu)
            ThrowError("%s.PLU not found", item.name);
        // Division drops a remainder, so 16384 bytes pass as 64 rows, and so does a file with up
        // to 255 extra bytes.
        if (hPlu->size / 256 != kShadeRows)
            ThrowError("Incorrect PLU size");
        palookup[item.number] = static_cast<uint8_t*>(gSysRes.Lock(hPlu));
    }
}

// Finds the entry with the smallest sum of squared differences. The sum can only grow, so an entry
// is dropped as soon as its partial sum reaches the best so far. Equal distances are dropped too,
// so the lowest index wins a tie. The engine's palette must be loaded first.
uint8_t scrFindClosestColor(int32_t r, int32_t g, int32_t b)
{
    int32_t best = 0;
    int64_t bestDistance = INT64_MAX;
    for (int32_t i = 0; i < 256; i++) {
        const uint8_t* entry = &palette[i * 3];
        // Green first: it is the largest part of most distances, so most
        // entries are given up on after one or two terms.
        int64_t dg = entry[1] - g;
        int64_t distance = dg * dg;
        if (distance >= bestDistance)
            continue;
        int64_t dr = entry[0] - r;
        distance += dr * dr;
        if (distance >= bestDistance)
            continue;
        int64_t db = entry[2] - b;
        distance += db * db;
        if (distance >= bestDistance)
            continue;
        best = i;
        bestDistance = distance;
        if (distance == 0)
            break;
    }
    return static_cast<uint8_t>(best);
}

void scrCreateStdColors()
{
    for (int i = 0; i < kStdColors; i++)
        gStdColor[i] = scrFindClosestColor(StdPal[i].r, StdPal[i].g, StdPal[i].b);
}

// The parameter hides the engine's palette array here. Going through scrSetGamma rebuilds baseDAC
// with the current gamma level, so the gamma table must already be loaded.
void scrSetPalette(int32_t palette)
{
    dassert(palette >= 0 && palette < kPalettes);
    curPalette = palette;
    scrSetGamma(curGamma);
}

void scrSetGamma(int32_t nGamma)
{
    dassert(nGamma >= 0);
    dassert(nGamma < gGammaLevels);
    curGamma = nGamma;
    // Level 2, for example, starts at byte 512. The same row serves red, green and blue.
    const uint8_t* row = gammaTable + nGamma * 256;
    const RGB* pal = palTable[curPalette];
    for (int i = 0; i < 256; i++)
        baseDAC[i] = {row[pal[i].r], row[pal[i].g], row[pal[i].b]};
    DacInvalid = 1;
}

void scrSetDac()
{
    // Returns before DacInvalid is cleared, so the colours stay pending and are written by the
    // first call under another vidoption.
    if (vidoption == 6)
        return;
    if (DacInvalid) {
        gSetDACRange(0, 256, baseDAC);
        DacInvalid = 0;
    }
}

// Starts from the colours of the last fade step, so a new fade can carry on from where the
// previous one stopped.
void scrSetupFade(uint8_t r, uint8_t g, uint8_t b)
{
    std::memcpy(scr.fromDAC, curDAC, sizeof(scr.fromDAC));
    scr.toRGB = {r, g, b};
}

// The target colour stays as scrSetupFade left it. Amounts falling from 65536 to 0 then lead from
// that colour back to baseDAC.
void scrSetupUnfade()
{
    std::memcpy(scr.fromDAC, baseDAC, sizeof(scr.fromDAC));
}

namespace {

uint8_t blend(uint8_t from, uint8_t to, int32_t amount)
{
    // At 65536 the shift cancels exactly and gives the target. From 200 to 0 at 32768, -200 *
    // 32768 >> 16 is -100, giving 100. The shift rounds down, so a falling channel moves by one at
    // the smallest non-zero amount.
    return static_cast<uint8_t>(from + ((int64_t(to - from) * amount) >> 16));
}

}  // namespace

void scrFadeAmount(int32_t amount)
{
    for (int i = 0; i < 256; i++) {
        curDAC[i].r = blend(scr.fromDAC[i].r, scr.toRGB.r, amount);
        curDAC[i].g = blend(scr.fromDAC[i].g, scr.toRGB.g, amount);
        curDAC[i].b = blend(scr.fromDAC[i].b, scr.toRGB.b, amount);
    }
    // Written at once, without touching DacInvalid; baseDAC goes out again only after scrSetGamma
    // or scrReset raises the flag.
    gSetDACRange(0, 256, curDAC);
}

void scrSetMessage(const char* text)
{
    scr.messageTime = gGameClock;
    // Text beyond 255 characters is cut off; the last byte is kept for the terminator.
    std::strncpy(scr.message, text, sizeof(scr.message) - 1);
    scr.message[sizeof(scr.message) - 1] = '\0';
}

const char* scrMessageText()
{
    return scr.message;
}

int32_t scrMessageSetAt()
{
    return scr.messageTime;
}

int32_t scrMessageTicksLeft()
{
    // A message set at tick 1000 has 1 tick left at 1359 and 0 from 1360 on, the same limit
    // scrDisplayMessage2 uses for drawing.
    return std::max<int32_t>(scr.messageTime + kMessageTicks - gGameClock, 0);
}

void scrDisplayMessage(int32_t color)
{
    scrDisplayMessage2(0, 0, color);
}

void scrDisplayMessage2(int32_t x, int32_t y, int32_t color)
{
    if (gGameClock < scr.messageTime + kMessageTicks)
        gfxDrawText(windowx1 + x, windowy1 + y, color, scr.message, nullptr);
}

namespace {

// Page 0 of the driver is the engine's current frame.
void bindPageToFrame()
{
    PAGE_STRUCT& page = gPageTable[0];
    page.begin = frameplace;
    page.size = static_cast<uint32_t>(xdim * ydim);
    page.width = static_cast<uint32_t>(xdim);
    page.height = static_cast<uint32_t>(ydim);
    page.bytesPerRow = static_cast<uint32_t>(xdim);
    gfxSetClip(0, 0, xdim, ydim);
    static_assert(sizeof(gYLookup) == sizeof(ylookup));
    std::memcpy(gYLookup, ylookup, sizeof(gYLookup));
    if (vidoption == 1 || vidoption == 2) {
        // In these modes a row may be longer than the visible width, so the pitch is taken from
        // the engine's offset of row 1 instead of xdim.
        page.bytesPerRow = static_cast<uint32_t>(ylookup[1]);
        page.begin = frameplace;
    }
}

}  // namespace

void scrSetGameMode(int32_t mode, int32_t width, int32_t height)
{
    if (setgamemode(static_cast<uint8_t>(mode), width, height) < 0) {
        if (setgamemode(2, width, height) < 0)
            ThrowError("Standard video mode failed");
        // Records the mode really set, so the resolution test below does not reject a request for
        // mode 6 that fell back to 2.
        mode = 2;
    }
    if (mode == 6 && (width != 320 || height != 200))
        ThrowError("You wanker!  This video mode doesn't support specified resolution.");

    dprintf("Video driver init\n");
    tioPrint("Video driver init");
    if (!gFindMode(320, 200, 256, CHAIN256))
        ThrowError("Video driver not found");
    // Must follow setgamemode, since it copies the frame address, dimensions and row table that
    // belong to the new mode.
    bindPageToFrame();

    clearview(0);
    scrNextPage();
    scrSetDac();
}

void scrNextPage()
{
    nextpage();
    // Only mode 1 moves the frame, but following it always costs nothing.
    gPageTable[0].begin = frameplace;
}
