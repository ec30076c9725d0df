// The hooks the engine calls: its memory comes from the resource heap, its
// tiles from the tile cache, its palettes from the screen module, its tile
// animations from the frame clock. tileRegisterEngineHooks hands them to the
// engine as its table.
#include <algorithm>

#include "engine/engine.h"
#include "resource/resource.h"
#include "screen/screen.h"
#include "services/crc32.h"
#include "services/debug.h"
#include "services/gameclock.h"
#include "tile/tile.h"

namespace {
// The hooks under the engine's names, qualified (hooks::kmalloc) so that they
// stay apart from the engine's own callers of the same names.
namespace hooks {

void* kmalloc(int32_t size)
{
    dprintf("kmalloc(%i)", (int)size);
    void* block = Resource::Alloc(size);
    dprintf("= %p\n", block);
    return block;
}

void kfree(void* block)
{
    dprintf("kfree(%p)\n", block);
    Resource::Free(block);
}

// The engine's own cache is not used: everything it would cache lives in the
// resource cache.
void initcache(void*, int32_t) {}
void agecache() {}
void allocache(void**, int32_t, uint8_t*) {}
void uninitcache() {}

int32_t loadpics()
{
    return tileInit() > 0 ? 0 : -1;
}

uint8_t* loadtile(int16_t tile)
{
    return tileLoadTile(tile);
}

uint8_t* allocatepermanenttile(int16_t tile, int32_t width, int32_t height)
{
    return tileAllocTile(tile, width, height);
}

void overwritesprite(int32_t x, int32_t y, int16_t tile, int8_t shade, uint8_t flags, uint8_t lookup)
{
    const int32_t stat =
        ((flags & 1) ? 0 : 16) + (flags & 2) + ((flags & 4) / 4) + (((flags & 16) / 4) ^ ((flags & 8) / 2));
    rotatesprite(x << 16, y << 16, 65536, (int16_t)((flags & 8) * 128), tile, shade, lookup, (uint8_t)stat, windowx1,
                 windowy1, windowx2, windowy2);
}

int32_t animateoffs(int16_t tile, int16_t owner)
{
    const int32_t nTile = tile;
    dassert(nTile >= 0 && nTile < kMaxTiles);
    const int32_t frames = picanm[nTile] & 0x1F;
    const int32_t kind = (picanm[nTile] >> 6) & 3;
    const int32_t speed = (picanm[nTile] >> 24) & 15;
    if (frames == 0)
        return 0;
    uint32_t t = (uint32_t)gFrameClock;
    if ((owner & 0xC000) == 0x8000) {
        // Sprites showing the same tile run out of step with one another.
        const uint8_t bytes[2] = {(uint8_t)owner, (uint8_t)((uint16_t)owner >> 8)};
        t += CRC32(bytes, 2);
    }
    t >>= speed;
    switch (kind) {
    case 1: {
        const uint32_t r = t % (2 * frames);
        return r < (uint32_t)frames ? (int32_t)r : 2 * frames - (int32_t)r;
    }
    case 2: return (int32_t)(t % (frames + 1));
    case 3: return -(int32_t)(t % (frames + 1));
    default: return 0;
    }
}

int32_t getpalookup(int32_t distance, int32_t shade)
{
    if (gFogMode == 0)
        return (int32_t)std::clamp<int64_t>((int64_t)shade + (distance >> 8), 0, 63);
    const int32_t band = std::clamp(distance >> 8, 0, 15);
    const int32_t level = std::clamp(shade >> 2, 0, 15);
    return band * 16 + level;
}

void loadpalette()
{
    scrLoadPalette();
}

void uninitengine()
{
    tileTerm();
}

// Voxels are never drawn, so none is ever loaded.
void loadvoxel(int32_t) {}

// The editor's timer needs nothing from the engine's idle calls.
void faketimerhandler() {}
}  // namespace hooks
}  // namespace

int32_t tileAnimationTicksLeft(int32_t nTile)
{
    if (nTile < 0 || nTile >= kMaxTiles)
        return 0;
    const int32_t frames = picanm[nTile] & 0x1F;
    const int32_t kind = (picanm[nTile] >> 6) & 3;
    if (frames == 0 || kind == 0)
        return 0;
    const uint32_t step = 1u << ((picanm[nTile] >> 24) & 15);
    return (int32_t)(step - ((uint32_t)gFrameClock & (step - 1)));
}

void tileRegisterEngineHooks()
{
    engineSetHooks(EngineHooks{
        .kmalloc = hooks::kmalloc,
        .kfree = hooks::kfree,
        .initcache = hooks::initcache,
        .agecache = hooks::agecache,
        .allocache = hooks::allocache,
        .uninitcache = hooks::uninitcache,
        .loadpics = hooks::loadpics,
        .loadtile = hooks::loadtile,
        .allocatepermanenttile = hooks::allocatepermanenttile,
        .overwritesprite = hooks::overwritesprite,
        .animateoffs = hooks::animateoffs,
        .getpalookup = hooks::getpalookup,
        .loadpalette = hooks::loadpalette,
        .uninitengine = hooks::uninitengine,
        .loadvoxel = hooks::loadvoxel,
        .faketimerhandler = hooks::faketimerhandler,
    });
}
