// An ART file of arbitrary bytes as the whole tile set: tileInit reads its
// header and tables, every tile with a size is loaded (and preloaded with the
// tiles its animation word names), and the first few are drawn with
// rotatesprite into a 640 x 400 frame, plain, scaled, turned, mirrored and
// blended.
//
// "Out of memory!" is the expected answer to tiles larger than the heap, so a
// fatal error must not count as a crash: the error handler installed here
// jumps back to the operation that raised it. The paths it jumps over
// (tileInit, tileLoadTile, rotatesprite and Resource::Alloc below them) hold
// no objects with destructors at the point where the cache raises the error,
// and the tile cache is reset after every input. Assertions still end the
// process (libFuzzer reports the exit): bad bytes must never reach one.
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <fcntl.h>
#include <vector>

#include "config/config.h"
#include "engine/engine.h"
#include "resource/resource.h"
#include "resource/zheap.h"
#include "screen/screen.h"
#include "services/error.h"
#include "tile/tile.h"
#include "engine/frame_target.h"

namespace {

constexpr int kWidth = 640, kHeight = 400;
constexpr int32_t kFuzzHeapSize = 3 << 20;  // tiles beyond it run out of memory quickly
constexpr int kDrawnTiles = 6;

std::jmp_buf gRecover;
char gFolder[] = "/tmp/kaf-art-fuzz-XXXXXX";
char gArtPath[sizeof(gFolder) + 16];

void jumpBack(const Error&)
{
    std::longjmp(gRecover, 1);
}

// Runs one operation; a fatal error it raises ends only that operation.
template <typename Operation>
void guarded(Operation operation)
{
    errReset();
    errSetHandler(jumpBack);
    if (setjmp(gRecover) == 0)
        operation();
    errReset();
}

struct Setup {
    ZHeap* heap;
    std::vector<uint8_t> frame = std::vector<uint8_t>(kWidth * kHeight);
    std::vector<uint8_t> shades = std::vector<uint8_t>(64 * 256);
    std::vector<uint8_t> blend = std::vector<uint8_t>(256 * 256);

    Setup()
    {
        heap = new ZHeap(kFuzzHeapSize);
        Resource::heap = heap;
        tileRegisterEngineHooks();
        // One folder per process, made once and removed at exit; the set is
        // its TILES000.ART.
        if (!mkdtemp(gFolder))
            abort();
        std::snprintf(gTilesBaseName, sizeof(gTilesBaseName), "%s/TILES", gFolder);
        std::snprintf(gArtPath, sizeof(gArtPath), "%s/TILES000.ART", gFolder);
        std::atexit([] {
            tileReset();
            ::unlink(gArtPath);
            ::rmdir(gFolder);
        });

        for (int r = 0; r < 64; r++)
            for (int i = 0; i < 256; i++)
                shades[r * 256 + i] = (uint8_t)(i + r);
        for (int i = 0; i < 256 * 256; i++)
            blend[i] = (uint8_t)((i >> 8) / 2 + (i & 0xFF) / 2);
        gFogMode = 0;
        std::memset(palookup, 0, sizeof(palookup));
        palookup[0] = shades.data();
        transluc = blend.data();
        fixtransluscence();

        engineDrawInto(frame.data(), kWidth, kHeight);
    }
};

void writeArt(const char* path, const uint8_t* data, size_t size)
{
    int fd = ::open(path, O_RDWR | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || (size && ::write(fd, data, size) != (ssize_t)size))
        abort();
    ::close(fd);
}

struct Draw {
    int32_t x, y, z;
    int16_t a;
    int8_t shade;
    uint8_t stat;
};

// Centre and corner placement, the 320 x 200 space, magnified, shrunk,
// turned, mirrored, translucent both ways and opaque, across the clip box's
// edges. The box is small so that large tiles cost little to draw.
const Draw kDraws[] = {
    {320, 200, 65536, 0, 0, 0},
    {300, 180, 65536, 0, 5, 16},
    {160, 100, 131072, 0, 0, 2},
    {150, 90, 20000, 300, 10, 2 | 4},
    {260, 190, 65536, 1024, 0, 1 | 64},
    {380, 250, 100000, 777, 63, 1 | 32 | 16},
    {330, 170, 65536, 1536, -5, 4 | 16 | 64},
};
constexpr int32_t kClipX1 = 280, kClipY1 = 160, kClipX2 = 375, kClipY2 = 239;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Setup s;
    writeArt(gArtPath, data, size);
    tileReset();
    guarded([] { tileInit(); });

    int drawn[kDrawnTiles];
    int nDrawn = 0;
    for (int t = 0; t < kMaxTiles; t++) {
        if (tilesizx[t] <= 0 || tilesizy[t] <= 0)
            continue;
        guarded([t] { tileLoadTile(t); });
        if (nDrawn < kDrawnTiles)
            drawn[nDrawn++] = t;
    }
    for (int i = 0; i < nDrawn; i++) {
        const int t = drawn[i];
        guarded([t] { tilePreloadTile(t); });
        guarded([t] {
            uint8_t* p = tileLockTile(t);
            tileUnlockTile(t);
            (void)p;
        });
        for (const Draw& d : kDraws)
            guarded([&] {
                rotatesprite(d.x << 16, d.y << 16, d.z, d.a, (int16_t)t, d.shade, 0, d.stat, kClipX1, kClipY1, kClipX2,
                             kClipY2);
            });
    }

    tileReset();
    s.heap->Check();
    // Every block the tiles took is back: nothing is left on the purge list.
    if (Resource::purgeHead.next != &Resource::purgeHead)
        abort();
    return 0;
}
