// The tile picker: a full-screen grid of tiles from which the user chooses
// one. Each cell shows a tile, shrunk to fit when larger than the cell, with
// its number in the corner; a blinking cursor marks the selection. The arrow
// and page keys move it, Pad* and Pad/ change the cell size, G jumps to a tile
// by number. The wheel scrolls the rows, a left click on a cell chooses its
// tile as Enter does, and the number and size of the tile under the pointer
// are shown in a line at the bottom of the screen (at the top while the
// pointer is in the lower half). The grid can instead list only the tiles a loaded map uses, most
// used first, with their use counts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "services/keytable.h"

constexpr int kPickSizes = 6;
extern const int32_t pickSize[kPickSizes];  // cell sizes in pixels: 32, 40, 64, 80, 128, 160
extern int32_t nZoom;                       // index into pickSize, kept between calls; 3 at start

extern int32_t tileHist[kMaxTiles];   // use count of each tile in the map
extern int16_t tileIndex[kMaxTiles];  // the tiles in the order shown
extern int32_t tileIndexCount;        // how many entries of tileIndex are shown

// Map categories of tileBuildHistogram and tilePick.
constexpr int32_t kPickKeepList = -2;       // reuse tileIndex and tileIndexCount
constexpr int32_t kPickNoMap = -1;          // no map counts: the whole set
constexpr int32_t kPickWalls = 0;           // wall pictures
constexpr int32_t kPickCeilings = 1;        // sector ceiling pictures
constexpr int32_t kPickFloors = 2;          // sector floor pictures
constexpr int32_t kPickSprites = 3;         // flat sprites (neither wall- nor floor-aligned)
constexpr int32_t kPickOverWalls = 4;       // masked wall pictures
constexpr int32_t kPickAlignedSprites = 5;  // wall- or floor-aligned sprites

// Runs the picker's own loop, opened on nTile, until Enter or Esc. Returns the
// chosen tile, or nDefault when cancelled or when the chosen tile is empty.
int32_t tilePick(int32_t nTile, int32_t nDefault, int32_t nCategory);
// Every key the picker's loop acts on.
std::vector<KeyEntry> pickKeyTable();
// Draws one screen: the cells of positions nTop.. below nCount, each tile's
// number (and use count when a map list is shown) unless Caps Lock is held,
// and the cursor around position nCursor while the blink is on.
void tileDrawTileScreen(int32_t nTop, int32_t nCursor, int32_t nSize, int32_t nCount);
// Counts the tiles the map tables use in the category into tileHist, sorts
// tileIndex most used first and sets tileIndexCount to the number of used
// tiles. Returns tileIndex[0].
int32_t tileBuildHistogram(int32_t nCategory);
// qsort order of two int16_t tile numbers: most used first.
int CompareTileFreqs(const void* ref1, const void* ref2);

// ---- the arithmetic behind the loop and the drawing ---------------------------------

struct PickGrid {
    int32_t cols, rows;
    int32_t cells() const { return cols * rows; }
};
// The cells of size pixels that fit on a width x height screen.
PickGrid pickGrid(int32_t width, int32_t height, int32_t size);
// The first position shown when the picker opens on position selected: the
// selection starts in the bottom row of the screen.
int32_t pickFirstShown(int32_t selected, PickGrid grid);
// The first position shown once selected lies on screen, scrolling by rows.
int32_t pickScroll(int32_t top, int32_t selected, PickGrid grid);

struct PickCursor {
    int32_t selected, top;
    bool operator==(const PickCursor&) const = default;
};
// The cursor keys' moves (Home, Up, PgUp, Left, Right, Down, PgDn).
enum class PickMove { First, RowUp, PageUp, Back, Forward, RowDown, PageDown };
// Moves *cursor among count positions; a move that would leave them does
// nothing.
void pickMoveCursor(PickMove move, PickCursor* cursor, PickGrid grid, int32_t count);

// The wheel's steps (positive away from the user): the screen scrolls by one
// row a step, up while rows lie above it and down while positions lie below
// it, and the selection moves with it (onto the last position at the end).
void pickWheel(int32_t steps, PickCursor* cursor, PickGrid grid, int32_t count);
// The position in the cell under the screen pixel (x, y) of cells of size
// pixels, or -1 when no position of the count lies there.
int32_t pickPositionAt(int32_t x, int32_t y, int32_t top, int32_t size, PickGrid grid, int32_t count);
// "TILE 123  64 x 48", or "TILE 123  EMPTY" for a tile of no size.
std::string pickTileText(int32_t nTile);

// How a w x h tile goes into a cell of size pixels: destination column i
// shows source column (i * step) >> 16, destination row j source row
// (j * vinc) >> shift.
struct PickShrink {
    int32_t columns, rows;
    int32_t step;   // 16.16 source columns per destination column
    uint32_t vinc;  // source rows per destination row, in 1 << shift
    int32_t shift;
    bool operator==(const PickShrink&) const = default;
};
PickShrink pickShrink(int32_t w, int32_t h, int32_t size);

// Test seam: nZoom back to 3 and the list, counts and count cleared.
void tilePickerReset();
