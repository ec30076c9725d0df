// Layers at the ends of what the record holds (positions at the 16- and
// 32-bit limits, zooms of 0, 1, the largest and negative, every angle and
// shade, origins at the 32-bit limits) drawn, shown in the status lines, the
// layer panel, the timeline and the onion skin, and stepped through every
// command that moves, zooms, turns, shades or tweens them. In the sanitizer
// build an overflow ends the run (UBSan stops at the first report), so the
// run's status is the test.
#include <cstdint>

#include "e2e_fixture.h"

namespace e2e {
namespace {

using ExtremesRun = EditorRun;

TILE_FRAME Extreme(int id, int32_t x, int32_t y, int32_t zoom, uint16_t angle, int8_t shade, int32_t flags = 0)
{
    TILE_FRAME l = Layer(id, x, y, zoom);
    l.angle = angle;
    l.shade = shade;
    l.flags = flags;
    l.pal = 255;
    return l;
}

// Eight layers of extremes; the second frame holds them in the other order,
// so that a tween runs from one end of the range to the other.
void ExtremeFrames(KAF& k)
{
    const TILE_FRAME layers[kMaxLayers] = {
        Extreme(kSquareTile, INT32_MAX, INT32_MAX, INT32_MAX, 2047, 127),
        Extreme(kSquareTile, INT32_MIN, INT32_MIN, INT32_MIN, 65535, -128, -1),
        Extreme(kBarTile, INT16_MAX, INT16_MIN, 0, 1024, 0),
        Extreme(kOffsetTile, INT16_MIN, INT16_MAX, 1, 0, -1, 16),
        Extreme(INT32_MAX, 0, 0, 65536, 512, 1),
        Extreme(kSquareTile, -1, -1, -1, 2048, 64, 0x7FFFFFFF),
        Extreme(kBarTile, INT32_MAX, INT32_MIN, 65536, 1, -64, 4),
        Extreme(kOffsetTile, INT32_MIN, INT32_MAX, INT32_MAX, 4095, 127, 8),
    };
    k.nFrames = 2;
    for (int i = 0; i < kMaxLayers; i++) {
        k.frames[0].layers[i] = layers[i];
        k.frames[1].layers[i] = layers[kMaxLayers - 1 - i];
    }
    k.frames[0].triggerId = INT32_MIN;
    k.frames[1].triggerId = INT32_MAX;
    k.ticksPerFrame = 1;
    k.duration = 2;
}

// Every command that changes a layer, on the current one.
std::string StepLayer()
{
    return "key Left\nkey Right\nkey Up\nkey Down\n"
           "key Pad/\nkey Pad*\nkey LShift+LCtrl+Pad/\nkey LShift+LCtrl+Pad*\nkey LShift+Pad/\n"
           "key ,\nkey .\nkey LShift+LCtrl+,\nkey LShift+LCtrl+.\n"
           "key Pad-\nkey Pad+\nkey LCtrl+Pad-\nkey LCtrl+Pad+\nkey Pad0\n"
           "key P\nkey X\nkey Y\nkey T\nkey LAlt+C\n"
           "hold O\nkey Left\nkey Up\nrelease O\n"
           "wheel 3\nwheel -3\nwait 2\n";
}

TEST_F(ExtremesRun, LayersAtTheEndsOfTheirRangesAreDrawnAndEdited)
{
    const struct {
        const char* what;
        int32_t originX, originY;
    } origins[] = {
        {"origin in the view", 160, 100},
        {"origin at the largest x, the smallest y", INT32_MAX, INT32_MIN},
        {"origin at the smallest x, the largest y", INT32_MIN, INT32_MAX},
    };
    std::string script = "wait 2\nkey L\nkey Tab\nkey N\nkey N\nwait 2\n";
    for (int layer = 0; layer < kMaxLayers; layer++)
        script += StepLayer() + "key PgUp\n";
    // The frame after, then a drag far in both directions (the layer, then
    // the origin), a range and its tweens, a click on the timeline and the
    // panel, undo and redo of everything, and the preview.
    script += "key 2\nwait 2\n"
              "pointer 100 100\nbutton left down\nwait 2\nmouse 600 400\nwait 2\nmouse -1200 -800\nwait 2\n"
              "button left up\nwait 2\n"
              "hold O\npointer 200 150\nbutton left down\nwait 2\nmouse -900 900\nwait 2\nbutton left up\n"
              "release O\nwait 2\n"
              "key Home\nkey K\nkey 2\nkey W\nkey LShift+W\nkey K\n"
              "pointer 20 390\nbutton left down\nwait 2\nbutton left up\nwait 2\n"
              "pointer 600 20\nbutton left down\nwait 2\nbutton left up\nwait 2\n";
    for (int i = 0; i < 40; i++)
        script += "key LCtrl+Z\n";
    for (int i = 0; i < 40; i++)
        script += "key LShift+LCtrl+Z\n";
    script += "key Home\nkey SpaceBar\nwait 10\nkey F2\nkey Esc\n";
    for (const auto& origin : origins) {
        SCOPED_TRACE(origin.what);
        auto k = NewKaf(0, 1, origin.originX, origin.originY);
        ExtremeFrames(*k);
        WriteKaf(folder / "ANIM.KAF", *k);
        RunResult run = Start(script, {"ANIM"});
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        KAF saved;
        EXPECT_TRUE(ReadKaf(folder / "ANIM.KAF", &saved));
        EXPECT_EQ(saved.nFrames, 2);
    }
}

}  // namespace
}  // namespace e2e
