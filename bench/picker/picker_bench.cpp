// One tile picker screen at the smallest cells (32 pixels, 20 x 12 at
// 640 x 400), most tiles larger than a cell and shrunk, against the floor of
// writing the same pixels: clearing the screen and copying the picture
// pixels the cells show. The tiles come through the tile cache from an ART
// file (all cached after the first screen). The picker's time over the
// floor's is reported as the counter x_floor.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "artwriter/artwriter.h"
#include "config/config.h"
#include "engine/engine.h"
#include "gui/blink.h"
#include "headless_screen.h"
#include "screen/screen.h"
#include "tile/picker.h"
#include "tile/tile.h"

namespace {

constexpr int kCell = 32;
constexpr int kCells = 20 * 12;

struct PickerScene {
    HeadlessScreen screen{"picker-bench", 64 << 20};
    std::vector<uint8_t> shades = std::vector<uint8_t>(64 * 256);
    int64_t picturePixels = 0;
    int shrunk = 0;

    PickerScene()
    {
        // Three tiles in four are larger than a cell, in several shapes.
        std::vector<artwriter::Tile> tiles(kCells);
        const int shapes[][2] = {{64, 64}, {128, 96}, {48, 200}, {24, 24}};
        for (int t = 0; t < kCells; t++) {
            const int w = shapes[t % 4][0], h = shapes[t % 4][1];
            std::vector<uint8_t> rows((size_t)w * h);
            for (int i = 0; i < w * h; i++)
                rows[i] = (uint8_t)(16 + (i * 7 + t) % 200);
            tiles[t] = artwriter::tileFromRows(w, h, rows.data());
            PickShrink s = pickShrink(w, h, kCell);
            picturePixels += (int64_t)s.columns * s.rows;
            shrunk += w > kCell || h > kCell;
        }
        if (!artwriter::writeArt(screen.dir + "/TILES000.ART", 1, kMaxTiles, 0, tiles))
            std::abort();
        std::snprintf(gTilesBaseName, sizeof(gTilesBaseName), "%s/TILES", screen.dir.c_str());
        if (tileInit() != 1)
            std::abort();
        for (int r = 0; r < 64; r++)
            for (int i = 0; i < 256; i++)
                shades[r * 256 + i] = (uint8_t)i;
        palookup[0] = shades.data();
        for (int k = 0; k < kStdColors; k++)
            gStdColor[k] = (uint8_t)k;
        for (int i = 0; i < kMaxTiles; i++)
            tileIndex[i] = (int16_t)i;
        SetBlinkOn();
    }
};

PickerScene& scene()
{
    static PickerScene s;
    return s;
}

// The floor: every screen pixel written once and every picture pixel copied once.
struct Floor {
    std::vector<uint8_t> source;
    explicit Floor(int64_t pixels) : source((size_t)pixels, 7) {}
    void run()
    {
        std::memset(frameplace, 0, (size_t)xdim * ydim);
        std::memcpy(frameplace, source.data(), source.size());
        benchmark::ClobberMemory();
    }
};

void BM_pickerScreen(benchmark::State& state)
{
    PickerScene& s = scene();
    tileDrawTileScreen(0, 0, kCell, kMaxTiles);  // reads every tile into the cache once
    for (auto _ : state) {
        tileDrawTileScreen(0, 0, kCell, kMaxTiles);
        benchmark::ClobberMemory();
    }

    // The floor timed over as many repetitions, right after.
    Floor floor(s.picturePixels);
    const int64_t n = state.iterations();
    auto start = std::chrono::steady_clock::now();
    for (int64_t i = 0; i < n; i++)
        floor.run();
    const double floorSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    auto pickerStart = std::chrono::steady_clock::now();
    for (int64_t i = 0; i < n; i++) {
        tileDrawTileScreen(0, 0, kCell, kMaxTiles);
        benchmark::ClobberMemory();
    }
    const double pickerSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - pickerStart).count();

    state.SetItemsProcessed(n * ((int64_t)xdim * ydim + s.picturePixels));
    state.counters["cells"] = kCells;
    state.counters["shrunk"] = s.shrunk;
    state.counters["picture_pixels"] = (double)s.picturePixels;
    state.counters["x_floor"] = floorSeconds > 0 ? pickerSeconds / floorSeconds : 0;
}
BENCHMARK(BM_pickerScreen)->Unit(benchmark::kMicrosecond);

void BM_pixelFloor(benchmark::State& state)
{
    PickerScene& s = scene();
    Floor floor(s.picturePixels);
    for (auto _ : state)
        floor.run();
    state.SetItemsProcessed(state.iterations() * ((int64_t)xdim * ydim + s.picturePixels));
}
BENCHMARK(BM_pixelFloor)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
