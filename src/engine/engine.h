// The rendering engine: its shared tables, the operations the program calls,
// and the hooks the program supplies (defined in src/tile/hooks.cpp).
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
extern uint8_t* waloff[kMaxTiles];   // pixels column by column, or null
extern uint8_t picsiz[kMaxTiles];    // floor(log2) of width (low nibble), height (high nibble)
extern uint8_t tilefilenum[kMaxTiles];
extern int32_t tilefileoffs[kMaxTiles];
extern uint8_t gotpic[(kMaxTiles + 7) / 8];

extern int32_t numtiles;
extern int32_t artversion;

// ---- palettes and lookups --------------------------------------------------------
extern uint8_t palette[768];                 // RGB, 6-bit components
extern uint8_t* palookup[kMaxPalookups];     // shade tables (64 rows of 256), or null
extern int16_t numpalookups;
extern uint8_t* transluc;                    // 256 x 256 blend table, or null
extern uint8_t paletteloaded;
extern int32_t parallaxvisibility;

// ---- the screen ------------------------------------------------------------------
extern int32_t xdim, ydim;
extern uint8_t* frameplace;      // the page being drawn
extern int32_t ylookup[1200];    // byte offset of each row in the page
extern uint8_t vidoption;        // 1 VESA, 2 or 6 the 320 x 200 modes; 0 before a mode is set
extern int32_t windowx1, windowy1, windowx2, windowy2;  // clip box, inclusive

// ---- map tables (the editor never loads a map; the tile picker reads them) ------
constexpr int kMaxSectors = 1024;
constexpr int kMaxWalls = 8192;
constexpr int kMaxSprites = 4096;

struct sectortype {
    int16_t wallptr, wallnum;
    int32_t ceilingz, floorz;
    int16_t ceilingstat, floorstat;
    int16_t ceilingpicnum, ceilingheinum;
    int8_t ceilingshade;
    uint8_t ceilingpal, ceilingxpanning, ceilingypanning;
    int16_t floorpicnum, floorheinum;
    int8_t floorshade;
    uint8_t floorpal, floorxpanning, floorypanning;
    uint8_t visibility, filler;
    int16_t lotag, hitag, extra;
};

struct walltype {
    int32_t x, y;
    int16_t point2, nextwall, nextsector, cstat;
    int16_t picnum, overpicnum;
    int8_t shade;
    uint8_t pal, xrepeat, yrepeat, xpanning, ypanning;
    int16_t lotag, hitag, extra;
};

struct spritetype {
    int32_t x, y, z;
    int16_t cstat, picnum;
    int8_t shade;
    uint8_t pal, clipdist, filler;
    uint8_t xrepeat, yrepeat;
    int8_t xoffset, yoffset;
    int16_t sectnum, statnum;
    int16_t ang, owner, xvel, yvel, zvel;
    int16_t lotag, hitag, extra;
};

extern sectortype sector[kMaxSectors];
extern walltype wall[kMaxWalls];
extern spritetype sprite[kMaxSprites];
extern int16_t numsectors, numwalls;

// ---- operations --------------------------------------------------------------------
void initengine();
int32_t setgamemode(uint8_t mode, int32_t x, int32_t y);  // -1 on failure
void nextpage();
void clearview(int32_t colour);
void rotatesprite(int32_t sx, int32_t sy, int32_t z, int16_t a, int16_t picnum,
                  int8_t dashade, uint8_t dapalnum, uint8_t dastat,
                  int32_t cx1, int32_t cy1, int32_t cx2, int32_t cy2);
void printext256(int32_t xpos, int32_t ypos, int16_t col, int16_t backcol,
                 const char* text, int8_t fontsize);
int32_t initmouse();
void setupvlineasm(int32_t shift);
void vlineasm1(int32_t vinc, const uint8_t* pal, int32_t count, uint32_t vplc,
               const uint8_t* bufplc, uint8_t* p);
void vlineasm4(int32_t count, uint8_t* p);
void fixtransluscence();
// Arrays vlineasm4 reads, one entry per column of the four (set by the caller).
extern int32_t vince[4];
extern const uint8_t* palookupoffse[4];
extern uint32_t vplce[4];
extern const uint8_t* bufplce[4];

// ---- hooks the program supplies ----------------------------------------------------------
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
