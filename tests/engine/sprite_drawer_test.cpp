// rotatesprite's fast paths against its plain per-pixel drawer, pixel for
// pixel, over angles, zooms, stat bits, shades, clip boxes, odd tile sizes
// and screens; and the plain drawer against the meaning of a draw: each
// screen pixel takes the tile pixel under its centre.
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/engine.h"
#include "engine/engine_state.h"
#include "engine/picture_difference.h"
#include "engine/sprite_drawer.h"
#include "engine_fixture.h"

namespace {

// One rotatesprite call.
struct Call {
    int16_t tile;
    int32_t sx, sy, zoom;
    int16_t angle;
    uint8_t stat;
    int8_t shade;
    uint8_t pal;
    int32_t cx1, cy1, cx2, cy2;
};

std::string describe(const Call& c)
{
    char text[200];
    std::snprintf(text, sizeof text,
                  "tile %d at (%.4f, %.4f) zoom %d angle %d stat %d shade %d pal %d clip %d,%d-%d,%d", c.tile,
                  c.sx / 65536.0, c.sy / 65536.0, c.zoom, c.angle, c.stat, c.shade, c.pal, c.cx1, c.cy1, c.cx2, c.cy2);
    return text;
}

class SpriteDrawerTest : public EngineTest {
protected:
    static constexpr int kFirst = 200;  // the tiles of kSizes from here on
    static constexpr int kSizes[][2] = {{13, 9}, {64, 64}, {1, 1}, {5, 37}, {17, 16}};
    static constexpr int kTiles = 5;

    void SetUp() override
    {
        EngineTest::SetUp();
        blend.resize(65536);
        for (int a = 0; a < 256; a++)
            for (int b = 0; b < 256; b++)
                blend[a * 256 + b] = (uint8_t)(a * 3 + b * 5 + (a ^ b));
        transluc = blend.data();
        fixtransluscence();
        other.resize(64 * 256);
        for (int i = 0; i < 64 * 256; i++)
            other[i] = (uint8_t)(i * 37 + 11);
        palookup[3] = other.data();
        // Every pixel told apart, some of them transparent; one tile with
        // placement offsets.
        for (int t = 0; t < kTiles; t++) {
            const int w = kSizes[t][0], h = kSizes[t][1];
            std::vector<uint8_t> rows((size_t)w * h);
            for (int i = 0; i < w * h; i++)
                rows[i] = i % 7 == 3 ? 255 : (uint8_t)(1 + i * 3);
            setTile(kFirst + t, w, h, rows, t == 3 ? (3 << 8 | (uint8_t)-2 << 16) : 0);
        }
    }

    // A screen of w x h in which neighbouring pixels differ, or (doubled) in
    // which they come in equal 2 x 2 blocks, as the editor's doubled layers
    // leave it.
    void patternScreen(int w, int h, bool doubled = false)
    {
        setScreen(w, h);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                screen[(size_t)y * w + x] = doubled ? (uint8_t)((x / 2) * 7 + (y / 2) * 13) : (uint8_t)(x * 7 + y * 13);
    }

    // The call drawn by the plain drawer and by rotatesprite, each on the
    // screen as it is now: "" when they agree, else the first pixel where
    // they do not.
    std::string compare(const Call& c)
    {
        const std::vector<uint8_t> start = screen;
        rotatespriteDrawnBy(SpriteDrawer::kPlain, c.sx, c.sy, c.zoom, c.angle, c.tile, c.shade, c.pal, c.stat, c.cx1,
                            c.cy1, c.cx2, c.cy2);
        const std::vector<uint8_t> plain = screen;
        screen = start;
        rotatesprite(c.sx, c.sy, c.zoom, c.angle, c.tile, c.shade, c.pal, c.stat, c.cx1, c.cy1, c.cx2, c.cy2);
        return firstDifference(plain.data(), screen.data(), xdim, ydim);
    }

    std::vector<uint8_t> blend, other;
};

constexpr int kW = 71, kH = 53;

TEST_F(SpriteDrawerTest, FastPathsDrawWhatThePlainDrawerDraws)
{
    const int16_t angles[] = {0, 1024, 512, 1536, 171, 1800, 1, 2047, 683, 1195};
    const int32_t zooms[] = {65536, 131072, 32768, 98304, 196608, 65537, 65535, 17000};
    const int32_t positions[][2] = {
        {(35 << 16) + 32768, (26 << 16) + 16384},
        {-3 << 16, (-2 << 16) + 5000},
        {68 << 16, 50 << 16},
        {(20 << 16) + 49152, (40 << 16) + 6553},
    };
    const uint8_t stats[] = {0, 64, 1, 1 | 32, 1 | 64, 4, 16, 4 | 16 | 64, 1 | 4 | 16, 2, 2 | 8 | 16, 128};
    const struct {
        int8_t shade;
        uint8_t pal;
    } shades[] = {{0, 0}, {7, 0}, {0, 3}, {-20, 9}};
    const int clips[][4] = {{0, 0, kW - 1, kH - 1}, {10, 7, 50, 40}, {-20, 25, 500, 25}};
    int n = 0;
    for (int16_t angle : angles)
        for (int32_t zoom : zooms)
            for (int t = 0; t < kTiles; t++)
                for (const auto& p : positions)
                    for (uint8_t stat : stats)
                        for (const auto& c : clips) {
                            const auto& s = shades[n++ % std::size(shades)];
                            const Call call = {(int16_t)(kFirst + t),
                                               p[0],
                                               p[1],
                                               zoom,
                                               angle,
                                               stat,
                                               s.shade,
                                               s.pal,
                                               c[0],
                                               c[1],
                                               c[2],
                                               c[3]};
                            patternScreen(kW, kH);
                            ASSERT_EQ(compare(call), "") << describe(call);
                        }
}

// Screens that take the drawers' longer ways: the editor's layers doubled at
// 640 x 400 (blends among them, over a screen of equal pairs; quarter turns
// as the editor's background picture is drawn), and rows
// longer than a drawer takes in one piece, 1500 pixels wide.
TEST_F(SpriteDrawerTest, FastPathsDrawWhatThePlainDrawerDrawsOnLargeScreens)
{
    const struct {
        int w, h;
        bool doubled;
        Call call;
    } cases[] = {
        {640, 400, false, {kFirst + 1, -1 << 16, 40 << 16, 65536, 0, 2, 0, 0, 0, 0, 639, 399}},
        {640, 400, false, {kFirst + 1, 310 << 16, 190 << 16, 65536, 0, 2, 7, 0, 0, 0, 639, 399}},
        {640, 400, false, {kFirst + 1, 160 << 16, -10 << 16, 65536, 1024, 2 | 4, 0, 3, 0, 0, 639, 399}},
        {640, 400, false, {kFirst + 1, 70 << 16, 110 << 16, 65536, 171, 2, 0, 0, 0, 0, 639, 399}},
        {640, 400, false, {kFirst + 1, 300 << 16, 5 << 16, 65536, 1800, 2 | 64, 0, 0, 0, 0, 639, 399}},
        {640, 400, false, {kFirst + 1, 0, 0, 65536, 0, 2 | 16, 0, 0, 0, 0, 639, 399}},
        {640, 400, true, {kFirst + 1, 100 << 16, 60 << 16, 65536, 0, 2 | 1, 0, 0, 0, 0, 639, 399}},
        {640, 400, true, {kFirst + 1, 101 << 16, 61 << 16, 65536, 0, 2 | 1 | 32, 0, 0, 0, 0, 639, 399}},
        {640, 400, true, {kFirst + 1, 200 << 16, 90 << 16, 65536, 0, 2 | 1 | 64, 0, 0, 0, 0, 639, 399}},
        {640, 400, true, {kFirst + 1, 40 << 16, 150 << 16, 65536, 0, 2 | 1 | 4, 7, 0, 0, 0, 639, 399}},
        {640, 400, true, {kFirst + 1, 250 << 16, 30 << 16, 98304, 0, 2 | 1, 0, 3, 0, 0, 639, 399}},
        {640, 400, true, {kFirst + 1, 301 << 16, 181 << 16, 131072, 0, 1 | 32 | 64, 0, 0, 0, 0, 639, 399}},
        {640, 400, true, {kFirst + 1, 160 << 16, 100 << 16, 327680, 512, 2 | 4, 7, 0, 0, 0, 639, 399}},
        {640, 400, true, {kFirst + 4, 90 << 16, 45 << 16, 98304, 1536, 2 | 1 | 16, 0, 3, 0, 0, 639, 399}},
        {640, 400, true, {kFirst + 1, 331 << 16, 77 << 16, 196608, 512, 1 | 32 | 64 | 16, 0, 0, 13, 9, 600, 380}},
        {640, 400, false, {kFirst + 3, 500 << 16, 300 << 16, 65537, 1536, 4, 0, 0, 0, 0, 639, 399}},
        {1500, 40, false, {kFirst, 750 << 16, 20 << 16, 65536 * 120, 0, 0, 7, 0, 0, 0, 1499, 39}},
        {1500, 40, false, {kFirst, 750 << 16, 20 << 16, 65536 * 31, 0, 1, 7, 0, 0, 0, 1499, 39}},
        {1500, 40, false, {kFirst, 750 << 16, 20 << 16, 65536 * 130, 1024, 4, 7, 0, 0, 0, 1499, 39}},
        {1500, 40, false, {kFirst, 750 << 16, 20 << 16, 65536 * 200, 512, 0, 7, 0, 0, 0, 1499, 39}},
        {1500, 40, false, {kFirst, 750 << 16, 20 << 16, 65536 * 100, 1536, 64, 7, 0, 0, 0, 1499, 39}},
        {1500, 40, false, {kFirst, 750 << 16, 20 << 16, 65536 * 140, 171, 0, 7, 0, 0, 0, 1499, 39}},
        {1500, 40, false, {kFirst, 750 << 16, 20 << 16, 65536 * 90, 1800, 1 | 32, 7, 0, 0, 0, 1499, 39}},
    };
    for (const auto& c : cases) {
        patternScreen(c.w, c.h, c.doubled);
        EXPECT_EQ(compare(c.call), "") << c.w << " x " << c.h << ": " << describe(c.call);
    }
}

// Each pixel's tile coordinates computed on their own from the placement
// (in doubles, without the drawers' fixed point or row runs): a pixel whose
// centre lies inside the tile shows the tile pixel under it, shaded, keyed
// and blended; every other pixel keeps the screen. Pixels whose centres lie
// within a hair of a tile pixel's edge are left out, as rounding may put
// them on either side.
TEST_F(SpriteDrawerTest, ThePlainDrawerShowsTheTilePixelUnderEachPixelCentre)
{
    const struct {
        int16_t angle;
        int32_t zoom;
        uint8_t stat;
        int8_t shade;
    } cases[] = {{0, 65536, 0, 0},     {1024, 65536, 4, 0},      {512, 131072, 16, 5},       {1536, 32768, 64, 0},
                 {171, 98304, 1, 0},   {1800, 65536, 1 | 32, 0}, {683, 196608, 4 | 16, 3},   {1, 65537, 0, 0},
                 {1195, 17000, 64, 0}, {300, 70000, 2, 0},       {900, 50000, 2 | 4 | 64, 9}};
    const int16_t tile = kFirst + 3;  // 5 x 37, offsets (3, -2)
    const int w = 5, h = 37;
    const std::vector<uint8_t>& pixels = tilePixels[tile];
    const int32_t sx = (35 << 16) + 12345, sy = (26 << 16) + 54321;
    for (const auto& c : cases) {
        patternScreen(kW, kH);
        const std::vector<uint8_t> start = screen;
        rotatespriteDrawnBy(SpriteDrawer::kPlain, sx, sy, c.zoom, c.angle, tile, c.shade, 0, c.stat, 0, 0, kW - 1,
                            kH - 1);
        const double scale = (c.stat & 2) ? kW / 320.0 : 1.0, scaleY = (c.stat & 2) ? kH / 200.0 : 1.0;
        const double px = sx / 65536.0 * scale, py = sy / 65536.0 * scaleY;
        const double zx = c.zoom / 65536.0 * scale, zy = c.zoom / 65536.0 * scaleY;
        const double cs = gEngine.sintable[(c.angle + 512) & 2047] / 16384.0;
        const double sn = gEngine.sintable[c.angle & 2047] / 16384.0;
        const bool corner = c.stat & 16, flip = c.stat & 4;
        const double xoff = corner ? 0 : w / 2 + 3;
        double yoff = corner ? 0 : h / 2 - 2;
        if (flip)
            yoff = h - yoff;
        int drawn = 0;
        for (int y = 0; y < kH; y++)
            for (int x = 0; x < kW; x++) {
                const double rx = (x + 0.5 - px) / zx, ry = (y + 0.5 - py) / zy;
                const double u = xoff + cs * rx + sn * ry;
                const double vv = yoff - sn * rx + cs * ry;
                const double v = flip ? h - vv : vv;
                const auto nearEdge = [](double t) { return std::abs(t - std::round(t)) < 1e-6; };
                if (nearEdge(u) || nearEdge(v))
                    continue;
                const size_t at = (size_t)y * kW + x;
                uint8_t want = start[at];
                if (u >= 0 && u < w && v >= 0 && v < h) {
                    const uint8_t raw = pixels[(size_t)u * h + (size_t)v];
                    if (raw != 255 || (c.stat & 64)) {
                        const uint8_t colour = shades[c.shade * 256 + raw];
                        want = !(c.stat & 1) ? colour
                               : c.stat & 32 ? blend[colour * 256 + start[at]]
                                             : blend[start[at] * 256 + colour];
                    }
                    drawn++;
                }
                ASSERT_EQ((int)screen[at], (int)want) << "pixel (" << x << ", " << y << ") angle " << c.angle
                                                      << " zoom " << c.zoom << " stat " << (int)c.stat;
            }
        EXPECT_GT(drawn, 0) << "angle " << c.angle << " zoom " << c.zoom;
    }
}

}  // namespace
