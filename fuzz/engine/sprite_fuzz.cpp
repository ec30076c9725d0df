// rotatesprite with arbitrary arguments over a fixed set of tiles: small,
// numbered, without size, extremely wide or tall, 2048 x 2048, animated with
// frames that step outside the tile range, offsets at their limits, and one
// whose pixels come through the loadtile hook. Shade tables may be missing,
// translucency on or off, the frame clock anywhere, the draw on one page or
// both, the screen 640 x 400 or the largest mode, 1600 x 1200.
//
// Each tile's pixels are a block of exactly its size, and each page one of
// exactly the screen's size, so the sanitizer sees every read outside a tile and every
// write outside the screen. After each call every pixel outside the clip box
// (inclusive) cut to the screen must be as it was, and the plain per-pixel
// drawer, given the same call on the same pages, must draw every page byte
// for byte as rotatesprite did; the process aborts if not, naming the first
// pixel that differs.
//
// The input is a header (frame clock, option bits) followed by records of one
// call each.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/engine_state.h"
#include "engine/picture_difference.h"
#include "engine/sprite_drawer.h"
#include "resource/resource.h"
#include "resource/zheap.h"
#include "screen/screen.h"
#include "services/gameclock.h"
#include "tile/tile.h"

namespace {

struct ScreenSize {
    int width, height;
};
constexpr ScreenSize kScreens[2] = {{640, 400}, {1600, 1200}};

// picanm word from its fields.
int32_t anim(int frames, int kind, int xoff, int yoff, int speed = 0, int view = 0)
{
    return (int32_t)((uint32_t)frames | (uint32_t)kind << 6 | (uint32_t)(uint8_t)xoff << 8 |
                     (uint32_t)(uint8_t)yoff << 16 | (uint32_t)speed << 24 | (uint32_t)view << 28);
}

struct FixedTile {
    int16_t tile, width, height;
    int32_t picanm;
    bool inMemory;  // else its pixels come through loadtile
};

const FixedTile kTiles[] = {
    {0, 1, 1, 0, true},
    {1, 8, 6, anim(0, 0, -128, 127), true},
    {2, 0, 5, 0, true},  // no width
    {3, 5, 0, 0, true},  // no height
    {4, 2048, 2048, anim(0, 0, 127, -128), true},
    {5, 32767, 1, 0, true},
    {6, 1, 32767, 0, true},
    {7, 16, 16, 0, false},
    {8, 3, 7, anim(31, 3, 0, 0), true},      // backward: frames 8 down to -23
    {10, 9, 4, anim(3, 1, 2, -3, 1), true},  // oscillating over 10 to 13
    {11, 4, 9, 0, true},
    {12, 1, 2, 0, true},
    {13, 64, 1, 0, true},
    {9200, 7, 7, anim(31, 2, 0, 0), true},  // forward: up to 9231
    {9215, 3, 3, anim(31, 2, -1, -1, 15), true},
    {-1, 0, 0, 0, false},
};

struct Setup {
    std::vector<uint8_t> pixels[std::size(kTiles)];
    // Two pages of each screen size, their contents before a call and after
    // rotatesprite drew it, and the picture they start from.
    std::vector<uint8_t> pages[2][2], before[2][2], drawn[2][2], pattern[2];
    std::vector<uint8_t> shades = std::vector<uint8_t>(64 * 256);
    std::vector<uint8_t> otherShades = std::vector<uint8_t>(64 * 256);
    std::vector<uint8_t> blend = std::vector<uint8_t>(256 * 256);

    Setup()
    {
        Resource::heap = new ZHeap(1 << 20);
        tileRegisterEngineHooks();
        for (size_t i = 0; i < std::size(kTiles); i++) {
            const FixedTile& t = kTiles[i];
            if (t.tile < 0 || !t.inMemory || t.width <= 0 || t.height <= 0)
                continue;
            pixels[i].resize((size_t)t.width * t.height);
            for (size_t k = 0; k < pixels[i].size(); k++)
                pixels[i][k] = (uint8_t)(k % 13 == 5 ? 255 : k * 7 + i);
        }
        for (int r = 0; r < 64; r++)
            for (int c = 0; c < 256; c++) {
                shades[r * 256 + c] = (uint8_t)(c + r);
                otherShades[r * 256 + c] = (uint8_t)(c ^ r);
            }
        for (int i = 0; i < 256 * 256; i++)
            blend[i] = (uint8_t)((i >> 8) / 2 + (i & 0xFF) / 2);
        for (int k = 0; k < 2; k++) {
            const size_t size = (size_t)kScreens[k].width * kScreens[k].height;
            pattern[k].resize(size);
            for (size_t i = 0; i < size; i++)
                pattern[k][i] = (uint8_t)(i * 31 >> 3);
            for (int p = 0; p < 2; p++) {
                pages[k][p].resize(size);
                before[k][p].resize(size);
                drawn[k][p].resize(size);
            }
        }
    }

    void installTiles()
    {
        tileReset();
        for (size_t i = 0; i < std::size(kTiles); i++) {
            const FixedTile& t = kTiles[i];
            if (t.tile < 0)
                continue;
            tilesizx[t.tile] = t.width;
            tilesizy[t.tile] = t.height;
            picanm[t.tile] = t.picanm;
            waloff[t.tile] = pixels[i].empty() ? nullptr : pixels[i].data();
        }
    }
};

struct Reader {
    const uint8_t* data;
    size_t size, at = 0;
    template <typename T>
    T take()
    {
        uint8_t raw[sizeof(T)] = {};
        for (size_t i = 0; i < sizeof(T); i++)
            raw[i] = at < size ? data[at++] : 0;
        T v;
        std::memcpy(&v, raw, sizeof(T));
        return v;
    }
    bool done() const { return at >= size; }
};

// Pixels of a page outside the box (inclusive, cut to the screen) unchanged.
bool outsideUnchanged(const std::vector<uint8_t>& page, const std::vector<uint8_t>& before, int32_t cx1, int32_t cy1,
                      int32_t cx2, int32_t cy2)
{
    const int width = xdim, height = ydim;
    const uint8_t* now = page.data();
    const uint8_t* was = before.data();
    cx1 = std::max(cx1, 0);
    cy1 = std::max(cy1, 0);
    cx2 = std::min(cx2, width - 1);
    cy2 = std::min(cy2, height - 1);
    const bool empty = cx1 > cx2 || cy1 > cy2;
    for (int y = 0; y < height; y++) {
        const size_t row = (size_t)y * width;
        if (empty || y < cy1 || y > cy2) {
            if (std::memcmp(now + row, was + row, width) != 0)
                return false;
            continue;
        }
        if (std::memcmp(now + row, was + row, (size_t)cx1) != 0 ||
            std::memcmp(now + row + cx2 + 1, was + row + cx2 + 1, (size_t)(width - 1 - cx2)) != 0)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Setup s;
    Reader in{data, size};
    s.installTiles();

    gFrameClock = in.take<int32_t>();
    const uint8_t options = in.take<uint8_t>();
    std::memset(palookup, 0, sizeof(palookup));
    if (options & 1)
        palookup[0] = s.shades.data();
    palookup[2] = s.otherShades.data();
    palookup[255] = s.shades.data();
    transluc = (options & 2) ? s.blend.data() : nullptr;
    fixtransluscence();
    gFogMode = (options & 4) ? 1 : 0;
    const int k = (options & 64) ? 1 : 0;
    const int width = kScreens[k].width, height = kScreens[k].height;
    std::vector<uint8_t>* pages = s.pages[k];
    std::vector<uint8_t>* before = s.before[k];
    std::vector<uint8_t>* drawn = s.drawn[k];
    xdim = width;
    ydim = height;
    for (int i = 0; i < 1200; i++)
        ylookup[i] = i * width;
    gEngine.pages[0] = pages[0].data();
    gEngine.pages[1] = pages[1].data();
    gEngine.nPages = (options & 8) ? 2 : 1;
    gEngine.curPage = (options & 16) && gEngine.nPages == 2 ? 1 : 0;
    frameplace = gEngine.pages[gEngine.curPage];
    // The window (the 320 x 200 space of stat 2) is the screen or a part of it.
    windowx1 = windowy1 = 0;
    windowx2 = width - 1;
    windowy2 = height - 1;
    if (options & 32) {
        const uint16_t x = in.take<uint16_t>(), y = in.take<uint16_t>();
        windowx1 = x % width;
        windowy1 = y % height;
        windowx2 = windowx1 + (x >> 8) % (width - windowx1);
        windowy2 = windowy1 + (y >> 8) % (height - windowy1);
    }
    for (int p = 0; p < 2; p++)
        std::memcpy(pages[p].data(), s.pattern[k].data(), s.pattern[k].size());

    for (int calls = 0; calls < 8 && !in.done(); calls++) {
        const int32_t sx = in.take<int32_t>(), sy = in.take<int32_t>(), z = in.take<int32_t>();
        const int16_t a = in.take<int16_t>();
        const uint8_t pick = in.take<uint8_t>();
        int16_t tile = in.take<int16_t>();
        // Mostly one of the fixed tiles; otherwise the number as it came.
        if (pick & 1)
            tile = kTiles[(pick >> 1) % std::size(kTiles)].tile;
        const int8_t shade = in.take<int8_t>();
        const uint8_t pal = in.take<uint8_t>(), stat = in.take<uint8_t>();
        const int32_t cx1 = in.take<int32_t>(), cy1 = in.take<int32_t>();
        const int32_t cx2 = in.take<int32_t>(), cy2 = in.take<int32_t>();

        for (int p = 0; p < 2; p++)
            std::memcpy(before[p].data(), pages[p].data(), pages[p].size());
        rotatesprite(sx, sy, z, a, tile, shade, pal, stat, cx1, cy1, cx2, cy2);
        for (int p = 0; p < 2; p++)
            if (!outsideUnchanged(pages[p], before[p], cx1, cy1, cx2, cy2))
                abort();
        // Only the page being drawn, or both with stat 128 on two pages.
        const bool both = (stat & 128) && gEngine.nPages == 2;
        const int other = gEngine.curPage ^ 1;
        if (!both && std::memcmp(pages[other].data(), before[other].data(), pages[other].size()) != 0)
            abort();

        // The plain drawer from the same pages.
        for (int p = 0; p < 2; p++) {
            std::memcpy(drawn[p].data(), pages[p].data(), pages[p].size());
            std::memcpy(pages[p].data(), before[p].data(), pages[p].size());
        }
        rotatespriteDrawnBy(SpriteDrawer::kPlain, sx, sy, z, a, tile, shade, pal, stat, cx1, cy1, cx2, cy2);
        for (int p = 0; p < 2; p++) {
            if (std::memcmp(pages[p].data(), drawn[p].data(), pages[p].size()) == 0)
                continue;
            const std::string difference = firstDifference(pages[p].data(), drawn[p].data(), width, height);
            std::fprintf(stderr, "page %d, plain drawer against rotatesprite: %s\n", p, difference.c_str());
            abort();
        }
    }
    tileReset();
    return 0;
}
