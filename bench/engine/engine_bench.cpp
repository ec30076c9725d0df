// rotatesprite against SDL2's software renderer on the same sprite jobs
// (1:1, zoomed 2:1 and 1:2, turned by 30 degrees, by a quarter, three
// quarter and half turn, translucent, on 128 x 128 tiles, and 1:1 and the
// quarter turn on 32 x 32 and 256 x 256 tiles too), and one full
// 8-layer KAF::Draw at 640 x 400 against the floor of clearing the screen and
// copying the drawn pixel count. Ratios are printed after the runs.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "anim/kaf.h"
#include "engine/engine.h"
#include "resource/resource.h"
#include "resource/zheap.h"
#include "tile/tile.h"
#include "engine/frame_target.h"

namespace {

constexpr int kW = 640, kH = 400;
constexpr int kLayerTile = 101;
constexpr int16_t kAngle30 = 171;      // 2048 per turn
constexpr int16_t kQuarterTurn = 512;  // 90 degrees
// The sprite tiles of the jobs: one disc for each side length, tile
// kFirstSprite + i of side kSpriteSizes[i].
constexpr int kFirstSprite = 110;
constexpr int kSpriteSizes[] = {32, 128, 256};
constexpr int kSpriteKinds = sizeof kSpriteSizes / sizeof kSpriteSizes[0];

int spriteTile(int size)
{
    for (int i = 0; i < kSpriteKinds; i++)
        if (kSpriteSizes[i] == size)
            return kFirstSprite + i;
    return -1;
}

struct EngineScene {
    std::vector<uint8_t> screen = std::vector<uint8_t>(kW * kH);
    std::vector<uint8_t> sprites[kSpriteKinds];
    std::vector<uint8_t> layerTile, shades, blend;

    EngineScene()
    {
        engineDrawInto(screen.data(), kW, kH);
        shades.resize(64 * 256);
        for (int r = 0; r < 64; r++)
            for (int i = 0; i < 256; i++)
                shades[r * 256 + i] = (uint8_t)(i == 255 ? 255 : i * (64 - r) / 64);
        palookup[0] = shades.data();
        blend.resize(65536);
        for (int a = 0; a < 256; a++)
            for (int b = 0; b < 256; b++)
                blend[a * 256 + b] = (uint8_t)((a + b) / 2);
        transluc = blend.data();
        fixtransluscence();
        for (int i = 0; i < kSpriteKinds; i++) {
            sprites[i] = disc(kSpriteSizes[i]);
            setTile(kFirstSprite + i, kSpriteSizes[i], sprites[i]);
        }
        layerTile = disc(64);
        setTile(kLayerTile, 64, layerTile);
    }

    // A disc of colours on a transparent (255) square, column by column.
    static std::vector<uint8_t> disc(int n)
    {
        std::vector<uint8_t> p((size_t)n * n);
        for (int x = 0; x < n; x++)
            for (int y = 0; y < n; y++) {
                // Doubled coordinates keep the centre between two pixels in whole numbers: with n
                // = 128, x = 63 gives -1 and x = 64 gives 1. Colours run from 16 to 215, so no
                // pixel inside the disc can be mistaken for the transparent 255.
                int dx = 2 * x - n + 1, dy = 2 * y - n + 1;
                p[(size_t)x * n + y] = dx * dx + dy * dy < n * n ? (uint8_t)(16 + (x ^ y) % 200) : 255;
            }
        return p;
    }

    // Keeps only a pointer to the pixels: the vector has to outlive every draw of tile t and must
    // not be resized after this call.
    static void setTile(int t, int n, std::vector<uint8_t>& pixels)
    {
        tilesizx[t] = tilesizy[t] = (int16_t)n;
        picanm[t] = 0;
        waloff[t] = pixels.data();
    }
};

EngineScene& scene()
{
    static EngineScene s;
    return s;
}

struct Job {
    const char* name;
    int size;  // the tile's side
    int32_t zoom;
    int16_t angle;
    bool translucent;

    // The side of the sprite's square on the screen, and its pixels.
    int side() const { return (int)((int64_t)size * zoom >> 16); }
    int64_t pixels() const { return (int64_t)side() * side(); }
};

const Job kJobs[] = {
    {"1:1", 128, 65536, 0, false},
    {"zoomed 2:1", 128, 131072, 0, false},
    {"zoomed 1:2", 128, 32768, 0, false},
    {"rotated 30", 128, 65536, kAngle30, false},
    {"quarter turn", 128, 65536, kQuarterTurn, false},
    {"3/4 turn", 128, 65536, 1536, false},
    {"half turn", 128, 65536, 1024, false},
    {"translucent", 128, 65536, 0, true},
    {"1:1 32px", 32, 65536, 0, false},
    {"quarter 32px", 32, 65536, kQuarterTurn, false},
    {"1:1 256px", 256, 65536, 0, false},
    {"quarter 256px", 256, 65536, kQuarterTurn, false},
};
constexpr int kJobCount = sizeof kJobs / sizeof kJobs[0];

void BM_rotatesprite(benchmark::State& state)
{
    const Job& job = kJobs[state.range(0)];
    scene();
    const uint8_t stat = job.translucent ? 1 : 0;
    for (auto _ : state) {
        rotatesprite(320 << 16, 200 << 16, job.zoom, job.angle, spriteTile(job.size), 0, 0, stat, 0, 0, kW - 1, kH - 1);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * job.pixels());
    state.SetLabel(job.name);
}

struct SdlScene {
    SDL_Surface* target = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* textures[kSpriteKinds] = {};

    SdlScene()
    {
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // nearest
        target = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(target);
        for (int i = 0; i < kSpriteKinds; i++)
            textures[i] = texture(kSpriteSizes[i], scene().sprites[i]);
    }

    // The same disc, in colour, with the transparent colour as a colour key.
    SDL_Texture* texture(int size, const std::vector<uint8_t>& disc)
    {
        SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!src)
            return nullptr;
        for (int y = 0; y < size; y++) {
            uint32_t* row = (uint32_t*)((uint8_t*)src->pixels + y * src->pitch);
            for (int x = 0; x < size; x++) {
                uint8_t c = disc[(size_t)x * size + y];
                row[x] = c == 255 ? 0xFFFF00FFu : 0xFF000000u | c << 16 | (255 - c) << 8 | c;
            }
        }
        SDL_SetColorKey(src, SDL_TRUE, 0xFFFF00FFu);
        SDL_Texture* made = SDL_CreateTextureFromSurface(renderer, src);
        SDL_FreeSurface(src);
        if (made)
            SDL_SetTextureBlendMode(made, SDL_BLENDMODE_BLEND);
        return made;
    }
};

SdlScene& sdlScene()
{
    static SdlScene s;
    return s;
}

void BM_sdlSoftware(benchmark::State& state)
{
    const Job& job = kJobs[state.range(0)];
    SdlScene& s = sdlScene();
    SDL_Texture* texture = s.textures[spriteTile(job.size) - kFirstSprite];
    if (!s.renderer || !texture) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    SDL_SetTextureAlphaMod(texture, job.translucent ? 128 : 255);
    const int side = job.side();
    SDL_Rect dst = {320 - side / 2, 200 - side / 2, side, side};
    const double degrees = job.angle * 360.0 / 2048.0;
    for (auto _ : state) {
        SDL_RenderCopyEx(s.renderer, texture, nullptr, &dst, degrees, nullptr, SDL_FLIP_NONE);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * job.pixels());
    state.SetLabel(job.name);
}

// One frame of eight layers as an editor draws it: the 320 x 200 space
// doubled, tiles of 64 x 64 (128 x 128 on the screen), two turned, one
// translucent, one mirrored.
struct Frame {
    KAF* kaf = new KAF();
    int64_t drawnPixels = 0;

    Frame()
    {
        // Clearing comes first, because it would wipe the origin and frame count set below.
        std::memset((void*)kaf, 0, sizeof(KAF));
        kaf->ResetHeader(160, 100);
        kaf->nFrames = 1;
        const struct {
            int x, y, flags, angle;
        } layers[8] = {{-120, -60, 0, 0}, {-60, -60, 0, 0},   {0, -60, 0, 0}, {60, -60, 0, 0},
                       {-90, 10, 0, 171}, {-20, 10, 0, 1800}, {40, 10, 1, 0}, {100, 10, 256, 0}};
        for (int j = 0; j < 8; j++) {
            kaf->frames[0].layers[j] = {kLayerTile,      layers[j].x, layers[j].y, 65536,
                                        layers[j].flags, 0,           0,           (uint16_t)layers[j].angle};
            drawnPixels += 128 * 128;
        }
    }
};

Frame& frame()
{
    static Frame f;
    return f;
}

void BM_kafDraw(benchmark::State& state)
{
    scene();
    Frame& f = frame();
    for (auto _ : state) {
        clearview(0);
        f.kaf->Draw(0, 0, 2);
        benchmark::ClobberMemory();
    }
    // An item here is a whole frame, not a pixel, so main can turn the rate straight into
    // microseconds per frame.
    state.SetItemsProcessed(state.iterations());
}

void BM_kafFloor(benchmark::State& state)
{
    EngineScene& s = scene();
    Frame& f = frame();
    // Eight layers of 128 x 128 make 131072 bytes, which fit in the 256000 of the screen the copy
    // goes to.
    std::vector<uint8_t> source(f.drawnPixels, 7);
    for (auto _ : state) {
        std::memset(s.screen.data(), 0, s.screen.size());
        std::memcpy(s.screen.data(), source.data(), source.size());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

// The clear that starts every frame (and every layer run below) alone.
void BM_clearview(benchmark::State& state)
{
    scene();
    for (auto _ : state) {
        clearview(0);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
}

// The frame's layers one at a time (after the same clear), to show where a
// frame's time goes.
void BM_kafLayer(benchmark::State& state)
{
    scene();
    Frame& f = frame();
    const TILE_FRAME layer = f.kaf->frames[0].layers[state.range(0)];
    for (auto _ : state) {
        clearview(0);
        DrawFrame(f.kaf->originX, f.kaf->originY, &layer, 0, 2);
        benchmark::ClobberMemory();
    }
    // The time includes the clear, but only the layer's pixels are counted; BM_clearview gives the
    // share to subtract.
    state.SetItemsProcessed(state.iterations() * 128 * 128);
    // The labels follow the order of the layers in Frame and have to change along with them.
    static const char* const kinds[8] = {"plain",     "plain",      "plain",       "plain",
                                         "turned 30", "turned 316", "translucent", "mirrored left to right"};
    state.SetLabel(kinds[state.range(0)]);
}

// The editor's background: a 640 x 400 picture stored transposed, drawn
// every pass with a quarter turn and the vertical mirror, shaded through the
// palette lookup.
void BM_background(benchmark::State& state)
{
    scene();
    // Static because waloff keeps pointing at these pixels between the runs for both shades.
    // Values stay within 0 to 250, so the picture has no transparent pixel.
    static std::vector<uint8_t> picture = [] {
        std::vector<uint8_t> p((size_t)kW * kH);
        for (size_t i = 0; i < p.size(); i++)
            p[i] = (uint8_t)(i * 7 % 251);
        return p;
    }();
    constexpr int kBackground = 102;
    tilesizx[kBackground] = kH;
    tilesizy[kBackground] = kW;
    picanm[kBackground] = 0;
    waloff[kBackground] = picture.data();
    const int8_t shade = (int8_t)state.range(0);
    for (auto _ : state) {
        // Stat bit 2 places the sprite in the 320 x 200 space, so (160, 100) is the screen centre,
        // and the half zoom cancels the doubling: the 400 x 640 tile, turned by 512 of 2048,
        // covers the screen 1:1.
        rotatesprite(160 << 16, 100 << 16, 32768, 512, kBackground, shade, 0, 2 | 4, 0, 0, kW - 1, kH - 1);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
    state.SetLabel(shade ? "shaded" : "unshaded");
}

BENCHMARK(BM_rotatesprite)->DenseRange(0, kJobCount - 1);
BENCHMARK(BM_sdlSoftware)->DenseRange(0, kJobCount - 1);
BENCHMARK(BM_kafDraw);
BENCHMARK(BM_kafFloor);
BENCHMARK(BM_clearview);
BENCHMARK(BM_kafLayer)->DenseRange(0, 7);
BENCHMARK(BM_background)->Arg(0)->Arg(8);

// Keeps each benchmark's rate, by its name without an aggregate's suffix, so
// the ratios can be printed at the end. With repetitions that is the median
// (which comes after the repetitions), the other aggregates are left out.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> rate;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")
                continue;
            auto it = run.counters.find("items_per_second");
            if (it != run.counters.end())
                rate[run.run_name.str()] = it->second;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv)
{
    ZHeap heap(16 << 20);
    Resource::heap = &heap;
    tileRegisterEngineHooks();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\n%-14s %12s %12s %8s\n", "job", "engine Gpx/s", "SDL2 Gpx/s", "ratio");
    for (int i = 0; i < kJobCount; i++) {
        std::string n = std::to_string(i);
        double ours = reporter.rate["BM_rotatesprite/" + n], theirs = reporter.rate["BM_sdlSoftware/" + n];
        if (ours > 0 && theirs > 0)
            std::printf("%-14s %12.3f %12.3f %7.2fx\n", kJobs[i].name, ours / 1e9, theirs / 1e9, ours / theirs);
    }
    double draw = reporter.rate["BM_kafDraw"], floorRate = reporter.rate["BM_kafFloor"];
    if (draw > 0 && floorRate > 0)
        std::printf("8-layer KAF::Draw at 640x400: %.1f us, floor %.1f us, %.2fx the floor\n", 1e6 / draw,
                    1e6 / floorRate, floorRate / draw);
    benchmark::Shutdown();
    Resource::heap = nullptr;
    return 0;
}
