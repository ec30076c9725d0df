// The tile picker: its grid arithmetic, the drawing of one screen, the map
// histogram and the picker's own loop.
#include "tile/picker.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gui/blink.h"
#include "gui/dialog.h"
#include "gui/key_help.h"
#include "gui/pointer.h"
#include "platform/platform.h"
#include "screen/screen.h"
#include "services/debug.h"
#include "services/gameclock.h"
#include "services/key.h"
#include "services/keytable.h"
#include "services/mouse.h"
#include "tile/tile.h"
#include "video/video.h"

// Lets the user choose a tile from a grid of cells, listing either the tiles a map uses, most used
// first, or the whole set. tilePick fills the shared list (tileHist, tileIndex, tileIndexCount),
// then repeats one pass: draw, show the page, run a key command, apply the mouse, scroll. The
// cursor and the first shown cell are positions in tileIndex, not tile numbers; the two agree only
// while the whole set is listed. Handlers just change the PickSession, and finish marks it done
// for the loop to return its result. List and cell size outlive a run, so a later call can
// continue with them.
const int32_t pickSize[kPickSizes] = {32, 40, 64, 80, 128, 160};
// Index into pickSize; 3 means cells of 80 pixels. changeCellSize keeps it within the table, and
// it is not reset when the picker closes.
int32_t nZoom = 3;
// Uses in the map by tile number, not by list position. showWholeSet leaves the counts standing,
// but they are not drawn while the whole set is listed.
int32_t tileHist[kMaxTiles];
// The tile number at each list position. Only the first tileIndexCount entries belong to the list;
// after tileBuildHistogram the unused tiles follow them.
int16_t tileIndex[kMaxTiles];
// 0 makes tilePick fall back to the whole set. kMaxTiles stands for the whole set, and the drawing
// then leaves out the use counts.
int32_t tileIndexCount;

namespace {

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

// Splits the visible, live sprites between two categories: aligned picks those with either
// alignment bit set, otherwise those with neither. A sprite is therefore counted in one of them,
// not in both.
bool countedSprite(const spritetype& s, bool aligned)
{
    if (s.statnum == kSpriteFree || s.statnum == kSpriteUncounted || (s.cstat & kSpriteInvisible))
        return false;
    // The mask result is 0x10, 0x20 or 0x30 for aligned sprites, so it is reduced to a bool before
    // the comparison.
    return ((s.cstat & kSpriteAlignment) != 0) == aligned;
}

// Makes position and tile number the same, which is why callers may set the cursor to a tile
// number right after it.
void showWholeSet()
{
    tileIndexCount = kMaxTiles;
    for (int i = 0; i < kMaxTiles; i++)
        tileIndex[i] = int16_t(i);
}

// Turns a tile number into its list position. A tile that is not listed gives 0, so the picker
// opens on the first entry.
int32_t positionOf(int32_t nTile)
{
    for (int32_t i = 0; i < tileIndexCount; i++)
        if (tileIndex[i] == nTile)
            return i;
    return 0;
}

// The number of halvings until n is 1: 100 gives 6, as 64 does. Values below 2 give 0.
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
    // Taken before the tile is loaded, so that empty tiles and those that shrink to nothing cost
    // no load.
    const int32_t w = tilesizx[nTile], h = tilesizy[nTile];
    const PickShrink shrink = pickShrink(w, h, size);
    if (shrink.rows == 0)
        return;
    const uint8_t* pixels = tileLoadTile(nTile);
    if (pixels == nullptr)
        return;
    const uint8_t* pal = shadeRow();
    uint8_t* dest = frameplace + ylookup[y] + x;
    // Tile pixels are stored column by column, h bytes each. step is 16.16 fixed point: for a tile
    // 160 wide in an 80 pixel cell it is 131072, so drawn column 3 comes from source column 6.
    // Since step is rounded down, the last drawn column stays inside the tile.
    auto sourceColumn = [&](int32_t i) { return pixels + ((int64_t(i) * shrink.step) >> 16) * h; };

    // The column drawers below step through the source with this shift, so it must be set first
    // and must be the one vinc was computed for.
    setupvlineasm(shrink.shift);
    int32_t i = 0;
    // Four columns at a time go through the shared arrays; the loop after it draws the up to three
    // that remain.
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
    // Only whole cells count; a strip left over at the right or bottom belongs to no cell. The
    // other grid arithmetic divides by cols, so at least one cell must fit.
    PickGrid grid{width / size, height / size};
    dassert(grid.cols > 0 && grid.rows > 0);
    return grid;
}

// Puts the selected position in the bottom row, or starts at 0 when it already fits on the first
// screen. With 4 columns and 2 rows, position 10 gives 4 * ((10 - 8 + 4) / 4) = 4, so cells 4 to
// 11 are shown.
int32_t pickFirstShown(int32_t selected, PickGrid grid)
{
    // C++ division rounds toward zero, as the placement rule wants.
    const int32_t top = grid.cols * ((selected - grid.cells() + grid.cols) / grid.cols);
    return top < 0 ? 0 : top;
}

// Moves by whole rows, and no further than needed to bring the cursor into view, so top stays a
// multiple of cols. With 4 columns and 2 rows, top 0 and position 8 give top 4.
int32_t pickScroll(int32_t top, int32_t selected, PickGrid grid)
{
    while (selected < top)
        top -= grid.cols;
    while (top + grid.cells() <= selected)
        top += grid.cols;
    return top;
}

// A move that would leave 0 to count - 1 is dropped, not shortened. Most moves change only the
// selection and leave top to pickScroll; the page moves shift top too, so that the cursor keeps
// its cell on the screen.
void pickMoveCursor(PickMove move, PickCursor* cursor, PickGrid grid, int32_t count)
{
    int32_t& selected = cursor->selected;
    int32_t& top = cursor->top;
    const int32_t page = grid.cells();
    switch (move) {
    case PickMove::First: selected = 0; break;
    case PickMove::RowUp:
        if (selected - grid.cols >= 0)
            selected -= grid.cols;
        break;
    case PickMove::PageUp:
        if (selected - page >= 0) {
            selected -= page;
            top -= page;
            // Near the start of the list top can be less than a page: with pages of 8, top 4 and
            // position 9 give position 1 and top -4, which becomes 0.
            if (top < 0)
                top = 0;
        }
        break;
    case PickMove::Back:
        if (selected - 1 >= 0)
            selected--;
        break;
    case PickMove::Forward:
        if (selected + 1 < count)
            selected++;
        break;
    case PickMove::RowDown:
        if (selected + grid.cols < count)
            selected += grid.cols;
        break;
    case PickMove::PageDown:
        if (selected + page < count) {
            selected += page;
            top += page;
        }
        break;
    }
}

void pickWheel(int32_t steps, PickCursor* cursor, PickGrid grid, int32_t count)
{
    // Positive steps scroll toward the start. The cursor moves along with the rows, and since it
    // is not above top, it cannot fall below 0.
    for (; steps > 0 && cursor->top - grid.cols >= 0; steps--) {
        cursor->top -= grid.cols;
        cursor->selected -= grid.cols;
    }
    for (; steps < 0 && cursor->top + grid.cells() < count; steps++) {
        cursor->top += grid.cols;
        // The last row may be short, so the cursor stops at the last entry: with 4 columns, 2
        // rows, 10 entries and top 0, position 7 would become 11 and is set to 9. Scrolling ends
        // once the last entry is visible.
        cursor->selected = cursor->selected + grid.cols < count ? cursor->selected + grid.cols : count - 1;
    }
}

int32_t pickPositionAt(int32_t x, int32_t y, int32_t top, int32_t size, PickGrid grid, int32_t count)
{
    // Negative coordinates need their own test, because -1 / size rounds to 0 and would hit the
    // first cell.
    if (x < 0 || y < 0 || x / size >= grid.cols || y / size >= grid.rows)
        return -1;
    const int32_t position = top + (y / size) * grid.cols + x / size;
    return position < count ? position : -1;
}

std::string pickTileText(int32_t nTile)
{
    char text[48];
    if (tilesizx[nTile] > 0 && tilesizy[nTile] > 0)
        std::snprintf(text, sizeof text, "TILE %d  %d x %d", nTile, tilesizx[nTile], tilesizy[nTile]);
    else
        std::snprintf(text, sizeof text, "TILE %d  EMPTY", nTile);
    return text;
}

// Works out how a w by h tile fits a square cell. A tile that fits is not enlarged; otherwise the
// longer side becomes size and the other follows. All zeros means nothing to draw. For 160 x 100
// in 80: step 131072, 80 columns, 50 rows, shift 24 and vinc 2 << 24, so every second row is read.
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
    // Very narrow tiles can round to nothing: 4 x 1000 in a cell of 32 gives 32 * 4 / 1000 = 0
    // columns.
    if (shrink.columns == 0 || shrink.rows == 0)
        return PickShrink{};
    // Below 2^31 whenever a row and a column are drawn.
    const int32_t longer = w > h ? w : h;
    // Both axes are scaled by the longer side, which keeps the aspect.
    shrink.vinc = uint32_t((int64_t(longer) << shrink.shift) / size);
    return shrink;
}

// ---- the histogram -------------------------------------------------------------------

int CompareTileFreqs(const void* ref1, const void* ref2)
{
    const int16_t a = *static_cast<const int16_t*>(ref1);
    const int16_t b = *static_cast<const int16_t*>(ref2);
    // Descending order by use. Tiles with equal counts compare as equal, and qsort promises no
    // order among those.
    return tileHist[b] - tileHist[a];
}

// Counts the tiles of one category, sorts all tile numbers by use and returns the first, the most
// used one. When nothing is counted, or the category is not handled here, the list is empty and
// the returned tile means nothing.
int32_t tileBuildHistogram(int32_t nCategory)
{
    std::memset(tileHist, 0, sizeof(tileHist));
    // The map's own counts are held to the array sizes, so a bad count cannot lead the loops
    // outside wall or sector.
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
    // The sort put the used tiles first, so the list ends at the first count of 0.
    tileIndexCount = 0;
    while (tileIndexCount < kMaxTiles && tileHist[tileIndex[tileIndexCount]] > 0)
        tileIndexCount++;
    return tileIndex[0];
}

// ---- drawing --------------------------------------------------------------------------

void tileDrawTileScreen(int32_t nTop, int32_t nCursor, int32_t nSize, int32_t nCount)
{
    const PickGrid grid = pickGrid(xdim, ydim, nSize);
    // Also the fill colour of the label boxes below; drawCursor changes it, but only after the
    // last box.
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
                // Labels take 4 pixels a digit. A count of 123 in an 80 pixel cell fills from x +
                // 66 and prints from x + 67, against the right edge; the tile number stands at the
                // left.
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
        // Relies on the cursor lying on the shown screen, which pickFirstShown and pickScroll see
        // to before each drawing.
        const int32_t k = nCursor - nTop;
        drawCursor((k % grid.cols) * nSize, (k / grid.cols) * nSize, nSize);
    }
}

// ---- the loop -------------------------------------------------------------------------

namespace {

// One run of the picker: what its keys act on.
struct PickSession {
    int32_t category;       // as tilePick was called
    int32_t defaultResult;  // returned when cancelled
    PickGrid grid;
    PickCursor cursor;
    bool done;
    int32_t result;
    bool leftWasDown;  // the left button as the last pass saw it
    bool mouseMoved;   // the captured mouse moved or clicked since the picker opened
};

int32_t selectedTile(const PickSession& pick)
{
    return tileIndex[pick.cursor.selected];
}

// Only marks the run as over; tilePick returns the result once the handler is back.
void finish(PickSession& pick, int32_t result)
{
    clearview(0);
    pick.done = true;
    pick.result = result;
}

void cancel(PickSession& pick, int)
{
    // Code that polls keystatus afterwards does not take the same Esc for its own.
    keystatus[kKeyEsc] = 0;
    finish(pick, pick.defaultResult);
}

void choose(PickSession& pick, int)
{
    const int32_t tile = selectedTile(pick);
    // An empty tile cannot be chosen; it gives the default result, as cancelling does.
    finish(pick, tilesizx[tile] != 0 && tilesizy[tile] != 0 ? tile : pick.defaultResult);
}

void gotoTile(PickSession& pick, int)
{
    const int32_t n = GetNumberBox("Goto tile", 0, selectedTile(pick));
    if (n >= 0 && n < kMaxTiles && n != selectedTile(pick)) {
        // The wanted tile may be missing from the map's list, so the whole set replaces it.
        // Position n is then tile n, and pickScroll brings it into view later in the pass.
        showWholeSet();
        pick.cursor.selected = n;
    }
}

void showAllTiles(PickSession& pick, int)
{
    if (pick.category != kPickKeepList && tileIndexCount < kMaxTiles) {
        // Read before the list is replaced, since the old position would then name another tile.
        const int32_t tile = selectedTile(pick);
        showWholeSet();
        pick.cursor.selected = tile;
    }
}

// step -1: smaller cells, +1: larger ones.
void changeCellSize(PickSession& pick, int step)
{
    const int32_t zoom = nZoom + step;
    if (zoom < 0 || zoom >= kPickSizes)
        return;
    nZoom = zoom;
    pick.grid = pickGrid(xdim, ydim, pickSize[nZoom]);
    // The number of columns has changed, so the old top may no longer begin a row.
    pick.cursor.top = pickFirstShown(pick.cursor.selected, pick.grid);
}

void moveCursor(PickSession& pick, int move)
{
    pickMoveCursor(PickMove(move), &pick.cursor, pick.grid, tileIndexCount);
    // Shows the cursor at its new place at once, even if the blink was in its off phase.
    SetBlinkOn();
}

// Declared ahead because the table names showKeys, while showKeys lists the table.
void showKeys(PickSession&, int);

// The number after a handler is passed to it as its int argument. Caps Lock has no handler: it is
// listed for the help, and tileDrawTileScreen reads its state.
constexpr KeyCommandFor<PickSession> kPickKeys[] = {
    {kKeyEsc, {}, "Close the picker without choosing", cancel},
    {kKeyEnter, {}, "Take the selected tile", choose},
    {kKeyG, {}, "Go to a tile by its number", gotoTile},
    {kKeyV, {}, "Show the whole tile set instead of the map's tiles", showAllTiles},
    {kKeyPadStar, {}, "Smaller cells, more of them", changeCellSize, -1},
    {kKeyPadSlash, {}, "Larger cells", changeCellSize, +1},
    {kKeyHome, {}, "The first tile", moveCursor, int(PickMove::First)},
    {kKeyUp, {}, "One row up", moveCursor, int(PickMove::RowUp)},
    {kKeyPgUp, {}, "One screen up", moveCursor, int(PickMove::PageUp)},
    {kKeyLeft, {}, "The tile before", moveCursor, int(PickMove::Back)},
    {kKeyRight, {}, "The tile after", moveCursor, int(PickMove::Forward)},
    {kKeyDown, {}, "One row down", moveCursor, int(PickMove::RowDown)},
    {kKeyPgDn, {}, "One screen down", moveCursor, int(PickMove::PageDown)},
    {kKeyCapsLock, {}, "Held: hide the tile numbers and use counts", nullptr},
    {kKeyF1, {}, "Show these keys", showKeys},
};

void showKeys(PickSession&, int)
{
    keyHelpShow("Keys of the tile picker", keyHelpLines(keyEntries(kPickKeys)));
}

// Whether the pointer is drawn: the system's pointer lies over the picture,
// or the captured mouse has been used since the picker opened (a picker run
// from the keyboard shows none).
bool pointerShown(const PickSession& pick)
{
    int x, y;
    return platMouseAbsolute() ? platMousePointer(&x, &y) : pick.mouseMoved;
}

// The position under the pointer, or -1.
int32_t pointedPosition(const PickSession& pick)
{
    if (!pointerShown(pick))
        return -1;
    return pickPositionAt(Mouse::X, Mouse::Y, pick.cursor.top, pickSize[nZoom], pick.grid, tileIndexCount);
}

// The number and size of the tile under the pointer, in a line across the
// bottom of the screen, or the top while the pointer is in the lower half.
void drawPointedTile(const PickSession& pick)
{
    const int32_t position = pointedPosition(pick);
    if (position < 0)
        return;
    const std::string text = pickTileText(tileIndex[position]);
    constexpr int32_t kLineHeight = 10;
    // The line takes the half of the screen without the pointer, so it does not hide the cell
    // pointed at.
    const int32_t y = Mouse::Y >= ydim / 2 ? 0 : ydim - kLineHeight;
    Video.SetColor(gStdColor[0]);
    Video.FillBox(0, 0, y, int32_t(8 * text.size()) + 4, y + kLineHeight);
    printext256(2, y + 1, gStdColor[15], -1, text.c_str(), 0);
}

// The wheel scrolls the rows; a press of the left button on a cell chooses
// its tile as Enter does.
void applyMouse(PickSession& pick, const MouseLoopScope& mouse)
{
    mouse.read(gFrameTicks);
    const int steps = platMouseReadWheel();
    if (steps != 0) {
        pickWheel(steps, &pick.cursor, pick.grid, tileIndexCount);
        SetBlinkOn();
    }
    const bool down = (Mouse::buttons & 1) != 0;
    // Only the change from up to down counts, so holding the button is one press.
    const bool pressed = down && !pick.leftWasDown;
    pick.leftWasDown = down;
    // Must come before pointedPosition: with a captured mouse the first click itself makes the
    // pointer count as shown.
    if (Mouse::dX2 != 0 || Mouse::dY2 != 0 || Mouse::buttons != 0)
        pick.mouseMoved = true;
    if (!pressed)
        return;
    const int32_t position = pointedPosition(pick);
    if (position >= 0) {
        pick.cursor.selected = position;
        choose(pick, 0);
    }
}

}  // namespace

std::vector<KeyEntry> pickKeyTable()
{
    return keyEntries(kPickKeys);
}

int32_t tilePick(int32_t nTile, int32_t nDefault, int32_t nCategory)
{
    PickSession pick{};
    pick.category = nCategory;
    pick.defaultResult = nDefault;
    pick.grid = pickGrid(xdim, ydim, pickSize[nZoom]);
    if (nCategory != kPickKeepList)
        tileBuildHistogram(nCategory);
    // Covers a map without tiles of this category as well as a kept list that was not filled yet.
    if (tileIndexCount == 0)
        showWholeSet();

    pick.cursor.selected = positionOf(nTile);
    pick.cursor.top = pickFirstShown(pick.cursor.selected, pick.grid);

    const MouseLoopScope mouse;
    const PointerPicture pointer;
    for (;;) {
        tileDrawTileScreen(pick.cursor.top, pick.cursor.selected, pickSize[nZoom], tileIndexCount);
        drawPointedTile(pick);
        if (pointerShown(pick))
            pointer.draw(Mouse::X, Mouse::Y);
        if (vidoption != 1)
            platWaitRetrace();
        scrNextPage();
        // Advances the frame clock first, as the blink and the mouse below both use gFrameTicks.
        clockNextPass();
        UpdateBlinkClock(gFrameTicks);

        const uint8_t key = keyGet();
        keyRunCommand(kPickKeys, pick, key, keyReadModifiers().mask());
        // A key that ended the run has set the result; a click in the same pass must not replace
        // it.
        if (!pick.done)
            applyMouse(pick, mouse);
        if (pick.done)
            return pick.result;
        // After both keys and mouse, since either may have moved the cursor off the screen.
        pick.cursor.top = pickScroll(pick.cursor.top, pick.cursor.selected, pick.grid);
        // Drops keys queued during the pass, so a held key does not keep moving the cursor after
        // its release.
        if (key != 0)
            keyFlushStream();
    }
}

// Back to the starting state. With the count at 0, the next tilePick shows the whole set even when
// asked to keep the list.
void tilePickerReset()
{
    nZoom = 3;
    std::memset(tileHist, 0, sizeof(tileHist));
    std::memset(tileIndex, 0, sizeof(tileIndex));
    tileIndexCount = 0;
}
