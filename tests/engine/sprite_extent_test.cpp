// rotatesprite at the far ends of its arguments: a draw whose corners lie
// beyond the range of a 32-bit screen coordinate still covers the part of the
// screen it reaches.
#include <cstdint>

#include "engine/engine.h"
#include "engine_fixture.h"

namespace {

constexpr int kTile = 200;

class SpriteExtentTest : public EngineTest {};

TEST_F(SpriteExtentTest, DrawsReachingPastTheCoordinateRangeStillCoverTheScreen)
{
    struct Case {
        const char* what;
        int w, h;
        int16_t a;
        int32_t sx, sy;
        int probeX, probeY;  // a pixel the tile covers
    } cases[] = {
        // At 1600 x 1200 and the largest zoom one tile column is 163840 pixels
        // wide: the far edge of 32767 columns lies near 5.4e9.
        {"wide", 32767, 1, 0, 0, 0, 1599, 1199},
        {"tall", 1, 32767, 0, 0, 0, 1599, 1199},
        // The same tile turned half way: the far edge lies as far to the left.
        {"wide, half turn", 32767, 1, 1024, 320 << 16, 200 << 16, 0, 0},
        {"wide, eighth turn", 32767, 2, 256, 0, 0, 100, 1100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setScreen(1600, 1200);
        setNumberedTile(kTile, c.w, c.h);
        // Scaled to the whole screen, corner placement, opaque.
        rotatesprite(c.sx, c.sy, INT32_MAX, c.a, kTile, 0, 0, 2 | 8 | 16 | 64, 0, 0, 1599, 1199);
        EXPECT_NE(at(c.probeX, c.probeY), 0);
    }
}

}  // namespace
