// The tile picker: its grid arithmetic, the drawing of one screen, the map
// histogram and the picker's own loop.
#include "tile/picker.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gui/blink.h"
#include "gui/dialog.h"
#include "platform/platform.h"
#include "screen/screen.h"
#include "services/debug.h"
#include "services/gameclock.h"
#include "services/key.h"
#include "tile/tile.h"
#include "video/video.h"

const int32_t pickSize[kPickSizes] = {32, 40, 64, 80, 128, 160};
int32_t nZoom = 3;
int32_t tileHist[kMaxTiles];
int16_t tileIndex[kMaxTiles];
int32_t tileIndexCount;

namespace {

constexpr uint8_t kKeyEsc = 0x01, kKeyEnter = 0x1C, kKeyG = 0x22, kKeyV = 0x2F;
constexpr uint8_t kKeyPadStar = 0x37, kKeyCapsLock = 0x3A, kKeyPadSlash = 0xB5;
constexpr uint8_t kKeyHome = 0xC7, kKeyUp = 0xC8, kKeyPgUp = 0xC9, kKeyLeft = 0xCB;
constexpr uint8_t kKeyRight = 0xCD, kKeyDown = 0xD0, kKeyPgDn = 0xD1;

constexpr int32_t kSpriteFree = 1024;     // status of an unused sprite slot
constexpr int32_t kSpriteUncounted = 10;  // a status the sprite counts leave out
constexpr int16_t kSpriteInvisible = int16_t(0x8000);
constexpr int16_t kSpriteAlignment = 0x30;  // wall- or floor-aligned

// A tile number from the map counts only when it names a tile; a damaged or
// foreign map may hold anything there.
void countTile(int32_t nTile)
{
    if (nTile >= 0 && nTile < kMaxTiles)
        tileHist[nTile]++;
}

bool countedSprite(const spritetype& s, bool aligned)
{
    if (s.statnum == kSpriteFree || s.statnum == kSpriteUncounted || (s.cstat & kSpriteInvisible))
        return false;
    return ((s.cstat & kSpriteAlignment) != 0) == aligned;
}

void showWholeSet()
{
    tileIndexCount = kMaxTiles;
    for (int i = 0; i < kMaxTiles; i++)
        tileIndex[i] = int16_t(i);
}

int32_t positionOf(int32_t nTile)
{
    for (int32_t i = 0; i < tileIndexCount; i++)
        if (tileIndex[i] == nTile)
            return i;
    return 0;
}

int32_t floorLog2(int32_t n)
{
    int32_t log = 0;
    while (n >= 2) {
        n >>= 1;
        log++;
    }
    return log;
}

// The first row of shade table 0; the colours unchanged when no table is
// loaded, as the engine draws then.
const uint8_t* shadeRow()
{
    static const struct Identity {
        uint8_t row[256];
        Identity()
        {
            for (int i = 0; i < 256; i++)
                row[i] = uint8_t(i);
        }
    } identity;
    return palookup[0] != nullptr ? palookup[0] : identity.row;
}

// The tile's picture into the top-left corner of the cell at (x, y), copied
// one to one or shrunk with its aspect kept; no colour is transparent.
void drawCellPicture(int32_t nTile, int32_t x, int32_t y, int32_t size)
{
    const int32_t w = tilesizx[nTile], h = tilesizy[nTile];
    const PickShrink shrink = pickShrink(w, h, size);
    if (shrink.rows == 0)
        return;
    const uint8_t* pixels = tileLoadTile(nTile);
    if (pixels == nullptr)
        return;
    const uint8_t* pal = shadeRow();
    uint8_t* dest = frameplace + ylookup[y] + x;
    auto sourceColumn = [&](int32_t i) { return pixels + ((int64_t(i) * shrink.step) >> 16) * h; };

    setupvlineasm(shrink.shift);
    int32_t i = 0;
    for (; i + 4 <= shrink.columns; i += 4) {
        for (int c = 0; c < 4; c++) {
            bufplce[c] = sourceColumn(i + c);
            vplce[c] = 0;
            vince[c] = int32_t(shrink.vinc);
            palookupoffse[c] = pal;
        }
        vlineasm4(shrink.rows, dest + i);
    }
    for (; i < shrink.columns; i++)
        vlineasm1(int32_t(shrink.vinc), pal, shrink.rows, 0, sourceColumn(i), dest + i);
}

void drawCursor(int32_t x, int32_t y, int32_t size)
{
    Video.SetColor(gStdColor[15]);
    Video.HLine(0, y, x, x + size - 1);
    Video.HLine(0, y + size - 1, x, x + size - 1);
    Video.VLine(0, x, y, y + size - 1);
    Video.VLine(0, x + size - 1, y, y + size - 1);
}

}  // namespace

// ---- arithmetic ------------------------------------------------------------------------

PickGrid pickGrid(int32_t width, int32_t height, int32_t size)
{
    PickGrid grid{width / size, height / size};
    dassert(grid.cols > 0 && grid.rows > 0);
    return grid;
}

int32_t pickFirstShown(int32_t selected, PickGrid grid)
{
    // C++ division rounds toward zero, as the placement rule wants.
    const int32_t top = grid.cols * ((selected - grid.cells() + grid.cols) / grid.cols);
    return top < 0 ? 0 : top;
}

int32_t pickScroll(int32_t top, int32_t selected, PickGrid grid)
{
    while (selected < top)
        top -= grid.cols;
    while (top + grid.cells() <= selected)
        top += grid.cols;
    return top;
}

bool pickMoveCursor(uint8_t key, PickCursor* cursor, PickGrid grid, int32_t count)
{
    int32_t& selected = cursor->selected;
    int32_t& top = cursor->top;
    const int32_t page = grid.cells();
    switch (key) {
    case kKeyHome: selected = 0; return true;
    case kKeyUp:
        if (selected - grid.cols >= 0)
            selected -= grid.cols;
        return true;
    case kKeyPgUp:
        if (selected - page >= 0) {
            selected -= page;
            top -= page;
            if (top < 0)
                top = 0;
        }
        return true;
    case kKeyLeft:
        if (selected - 1 >= 0)
            selected--;
        return true;
    case kKeyRight:
        if (selected + 1 < count)
            selected++;
        return true;
    case kKeyDown:
        if (selected + grid.cols < count)
            selected += grid.cols;
        return true;
    case kKeyPgDn:
        if (selected + page < count) {
            selected += page;
            top += page;
        }
        return true;
    default: return false;
    }
}

PickShrink pickShrink(int32_t w, int32_t h, int32_t size)
{
    PickShrink shrink{};
    if (w <= 0 || h <= 0)
        return shrink;
    // The source row is the high part of a 32-bit position whose fraction
    // has as many bits as the tile's height leaves free (the high half of
    // picsiz), so the position never overflows.
    shrink.shift = 30 - floorLog2(h);
    if (w <= size && h <= size) {
        shrink.columns = w;
        shrink.rows = h;
        shrink.step = 65536;
        shrink.vinc = uint32_t(1) << shrink.shift;
        return shrink;
    }
    if (w > h) {
        shrink.step = int32_t((int64_t(w) * 65536) / size);
        shrink.columns = size;
        shrink.rows = (size * h) / w;
    } else {
        shrink.step = int32_t((int64_t(h) * 65536) / size);
        shrink.rows = size;
        shrink.columns = (size * w) / h;
    }
    if (shrink.columns == 0 || shrink.rows == 0)
        return PickShrink{};
    // Below 2^31 whenever a row and a column are drawn.
    const int32_t longer = w > h ? w : h;
    shrink.vinc = uint32_t((int64_t(longer) << shrink.shift) / size);
    return shrink;
}

// ---- the histogram -------------------------------------------------------------------

int CompareTileFreqs(const void* ref1, const void* ref2)
{
    const int16_t a = *static_cast<const int16_t*>(ref1);
    const int16_t b = *static_cast<const int16_t*>(ref2);
    return tileHist[b] - tileHist[a];
}

int32_t tileBuildHistogram(int32_t nCategory)
{
    std::memset(tileHist, 0, sizeof(tileHist));
    const int32_t walls = numwalls < 0 ? 0 : numwalls > kMaxWalls ? kMaxWalls : numwalls;
    const int32_t sectors = numsectors < 0 ? 0 : numsectors > kMaxSectors ? kMaxSectors : numsectors;
    switch (nCategory) {
    case kPickWalls:
        for (int32_t i = 0; i < walls; i++)
            countTile(wall[i].picnum);
        break;
    case kPickCeilings:
        for (int32_t i = 0; i < sectors; i++)
            countTile(sector[i].ceilingpicnum);
        break;
    case kPickFloors:
        for (int32_t i = 0; i < sectors; i++)
            countTile(sector[i].floorpicnum);
        break;
    case kPickSprites:
    case kPickAlignedSprites:
        for (int32_t i = 0; i < kMaxSprites; i++)
            if (countedSprite(sprite[i], nCategory == kPickAlignedSprites))
                countTile(sprite[i].picnum);
        break;
    case kPickOverWalls:
        for (int32_t i = 0; i < walls; i++)
            countTile(wall[i].overpicnum);
        break;
    default: break;
    }

    for (int i = 0; i < kMaxTiles; i++)
        tileIndex[i] = int16_t(i);
    std::qsort(tileIndex, kMaxTiles, sizeof(tileIndex[0]), CompareTileFreqs);
    tileIndexCount = 0;
    while (tileIndexCount < kMaxTiles && tileHist[tileIndex[tileIndexCount]] > 0)
        tileIndexCount++;
    return tileIndex[0];
}

// ---- drawing --------------------------------------------------------------------------

void tileDrawTileScreen(int32_t nTop, int32_t nCursor, int32_t nSize, int32_t nCount)
{
    const PickGrid grid = pickGrid(xdim, ydim, nSize);
    Video.SetColor(gStdColor[0]);
    clearview(0);

    const bool labels = keystatus[kKeyCapsLock] == 0;
    char text[16];
    for (int32_t cell = 0; cell < grid.cells() && nTop + cell < nCount; cell++) {
        const int32_t nTile = tileIndex[nTop + cell];
        const int32_t x = (cell % grid.cols) * nSize, y = (cell / grid.cols) * nSize;
        if (tilesizx[nTile] > 0 && tilesizy[nTile] > 0) {
            drawCellPicture(nTile, x, y, nSize);
            if (nCount < kMaxTiles && labels) {
                std::snprintf(text, sizeof(text), "%d", tileHist[nTile]);
                const int32_t n = int32_t(std::strlen(text));
                Video.FillBox(0, x + nSize - 4 * n - 2, y, x + nSize, y + 7);
                printext256(x + nSize - 4 * n - 1, y, gStdColor[11], -1, text, 1);
            }
        }
        if (labels) {
            std::snprintf(text, sizeof(text), "%d", nTile);
            const int32_t n = int32_t(std::strlen(text));
            Video.FillBox(0, x, y, x + 4 * n + 1, y + 7);
            printext256(x + 1, y, gStdColor[14], -1, text, 1);
        }
    }

    if (IsBlinkOn()) {
        const int32_t k = nCursor - nTop;
        drawCursor((k % grid.cols) * nSize, (k / grid.cols) * nSize, nSize);
    }
}

// ---- the loop -------------------------------------------------------------------------

int32_t tilePick(int32_t nTile, int32_t nDefault, int32_t nCategory)
{
    PickGrid grid = pickGrid(xdim, ydim, pickSize[nZoom]);
    if (nCategory != kPickKeepList)
        tileBuildHistogram(nCategory);
    if (tileIndexCount == 0)
        showWholeSet();

    PickCursor cursor;
    cursor.selected = positionOf(nTile);
    cursor.top = pickFirstShown(cursor.selected, grid);

    for (;;) {
        tileDrawTileScreen(cursor.top, cursor.selected, pickSize[nZoom], tileIndexCount);
        if (vidoption != 1)
            platWaitRetrace();
        scrNextPage();
        clockNextPass();
        UpdateBlinkClock(gFrameTicks);

        const uint8_t key = keyGet();
        const int32_t selectedTile = tileIndex[cursor.selected];
        switch (key) {
        case kKeyEsc:
            clearview(0);
            keystatus[kKeyEsc] = 0;
            return nDefault;
        case kKeyEnter:
            clearview(0);
            if (tilesizx[selectedTile] != 0 && tilesizy[selectedTile] != 0)
                return selectedTile;
            return nDefault;
        case kKeyG: {
            const int32_t n = GetNumberBox("Goto tile", 0, selectedTile);
            if (n >= 0 && n < kMaxTiles && n != selectedTile) {
                showWholeSet();
                cursor.selected = n;
            }
            break;
        }
        case kKeyV:
            if (nCategory != kPickKeepList && tileIndexCount < kMaxTiles) {
                showWholeSet();
                cursor.selected = selectedTile;
            }
            break;
        case kKeyPadStar:
        case kKeyPadSlash:
            if (key == kKeyPadStar ? nZoom > 0 : nZoom < kPickSizes - 1) {
                nZoom += key == kKeyPadStar ? -1 : 1;
                grid = pickGrid(xdim, ydim, pickSize[nZoom]);
                cursor.top = pickFirstShown(cursor.selected, grid);
            }
            break;
        default:
            if (pickMoveCursor(key, &cursor, grid, tileIndexCount))
                SetBlinkOn();
            break;
        }
        cursor.top = pickScroll(cursor.top, cursor.selected, grid);
        if (key != 0)
            keyFlushStream();
    }
}

void tilePickerReset()
{
    nZoom = 3;
    std::memset(tileHist, 0, sizeof(tileHist));
    std::memset(tileIndex, 0, sizeof(tileIndex));
    tileIndexCount = 0;
}
