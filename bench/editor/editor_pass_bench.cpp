// One whole pass of the edit loop at 640 x 400, as the editor draws it, with
// every view mode on: the clear, a shaded background picture over the whole
// screen, the message line, the onion skin's ghosts of the frames before and
// after, an eight-layer frame through the engine (the 320 x 200 space
// doubled, tiles of 64 x 64, two turned, one translucent, one mirrored), the
// origin cross, the box around the current layer, the status band and lines
// in the demo data's fonts, the timeline, the layer panel, and the page
// shown. The pass is the editor's own editDrawPass on the headless display,
// so the figure is what an artist's machine spends on drawing between two
// key presses. The goal is 0.5 ms at the median; the figure is printed
// beside it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "anim/kaf.h"
#include "config/config.h"
#include "editor/background.h"
#include "editor/document.h"
#include "editor/editloop.h"
#include "editor/editor.h"
#include "editor/editor_context.h"
#include "engine/engine.h"
#include "gui/blink.h"
#include "headless_screen.h"
#include "mkdemo/gui.h"
#include "screen/screen.h"
#include "tile/tile.h"

namespace {

constexpr int kLayerTile = 101;

// A disc of colours on a transparent (255) square, column by column.
void discTile(int tile, int n)
{
    uint8_t* p = tileAllocTile(tile, n, n);
    for (int x = 0; x < n; x++)
        for (int y = 0; y < n; y++) {
            const int dx = 2 * x - n + 1, dy = 2 * y - n + 1;
            p[x * n + y] = dx * dx + dy * dy < n * n ? (uint8_t)(16 + (x ^ y) % 200) : 255;
        }
}

struct PassScene {
    Editor editor;  // the bench's own editor
    HeadlessScreen screen{"pass-bench", 32 << 20};
    std::vector<uint8_t> shades = std::vector<uint8_t>(64 * 256);
    std::vector<uint8_t> blend = std::vector<uint8_t>(256 * 256);
    std::vector<uint8_t> font1 = demo::font1(), font2 = demo::font2();
    KAF* record = new KAF();

    PassScene()
    {
        for (int r = 0; r < 64; r++)
            for (int i = 0; i < 256; i++)
                shades[r * 256 + i] = (uint8_t)(i == 255 ? 255 : i * (64 - r) / 64);
        palookup[0] = shades.data();
        for (int a = 0; a < 256; a++)
            for (int b = 0; b < 256; b++)
                blend[a * 256 + b] = (uint8_t)((a + b) / 2);
        transluc = blend.data();
        fixtransluscence();
        for (int k = 0; k < kStdColors; k++)
            gStdColor[k] = (uint8_t)(k + 1);

        // The background: a 640 x 400 picture, stored transposed as the
        // editor loads it.
        uint8_t* picture = tileAllocTile(kBackgroundTile, 400, 640);
        for (int i = 0; i < 640 * 400; i++)
            picture[i] = (uint8_t)(i * 7 % 251);
        gShowBackground = 1;
        gShade = 15;
        gBackgroundPlu = 0;
        discTile(kLayerTile, 64);
        installEditor();
        SetBlinkOn();
        scrSetMessage("Background is on");
    }

    // The editor's state the pass reads: the record, the position in it and
    // the fonts.
    void installEditor()
    {
        std::memset((void*)record, 0, sizeof(KAF));
        record->ResetHeader(160, 100);
        record->nFrames = 3;
        record->frames[1].triggerId = 3;
        record->frames[1].sound = {12, 20, 1, 2, 0};
        const struct {
            int x, y, flags, angle;
        } layers[kMaxLayers] = {{-120, -60, 0, 0}, {-60, -60, 0, 0},   {0, -60, 0, 0}, {60, -60, 0, 0},
                                {-90, 10, 0, 171}, {-20, 10, 0, 1800}, {40, 10, 1, 0}, {100, 10, kLayerFlipX, 0}};
        // The frames before and after hold the same layers a little apart,
        // as the ghosts of an animation do.
        for (int f = 0; f < 3; f++)
            for (int j = 0; j < kMaxLayers; j++)
                record->frames[f].layers[j] = {kLayerTile, layers[j].x + 6 * (f - 1), layers[j].y,
                                               65536,      layers[j].flags,           0,
                                               0,          (uint16_t)layers[j].angle};
        editor.document.attach(record);
        editor.document.setPosition(EditPosition{1, 2});
        gOnionSkin = 2;
        gShowTimeline = 1;
        gStatusBand = 1;
        editor.view.layerPanel = true;
        pFont1 = reinterpret_cast<ZFONT*>(font1.data());
        pFont2 = reinterpret_cast<ZFONT*>(font2.data());
    }

    ~PassScene()
    {
        editor.document.detach();
        pFont1 = pFont2 = nullptr;
    }
};

PassScene& scene()
{
    static PassScene s;
    return s;
}

void BM_editPass(benchmark::State& state)
{
    PassScene& passScene = scene();
    for (auto _ : state) {
        editDrawPass(passScene.editor, 0);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["goal_us"] = 500;
}
BENCHMARK(BM_editPass)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    std::printf("goal: a whole pass with every view mode on, at most 0.5 ms at the median\n");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
