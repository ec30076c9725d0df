// The registered table of the program's hooks, and the hooks by their own
// names, each a call through the table.
#include "engine/engine.h"
#include "services/error.h"

namespace {
// Static storage starts zeroed, so each entry is null until engineSetHooks runs, which is what
// registered tests for.
EngineHooks gHooks;

// The registered entry, or a fatal error naming the hook when there is none.
template <class Hook>
Hook registered(Hook hook, const char* name)
{
    if (!hook)
        ThrowError("The engine hook %s is not registered", name);
    return hook;
}
}  // namespace

// The name serves twice, as the table's member and as the text of the error:
// KAF_ENGINE_HOOK(loadtile) becomes registered(gHooks.loadtile, "loadtile"). The entry is read at
// each call, so a newly registered table takes effect from the next one.
#define KAF_ENGINE_HOOK(name) registered(gHooks.name, #name)

void engineSetHooks(const EngineHooks& hooks)
{
    // The whole table is replaced, not merged: an entry left null in the new one loses its earlier
    // hook. The caller's struct need not outlive the call.
    gHooks = hooks;
}

const EngineHooks& engineHooks()
{
    // A reference to the live table, so a later engineSetHooks shows through it; copy it first to
    // restore the old hooks afterwards.
    return gHooks;
}

void* kmalloc(int32_t size)
{
    return KAF_ENGINE_HOOK(kmalloc)(size);
}

void kfree(void* block)
{
    KAF_ENGINE_HOOK(kfree)(block);
}

void initcache(void* base, int32_t size)
{
    KAF_ENGINE_HOOK(initcache)(base, size);
}

void agecache()
{
    KAF_ENGINE_HOOK(agecache)();
}

void allocache(void** pointer, int32_t size, uint8_t* lockFlag)
{
    KAF_ENGINE_HOOK(allocache)(pointer, size, lockFlag);
}

void uninitcache()
{
    KAF_ENGINE_HOOK(uninitcache)();
}

int32_t loadpics()
{
    return KAF_ENGINE_HOOK(loadpics)();
}

uint8_t* loadtile(int16_t tile)
{
    return KAF_ENGINE_HOOK(loadtile)(tile);
}

uint8_t* allocatepermanenttile(int16_t tile, int32_t width, int32_t height)
{
    return KAF_ENGINE_HOOK(allocatepermanenttile)(tile, width, height);
}

void overwritesprite(int32_t x, int32_t y, int16_t tile, int8_t shade, uint8_t flags, uint8_t lookup)
{
    KAF_ENGINE_HOOK(overwritesprite)(x, y, tile, shade, flags, lookup);
}

int32_t animateoffs(int16_t tile, int16_t owner)
{
    return KAF_ENGINE_HOOK(animateoffs)(tile, owner);
}

int32_t getpalookup(int32_t distance, int32_t shade)
{
    return KAF_ENGINE_HOOK(getpalookup)(distance, shade);
}

void loadpalette()
{
    KAF_ENGINE_HOOK(loadpalette)();
}

void uninitengine()
{
    KAF_ENGINE_HOOK(uninitengine)();
}

void loadvoxel(int32_t voxel)
{
    KAF_ENGINE_HOOK(loadvoxel)(voxel);
}

void faketimerhandler()
{
    KAF_ENGINE_HOOK(faketimerhandler)();
}
