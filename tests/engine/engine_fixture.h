// Shared pieces of the engine, tile and animation tests: a fresh heap, a
// screen in test memory, shade tables whose rows are easy to tell apart,
// tiles whose pixels the test owns, and the engine's hooks. The engine's own
// tests register hooks of their own (below); the tile and animation tests
// register the tile module's (registerHooks).
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "expect_fatal.h"
#include "engine/engine.h"
#include "engine/engine_state.h"
#include "resource/resource.h"
#include "resource/zheap.h"
#include "services/error.h"
#include "engine/frame_target.h"

// Left, top, right, bottom (inclusive); all -1 when nothing is there.
struct ScreenBox {
    int x0 = -1, y0 = -1, x1 = -1, y1 = -1;
    bool operator==(const ScreenBox&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const ScreenBox& b)
{
    return os << "(" << b.x0 << "," << b.y0 << ")-(" << b.x1 << "," << b.y1 << ")";
}

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        errReset();
        gEngine.reset();  // pages of an earlier test lay in its heap
        heap = new ZHeap(heapSize());
        Resource::heap = heap;
        current = this;
        registerHooks();
        // Row r of the shade table maps colour i to i + r.
        shades.resize(64 * 256);
        for (int r = 0; r < 64; r++)
            for (int i = 0; i < 256; i++)
                shades[r * 256 + i] = (uint8_t)(i + r);
        std::memset(palookup, 0, sizeof(palookup));
        palookup[0] = shades.data();
        transluc = nullptr;
        fixtransluscence();
        setScreen(320, 200);
    }

    void TearDown() override
    {
        for (int t : usedTiles) {
            tilesizx[t] = tilesizy[t] = 0;
            picanm[t] = 0;
            waloff[t] = nullptr;
        }
        std::memset(palookup, 0, sizeof(palookup));
        frameplace = nullptr;
        Resource::purgeHead.next = Resource::purgeHead.prev = &Resource::purgeHead;
        Resource::heap = nullptr;
        delete heap;
        engineSetHooks(EngineHooks{});
        current = nullptr;
        errReset();
    }

    // The engine tests' hooks: memory from the test's heap, shade rows as the
    // program picks them in normal mode, tile pixels from tileSource, and a
    // tile animation offset that the test sets.
    virtual void registerHooks()
    {
        EngineHooks hooks{};
        hooks.kmalloc = [](int32_t size) { return Resource::Alloc(size); };
        hooks.kfree = [](void* block) { Resource::Free(block); };
        hooks.loadtile = [](int16_t tile) {
            current->loadedTiles.push_back(tile);
            std::vector<uint8_t>& pixels = current->tileSource[tile];
            return pixels.empty() ? nullptr : (waloff[tile] = pixels.data());
        };
        hooks.animateoffs = [](int16_t, int16_t owner) {
            current->animOwners.push_back(owner);
            return current->animOffset;
        };
        hooks.getpalookup = [](int32_t distance, int32_t shade) { return std::clamp(shade + (distance >> 8), 0, 63); };
        hooks.loadpalette = [] { current->paletteLoads++; };
        engineSetHooks(hooks);
    }

    virtual int32_t heapSize() const { return 4 << 20; }

    // A screen of w x h pixels in test memory, filled with fill, the window
    // the whole screen.
    void setScreen(int w, int h, uint8_t fill = 0)
    {
        screen.assign((size_t)w * h, fill);
        engineDrawInto(screen.data(), w, h);
    }

    uint8_t at(int x, int y) const { return screen[(size_t)y * xdim + x]; }

    // Tile t of w x h pixels given row by row (as a picture is read).
    void setTile(int t, int w, int h, const std::vector<uint8_t>& rows, int32_t anim = 0)
    {
        std::vector<uint8_t>& cols = tilePixels[t];
        cols.resize((size_t)w * h);
        for (int x = 0; x < w; x++)
            for (int y = 0; y < h; y++)
                cols[(size_t)x * h + y] = rows[(size_t)y * w + x];
        tilesizx[t] = (int16_t)w;
        tilesizy[t] = (int16_t)h;
        picanm[t] = anim;
        waloff[t] = cols.data();
        usedTiles.push_back(t);
    }

    // A tile whose pixel (x, y) is 1 + x + w * y: every pixel different.
    void setNumberedTile(int t, int w, int h, int32_t anim = 0)
    {
        std::vector<uint8_t> rows((size_t)w * h);
        for (int i = 0; i < w * h; i++)
            rows[i] = (uint8_t)(1 + i);
        setTile(t, w, h, rows, anim);
    }

    // Box of the pixels that are not bg (see ScreenBox).
    ScreenBox drawnBox(uint8_t bg = 0) const
    {
        ScreenBox b;
        for (int y = 0; y < ydim; y++)
            for (int x = 0; x < xdim; x++)
                if (at(x, y) != bg) {
                    if (b.x0 < 0 || x < b.x0)
                        b.x0 = x;
                    if (b.y0 < 0 || y < b.y0)
                        b.y0 = y;
                    if (x > b.x1)
                        b.x1 = x;
                    if (y > b.y1)
                        b.y1 = y;
                }
        return b;
    }

    // The fixture of the test that runs, for the hooks.
    static inline EngineTest* current = nullptr;
    std::vector<int16_t> loadedTiles;            // loadtile's calls
    std::vector<uint8_t> tileSource[kMaxTiles];  // what loadtile hands out
    std::vector<int16_t> animOwners;             // animateoffs's owners
    int32_t animOffset = 0;                      // what animateoffs returns
    int paletteLoads = 0;

    ZHeap* heap = nullptr;
    std::vector<uint8_t> screen;
    std::vector<uint8_t> shades;
    std::vector<int> usedTiles;
    std::vector<uint8_t> tilePixels[kMaxTiles];
};
