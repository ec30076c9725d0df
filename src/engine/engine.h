// The rendering engine: its shared tables, the operations the program calls,
// and the table of hooks the program registers (the tile module's are in
// src/tile/hooks.cpp).
#pragma once

#include <cstdint>

constexpr int kMaxTiles = 9216;
constexpr int kMaxPalookups = 256;

// ---- per-tile tables --------------------------------------------------------
extern int16_t tilesizx[kMaxTiles];
extern int16_t tilesizy[kMaxTiles];
// bits 0-4 frame count, 6-7 animation kind, 8-15 signed x offset, 16-23 signed
// y offset, 24-27 speed, 28-30 view kind
extern int32_t picanm[kMaxTiles];
extern uint8_t* waloff[kMaxTiles];  // pixels column by column, or null
extern uint8_t picsiz[kMaxTiles];   // floor(log2) of width (low nibble), height (high nibble)
extern uint8_t tilefilenum[kMaxTiles];
extern int32_t tilefileoffs[kMaxTiles];
extern uint8_t gotpic[(kMaxTiles + 7) / 8];

extern int32_t numtiles;
extern int32_t artversion;

// ---- palettes and lookups --------------------------------------------------------
extern uint8_t palette[768];              // RGB, 6-bit components
extern uint8_t* palookup[kMaxPalookups];  // shade tables (64 rows of 256), or null
extern int16_t numpalookups;
extern uint8_t* transluc;  // 256 x 256 blend table, or null
extern uint8_t paletteloaded;
extern int32_t parallaxvisibility;

// ---- the screen ------------------------------------------------------------------
extern int32_t xdim, ydim;
extern uint8_t* frameplace;                             // the page being drawn
extern int32_t ylookup[1200];                           // byte offset of each row in the page
extern uint8_t vidoption;                               // 1 VESA, 2 or 6 the 320 x 200 modes; 0 before a mode is set
extern int32_t windowx1, windowy1, windowx2, windowy2;  // clip box, inclusive

// ---- map tables (the editor never loads a map; the tile picker reads them) ------
constexpr int kMaxSectors = 1024;
constexpr int kMaxWalls = 8192;
constexpr int kMaxSprites = 4096;

// Only what the tile picker's histogram and tileGetSurfType read of a map.
struct sectortype {
    int16_t ceilingpicnum;
    int16_t floorpicnum;
};

struct walltype {
    int16_t picnum;      // the wall's picture
    int16_t overpicnum;  // its masked picture
};

struct spritetype {
    int16_t cstat;  // drawing flags
    int16_t picnum;
    int16_t statnum;  // status list
};

extern sectortype sector[kMaxSectors];
extern walltype wall[kMaxWalls];
extern spritetype sprite[kMaxSprites];
extern int16_t numsectors, numwalls;

// ---- operations --------------------------------------------------------------------
// Computes the engine's own tables, clears palookup and waloff, then calls the
// loadpalette hook.
void initengine();
// Mode 1: x by y pixels (up to 1600 by 1200) on two pages; modes 2 and 6:
// 320 by 200 on one page. Page memory comes from kmalloc. Sets vidoption,
// xdim, ydim, frameplace, ylookup and the window (the whole screen).
// Returns 0, or -1 when the mode or size is not offered or no display opens.
int32_t setgamemode(uint8_t mode, int32_t x, int32_t y);
// Shows frameplace; in mode 1 drawing then moves on to the other page.
void nextpage();
// Fills the window box of the current page.
void clearview(int32_t colour);
// Points the engine at a frame of the caller's own, as setting a video mode
// would: width x height pixels (up to 1200 rows), rows one after another, the
// whole frame as the window. For drawing without a display.
void engineDrawInto(uint8_t* pixels, int32_t width, int32_t height);
// Draws a tile scaled by z (65536 = 1:1) and turned by a (2048 per turn,
// clockwise on the screen) about the point (sx, sy) (16.16), clipped to the
// box cx1..cx2, cy1..cy2 (inclusive) and the screen. Pixels are sampled at the
// centres of the screen pixels, so an unturned 1:1 draw copies the tile
// exactly. Each pixel goes through row getpalookup(0, shade) of palookup[pal]
// (palookup[0] when that is not loaded; unchanged when neither is).
// stat bits:
//   1   translucent: transluc[screen * 256 + tile]; with 32, transluc[tile * 256 + screen]
//   2   sx, sy and z are in a 320 by 200 space scaled to the window (with 8:
//       to the whole screen)
//   4   mirrored top to bottom about the placement point (with 16 the tile
//       then hangs above it; a half turn plus this flip mirrors left to right)
//   16  (sx, sy) is the tile's top-left corner; else its centre shifted by the
//       picanm offsets
//   64  opaque; else colour 255 of the tile is not drawn
//   128 drawn on every page
// Nothing is drawn when z < 17, the box is empty or the tile has no size.
void rotatesprite(int32_t sx, int32_t sy, int32_t z, int16_t a, int16_t picnum, int8_t dashade, uint8_t dapalnum,
                  uint8_t dastat, int32_t cx1, int32_t cy1, int32_t cx2, int32_t cy2);
// Text 8 rows high, 8 (font 0) or 4 (font 1) pixels per character, clipped to
// the screen; backcol -1 leaves the background.
void printext256(int32_t xpos, int32_t ypos, int16_t col, int16_t backcol, const char* text, int8_t fontsize);
// 1 when a mouse answers, else 0.
int32_t initmouse();
// Column copies through a lookup row, used by the tile picker. A column
// position vplc is unsigned 32-bit fixed point: the source row is
// vplc >> shift, with the shift set by setupvlineasm. Rows go down the page by
// ylookup[1] bytes.
void setupvlineasm(int32_t shift);
// count pixels: p[i * pitch] = pal[bufplc[vplc >> shift]], vplc += vinc.
// Returns the position after the last pixel.
uint32_t vlineasm1(int32_t vinc, const uint8_t* pal, int32_t count, uint32_t vplc, const uint8_t* bufplc, uint8_t* p);
// The same for the four neighbouring columns p[0..3]; column c reads
// bufplce[c], vplce[c], vince[c], palookupoffse[c] and leaves its final
// position in vplce[c].
void vlineasm4(int32_t count, uint8_t* p);
extern int32_t vince[4];
extern const uint8_t* palookupoffse[4];
extern uint32_t vplce[4];
extern const uint8_t* bufplce[4];
// Takes the current transluc table into use; called once it is set. Sprites
// drawn with stat bit 1 before a table is fixed are drawn solid.
void fixtransluscence();

// ---- hooks the program supplies ----------------------------------------------------------
// The engine calls back into the program for its memory, tile pixels,
// palettes, shading and tile animation. The program fills this table once at
// start-up (the tile module's tileRegisterEngineHooks, or a test's own) and
// registers it with engineSetHooks; the engine knows nothing of who fills it.
struct EngineHooks {
    void* (*kmalloc)(int32_t size);
    void (*kfree)(void* block);
    void (*initcache)(void* base, int32_t size);
    void (*agecache)();
    void (*allocache)(void** pointer, int32_t size, uint8_t* lockFlag);
    void (*uninitcache)();
    int32_t (*loadpics)();
    uint8_t* (*loadtile)(int16_t tile);
    uint8_t* (*allocatepermanenttile)(int16_t tile, int32_t width, int32_t height);
    void (*overwritesprite)(int32_t x, int32_t y, int16_t tile, int8_t shade, uint8_t flags, uint8_t lookup);
    int32_t (*animateoffs)(int16_t tile, int16_t owner);
    int32_t (*getpalookup)(int32_t distance, int32_t shade);
    void (*loadpalette)();
    void (*uninitengine)();
    void (*loadvoxel)(int32_t voxel);
    void (*faketimerhandler)();
};

// Replaces the registered table (a copy is kept). An entry may stay null.
void engineSetHooks(const EngineHooks& hooks);
// The table registered last (all null before any).
const EngineHooks& engineHooks();

// The hooks by their own names, for the engine and the program to call: each
// calls the registered entry of the same name. Calling one whose entry is null
// is a fatal error naming the hook ("The engine hook loadtile is not
// registered"), never a call through a null pointer.
void* kmalloc(int32_t size);
void kfree(void* block);
void initcache(void* base, int32_t size);
void agecache();
void allocache(void** pointer, int32_t size, uint8_t* lockFlag);
void uninitcache();
int32_t loadpics();
uint8_t* loadtile(int16_t tile);
uint8_t* allocatepermanenttile(int16_t tile, int32_t width, int32_t height);
void overwritesprite(int32_t x, int32_t y, int16_t tile, int8_t shade, uint8_t flags, uint8_t lookup);
int32_t animateoffs(int16_t tile, int16_t owner);
int32_t getpalookup(int32_t distance, int32_t shade);
void loadpalette();
void uninitengine();
void loadvoxel(int32_t voxel);
void faketimerhandler();
