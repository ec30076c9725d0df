// The engine's shared tables, start-up, video modes and pages.
#include "engine/engine.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "engine/engine_state.h"
#include "platform/platform.h"

// These globals say where drawing goes and with which tables. After initengine has cleared them,
// setgamemode or engineDrawInto points frameplace, the row offsets and the clip window at a frame,
// and nextpage presents it and flips pages when there are two. Drawing code reads all of these
// directly, so frameplace, xdim, ydim and ylookup must change together.
EngineState gEngine;

int16_t tilesizx[kMaxTiles];
int16_t tilesizy[kMaxTiles];
int32_t picanm[kMaxTiles];
uint8_t* waloff[kMaxTiles];
uint8_t picsiz[kMaxTiles];
uint8_t tilefilenum[kMaxTiles];
int32_t tilefileoffs[kMaxTiles];
uint8_t gotpic[(kMaxTiles + 7) / 8];
int32_t numtiles;
int32_t artversion;

uint8_t palette[768];
uint8_t* palookup[kMaxPalookups];
int16_t numpalookups;
uint8_t* transluc;
uint8_t paletteloaded;
int32_t parallaxvisibility;

int32_t xdim, ydim;
uint8_t* frameplace;
int32_t ylookup[1200];
uint8_t vidoption;
int32_t windowx1, windowy1, windowx2, windowy2;

sectortype sector[kMaxSectors];
walltype wall[kMaxWalls];
spritetype sprite[kMaxSprites];
int16_t numsectors, numwalls;

namespace {
constexpr int kMaxModeWidth = 1600;
constexpr int kMaxModeHeight = 1200;

// Clearing frameplace makes nextpage and clearview return early instead of using freed memory.
void freePages()
{
    for (int i = 0; i < gEngine.nPages; i++) {
        kfree(gEngine.pages[i]);
        gEngine.pages[i] = nullptr;
    }
    gEngine.nPages = 0;
    gEngine.curPage = 0;
    frameplace = nullptr;
}
}  // namespace

void EngineState::reset()
{
    // A full turn is 2048 entries, so entry 512 holds 16384, and rotatesprite reads a cosine by
    // adding 512 to the angle.
    for (int i = 0; i < 2048; i++)
        sintable[i] = (int16_t)std::lround(16384.0 * std::sin(i * (2.0 * std::numbers::pi / 2048.0)));
    pages[0] = pages[1] = nullptr;
    nPages = 0;
    curPage = 0;
    vlineShift = 0;
    translucTable = nullptr;
    for (int i = 0; i < 256; i++)
        identityRow[i] = (uint8_t)i;
}

void initengine()
{
    gEngine.reset();
    std::memset(palookup, 0, sizeof(palookup));
    std::memset(waloff, 0, sizeof(waloff));
    numpalookups = 0;
    transluc = nullptr;
    paletteloaded = 0;
    vidoption = 0;
    frameplace = nullptr;
    xdim = ydim = 0;
    // Called after the clearing, so that tables the hook sets are kept.
    loadpalette();
}

int32_t setgamemode(uint8_t mode, int32_t x, int32_t y)
{
    int32_t pages;
    if (mode == 1) {
        if (x < 1 || y < 1 || x > kMaxModeWidth || y > kMaxModeHeight)
            return -1;
        pages = 2;
    } else if (mode == 2 || mode == 6) {
        x = 320;
        y = 200;
        pages = 1;
    } else {
        return -1;
    }
    // The display opens before the old pages are freed, so a failure leaves the previous pages and
    // globals as they were.
    if (!platDisplayOpen(x, y))
        return -1;

    freePages();
    for (int i = 0; i < pages; i++) {
        gEngine.pages[i] = (uint8_t*)kmalloc(x * y);
        std::memset(gEngine.pages[i], 0, (size_t)x * y);
    }
    gEngine.nPages = pages;
    gEngine.curPage = 0;
    frameplace = gEngine.pages[0];
    vidoption = mode;
    xdim = x;
    ydim = y;
    for (int i = 0; i < 1200; i++)
        ylookup[i] = i * x;
    windowx1 = 0;
    windowy1 = 0;
    windowx2 = x - 1;
    windowy2 = y - 1;
    return 0;
}

void nextpage()
{
    if (!frameplace)
        return;
    platDisplayPresent(frameplace, xdim);
    if (gEngine.nPages == 2) {
        // The new current page is not cleared or copied to: it still holds what was last drawn on
        // it.
        gEngine.curPage ^= 1;
        frameplace = gEngine.pages[gEngine.curPage];
    }
}

void clearview(int32_t colour)
{
    if (!frameplace)
        return;
    // The window may reach past the screen, so a clamped copy is used and the globals stay as set.
    int32_t x1 = windowx1 < 0 ? 0 : windowx1;
    int32_t y1 = windowy1 < 0 ? 0 : windowy1;
    int32_t x2 = windowx2 >= xdim ? xdim - 1 : windowx2;
    int32_t y2 = windowy2 >= ydim ? ydim - 1 : windowy2;
    if (x1 > x2 || y1 > y2)
        return;
    // Rows as wide as the page that follow one another are one fill.
    bool contiguous = x1 == 0 && x2 == xdim - 1;
    // The row offsets are checked, not assumed: a full 320 by 200 window becomes one fill of 64000
    // bytes.
    for (int32_t y = y1; contiguous && y < y2; y++)
        contiguous = ylookup[y + 1] - ylookup[y] == xdim;
    if (contiguous) {
        std::memset(frameplace + ylookup[y1], (uint8_t)colour, (size_t)(y2 - y1 + 1) * xdim);
        return;
    }
    for (int32_t y = y1; y <= y2; y++)
        std::memset(frameplace + ylookup[y] + x1, (uint8_t)colour, x2 - x1 + 1);
}

void engineDrawInto(uint8_t* pixels, int32_t width, int32_t height)
{
    // The frame is not entered in gEngine.pages, so freePages does not free it and it stays the
    // caller's.
    frameplace = pixels;
    xdim = width;
    ydim = height;
    for (int32_t i = 0; i < 1200; i++)
        ylookup[i] = i * width;
    windowx1 = windowy1 = 0;
    windowx2 = width - 1;
    windowy2 = height - 1;
}

int32_t initmouse()
{
    return platMousePresent() ? 1 : 0;
}

void fixtransluscence()
{
    // Sprite draws read translucTable, so pointing transluc at another table has no effect on them
    // until this runs again.
    gEngine.translucTable = transluc;
}
