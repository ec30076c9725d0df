// The tile set: ART files opened at start-up, their headers in the engine's
// per-tile tables, pixels read into the resource cache when something draws a
// tile, three per-tile attribute tables, and writing changed ART files back.
//
// waloff holds a pointer only for the tile loaded last and for locked tiles;
// every other entry is null, so the engine asks the loadtile hook before it
// draws a tile again (which refreshes its place on the purge list, or reads it
// back after an eviction). A pointer from tileLoadTile is valid until the next
// Resource::Alloc.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/engine.h"

struct CACHENODE;

constexpr int kMaxTileFiles = 256;

extern uint8_t surfType[kMaxTiles];    // SURFACE.DAT
extern int16_t voxelIndex[kMaxTiles];  // VOXEL.DAT, -1 = none
extern int8_t tileShade[kMaxTiles];    // SHADE.DAT

// Opens "%s%03i.ART" (gTilesBaseName, 0, 1, ...) for reading, up to the first
// that is not a regular file that opens; returns the number of files. Once
// loaded, it only returns that number again. The files are only read; the
// savers put new files in their place, so a read-only set works for
// everything but saving.
int32_t tileInit();
// Registers the tile module's hooks (src/tile/hooks.cpp) as the engine's table
// (engineSetHooks). Every program that draws through the engine with the tile
// module calls it once at start-up, before the engine starts (scrInit).
void tileRegisterEngineHooks();
// Closes every open ART file.
void tileTerm();
// Ticks of the frame clock until the tile's animation (picanm) shows its
// next frame, as the engine's animateoffs hook counts them for tiles drawn
// without an owner; 0 for a tile that does not animate.
int32_t tileAnimationTicksLeft(int32_t nTile);
uint8_t* tileLoadTile(int32_t nTile);
uint8_t* tileLockTile(int32_t nTile);
void tileUnlockTile(int32_t nTile);
// Fresh pixels for a tile made at run time, locked; null when a size is not
// above 0 (or beyond what the tables hold, 32767).
uint8_t* tileAllocTile(int32_t nTile, int32_t width, int32_t height);
void tileFreeTile(int32_t nTile);
// Loads the tile and every tile an object showing it may show (its views and
// their animation frames).
void tilePreloadTile(int32_t nTile);
void tilePurgeTile(int32_t nTile);
void tilePurgeAll();
void tileMarkDirty(int32_t nTile);
void tileMarkDirtyAll();
// Every save below replaces a file whole (see services/atomic_file.h): its
// name always holds the old or the new file, and a file that cannot be saved
// stays as it was.
//
// Rewrites every changed ART file completely, the old file kept as
// "%s%03i.BAK", writes the attribute files and opens the set again. false when
// a file could not be saved; the set then stays open as it is, with the
// changes of the files not saved still in memory and still marked for the
// next attempt.
bool tileSaveArt();
// Rewrites the headers and tables of every changed ART file (for changes that
// keep every tile's size; the pixels and what follows them stay), then the
// attribute files. false when a file could not be saved.
bool tileSaveArtInfo();
// Reads the set again when its ART files changed on disk (another program
// wrote, replaced, deleted or added one): the engine's tile tables (sizes,
// animation words, file offsets) and the attribute tables are read as
// tileInit read them, and the cache drops every unlocked tile's pixels, so
// the next draw reads the new ones. Returns the names of the ART files that
// changed (no folder, case as on disk, in number order; a deleted file by
// its old name); empty when none did, and then nothing is read or dropped.
// The set's own saves are not changes: they open the files again.
//
// What stays valid: a locked tile keeps its pixels (pointers into them stay
// good) and its entries while it is locked; when its file changed, it takes
// the file's entries and pixels at its last unlock or a purge. A file with
// changes not yet saved that did not change on disk keeps its tiles' entries
// and its mark, and the attribute tables then stay as they are; a changed
// file's unsaved changes are dropped (the file on disk wins; a caller that
// would keep them asks before). The picker's lists hold tile numbers only
// and stay as they are.
std::vector<std::string> tileReloadArt();
// Surface kind of what a hit code names (4000h floor, 6000h ceiling of a
// sector, 8000h wall, C000h sprite, index in the low 13 bits); 0 otherwise.
uint8_t tileGetSurfType(int32_t hit);
// picsiz: floor(log2) of width (low nibble) and height (high nibble).
void CalcPicsiz(int32_t nTile, int32_t width, int32_t height);

// Number of ART files tileInit opened.
int32_t tileFileCount();
// Whether an open ART file holds the tile number (with or without pixels).
bool tileInSet(int32_t nTile);
// The cache node of a tile's pixels (for tests and diagnostics).
const CACHENODE* tileNodeOf(int32_t nTile);
// Test seam: closes the files and forgets everything, as before tileInit.
void tileReset();
