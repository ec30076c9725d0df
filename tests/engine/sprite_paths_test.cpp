// rotatesprite's drawing paths (unturned, quarter turns, any angle; solid,
// keyed, shaded, blended), at every vector level this CPU offers, against
// checksums of the pictures that the plain per-pixel walk of the same mapping
// drew. Each checksum covers a group of
// draws of one angle and zoom over odd tile sizes, positions at every edge,
// every stat combination that changes the path, shaded and unshaded rows and
// three clip boxes; each draw starts on a patterned screen so transparency and
// blends show.
#include <cstdio>

#include "engine/engine.h"
#include "engine/sprite_simd.h"
#include "engine_fixture.h"

namespace {

constexpr int kW = 71, kH = 53;

uint64_t fnv(uint64_t h, const std::vector<uint8_t>& bytes)
{
    for (uint8_t b : bytes)
        h = (h ^ b) * 0x100000001B3ull;
    return h;
}

class SpritePathTest : public EngineTest {
protected:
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
        // Odd sizes, every pixel told apart, some of them transparent.
        const int sizes[][2] = {{13, 9}, {64, 64}, {1, 1}, {5, 37}};
        for (int t = 0; t < 4; t++) {
            const int w = sizes[t][0], h = sizes[t][1];
            std::vector<uint8_t> rows((size_t)w * h);
            for (int i = 0; i < w * h; i++)
                rows[i] = i % 7 == 3 ? 255 : (uint8_t)(1 + i * 3);
            setTile(kFirst + t, w, h, rows, t == 3 ? (3 << 8 | (uint8_t)-2 << 16) : 0);
        }
    }

    void TearDown() override
    {
        gSpriteSimd = spriteSimdOfCpu();
        EngineTest::TearDown();
    }

    // The vector levels up to the CPU's own, from none.
    static std::vector<SpriteSimd> levels()
    {
        std::vector<SpriteSimd> all;
        for (int l = 0; l <= (int)spriteSimdOfCpu(); l++)
            all.push_back((SpriteSimd)l);
        return all;
    }

    void patternScreen(int w, int h)
    {
        setScreen(w, h);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                screen[(size_t)y * w + x] = (uint8_t)(x * 7 + y * 13);
    }

    // Checksum of every draw of one angle and zoom.
    uint64_t group(int16_t angle, int32_t zoom)
    {
        const int32_t positions[][2] = {
            {(35 << 16) + 32768, (26 << 16) + 16384},
            {-3 << 16, (-2 << 16) + 5000},
            {68 << 16, 50 << 16},
            {(20 << 16) + 49152, (40 << 16) + 6553},
        };
        const uint8_t stats[] = {0, 64, 1, 1 | 32, 4, 16, 4 | 16 | 64, 1 | 4 | 16, 2, 2 | 8 | 16};
        const struct {
            int8_t shade;
            uint8_t pal;
        } shades[] = {{0, 0}, {7, 0}, {0, 3}};
        const int clips[][4] = {{0, 0, kW - 1, kH - 1}, {10, 7, 50, 40}, {-20, 25, 500, 25}};
        uint64_t h = 0xCBF29CE484222325ull;
        int n = 0;
        for (int t = 0; t < 4; t++)
            for (const auto& p : positions)
                for (uint8_t stat : stats)
                    for (const auto& c : clips) {
                        const auto& s = shades[n++ % 3];
                        patternScreen(kW, kH);
                        rotatesprite(p[0], p[1], zoom, angle, (int16_t)(kFirst + t), s.shade, s.pal, stat, c[0], c[1],
                                     c[2], c[3]);
                        h = fnv(h, screen);
                    }
        return h;
    }

    static constexpr int kFirst = 200;
    std::vector<uint8_t> blend, other;
};

const int16_t kAngles[] = {0, 1024, 512, 1536, 171, 1800, 1, 683, 1195};
const int32_t kZooms[] = {65536, 131072, 32768, 98304, 196608, 65537, 17000};

const uint64_t kGroupSums[9][7] = {
    {0x1709cb9e0dda4bf4ull, 0xaa872237658d10f9ull, 0x8d411dcfbef383f6ull, 0x34a94b1e58d312b5ull, 0x407b4d0516e4abe6ull,
     0xdbbceb72a8aa6f03ull, 0x0497b6930fda0dbeull},
    {0xfa658a90b1d93d12ull, 0xb99bb955178e995aull, 0xd9e11e494147429full, 0x768cc9bec382ab0full, 0x252447defc6a83ceull,
     0x924710d705e9a611ull, 0x520484071dd41665ull},
    {0x5fdefba47293cd8dull, 0xc5e4f7be5f6a0782ull, 0x17fc274561918b7aull, 0x76e2b00aeae2db4bull, 0xaf335a76b4a1f5ddull,
     0x34d7e59448bb5524ull, 0x3e95408869159ec0ull},
    {0x77b4f6ebcce869b1ull, 0xdf0e960b6e31d109ull, 0x16a5b0dbf139a2c5ull, 0x32a449900cc1e12bull, 0x107ae3b3d92c900dull,
     0x063d88731dbdb46dull, 0xf225fa1bf3d91eeaull},
    {0xca28040dbe129c9aull, 0xaef2f43d304d7b52ull, 0x2f97a44a02261435ull, 0x99a22727ed739095ull, 0x28f1ae5899b69cf6ull,
     0xa6c90057ff5fdd9bull, 0x93ea795c4b5039bfull},
    {0xddd4daf15cb4c452ull, 0xe8f0f86954d030e5ull, 0xaf4239337a7a6b96ull, 0x5068f4be354a4d04ull, 0xef44ee657ffb0b56ull,
     0x51f370da46e0cd15ull, 0xa59ac31ae1d882a4ull},
    {0x086de42a56264378ull, 0x9deb6e729f83838dull, 0xfc5fa33482f236bfull, 0xcfc8c8a31692d9eeull, 0x00a5ab1cb4969cf8ull,
     0xdede8e58b8f8ba78ull, 0x2b1b40b158c72e11ull},
    {0x635b675dfce8c5d8ull, 0x626ac651aeb02ec8ull, 0x748750344b1de47dull, 0xde832cacc192abf0ull, 0xe8006f8c4dfe8601ull,
     0x24b52df104d5fb74ull, 0x554cc7e8e12b7f07ull},
    {0x6e89e2d58d8f95daull, 0x3ed5e6a9e6c67ae7ull, 0x31e9eec9ed9af2bcull, 0x94d5657de7456dd1ull, 0x604d243cdb1c8bfaull,
     0x33926f97bccb67fbull, 0x2c04738fbf346cb7ull},
};

TEST_F(SpritePathTest, EveryPathDrawsThePicturesOfThePerPixelWalk)
{
    for (SpriteSimd level : levels()) {
        gSpriteSimd = level;
        for (int a = 0; a < 9; a++)
            for (int z = 0; z < 7; z++)
                EXPECT_EQ(group(kAngles[a], kZooms[z]), kGroupSums[a][z])
                    << "angle " << kAngles[a] << " zoom " << kZooms[z] << " vector level " << (int)level;
    }
}

// The editor's frame: 64 x 64 tiles doubled at 640 x 400 in the 320 x 200
// space, turned, blended and mirrored, each clipped at a screen edge too.
TEST_F(SpritePathTest, TheEditorsDoubledLayersDrawThePicturesOfThePerPixelWalk)
{
    const struct {
        int x, y, stat;
        int16_t angle;
    } layers[] = {{-1, 40, 2, 0},    {100, 100, 2, 0},      {310, 190, 2, 0}, {160, -10, 2 | 4, 1024},
                  {70, 110, 2, 171}, {140, 110, 2, 1800},   {200, 110, 3, 0}, {260, 110, 2 | 4, 1024},
                  {0, 0, 2 | 16, 0}, {300, 5, 2 | 64, 1800}};
    for (SpriteSimd level : levels()) {
        gSpriteSimd = level;
        uint64_t h = 0xCBF29CE484222325ull;
        for (const auto& l : layers) {
            patternScreen(640, 400);
            rotatesprite(l.x << 16, l.y << 16, 65536, l.angle, kFirst + 1, 0, 0, (uint8_t)l.stat, 0, 0, 639, 399);
            h = fnv(h, screen);
        }
        EXPECT_EQ(h, 0x8916a2a43777f306ull) << "vector level " << (int)level;
    }
}

// Blends over a screen of equal pairs, as everything drawn doubled leaves it
// (the drawers take one lookup a pair there): every level draws what the
// per-pixel walk draws, in pairs and across pair boundaries, keyed, opaque,
// shaded and reversed.
TEST_F(SpritePathTest, BlendsOverADoubledScreenDrawThePicturesOfThePerPixelWalk)
{
    const struct {
        int x, y;  // in the 320 x 200 space (stat 2) or on the screen
        uint8_t stat;
        int32_t zoom;
        int8_t shade;
        uint8_t pal;
    } draws[] = {{100, 60, 2 | 1, 65536, 0, 0},         {101, 61, 2 | 1 | 32, 65536, 0, 0},
                 {200, 90, 2 | 1 | 64, 65536, 0, 0},    {40, 150, 2 | 1 | 4, 65536, 7, 0},
                 {250, 30, 2 | 1, 98304, 0, 3},         {300, 180, 1, 131072, 0, 0},
                 {301, 181, 1 | 32 | 64, 131072, 0, 0}, {3, 5, 2 | 1 | 16, 65536, 0, 0}};
    std::vector<std::vector<uint8_t>> pictures;
    for (SpriteSimd level : levels()) {
        gSpriteSimd = level;
        setScreen(640, 400);
        for (int y = 0; y < 400; y++)
            for (int x = 0; x < 640; x++)
                screen[(size_t)y * 640 + x] = (uint8_t)((x / 2) * 7 + (y / 2) * 13);
        for (const auto& d : draws)
            rotatesprite(d.x << 16, d.y << 16, d.zoom, 0, kFirst + 1, d.shade, d.pal, d.stat, 0, 0, 639, 399);
        pictures.push_back(screen);
    }
    for (size_t i = 1; i < pictures.size(); i++)
        EXPECT_EQ(pictures[i], pictures[0]) << "vector level " << i;
}

// Rows longer than the drawer handles in one piece: a screen 1500 pixels wide
// covered by magnified tiles at every kind of angle.
TEST_F(SpritePathTest, RowsWiderThanOnePieceDrawThePicturesOfThePerPixelWalk)
{
    const struct {
        int16_t angle;
        int32_t zoom;
        uint8_t stat;
    } draws[] = {{0, 65536 * 120, 0},     {0, 65536 * 31, 1},    {1024, 65536 * 130, 4},    {512, 65536 * 200, 0},
                 {1536, 65536 * 100, 64}, {171, 65536 * 140, 0}, {1800, 65536 * 90, 1 | 32}};
    for (SpriteSimd level : levels()) {
        gSpriteSimd = level;
        uint64_t h = 0xCBF29CE484222325ull;
        for (const auto& d : draws) {
            patternScreen(1500, 40);
            rotatesprite(750 << 16, 20 << 16, d.zoom, d.angle, kFirst, 7, 0, d.stat, 0, 0, 1499, 39);
            h = fnv(h, screen);
        }
        EXPECT_EQ(h, 0x389d3d60fb6561a5ull) << "vector level " << (int)level;
    }
}

}  // namespace
