// The engine hooks: shade rows, tile animation offsets, the tile loaders.
#include "services/crc32.h"
#include "services/gameclock.h"
#include "tile_fixture.h"

namespace {

// These tests call the hooks directly: they set the globals a hook reads, such as gFogMode, picanm
// and gFrameClock, and compare its result with values worked out by hand. The tile tests start
// from the fixture's empty scratch folder, so a test that needs an ART file writes it first.
// Globals changed on the way are put back at the end, because they outlive the test.
TEST_F(TileTest, PalookupRowsInBothModes)
{
    struct Case {
        uint8_t fog;
        // In mode 0 the row is distance / 256 plus shade, held to 0..63: 512 and 10 give 2 + 10 =
        // 12, and two INT32_MAX must give 63 and not wrap. In mode 1 the high four bits come from
        // distance / 256 and the low four from shade / 4, each held to 0..15: 768 and 8 give 3 *
        // 16 + 2 = 50.
        int32_t distance, shade, want;
    } cases[] = {
        {0, 0, -5, 0},       {0, 0, 70, 63},  {0, 512, 10, 12},
        {0, 0, 63, 63},      {0, -256, 0, 0}, {0, INT32_MAX, INT32_MAX, 63},
        {1, 4095, 63, 255},  {1, 0, -1, 0},   {1, 256 * 3, 8, 3 * 16 + 2},
        {1, -5000, 200, 15},
    };
    for (const Case& c : cases) {
        gFogMode = c.fog;
        EXPECT_EQ(getpalookup(c.distance, c.shade), c.want)
            << "fog " << (int)c.fog << " distance " << c.distance << " shade " << c.shade;
    }
    gFogMode = 0;
}

TEST_F(TileTest, AnimationOffsetsFollowTheFrameClock)
{
    // Frame count 3, speed 2: a new frame every 4 ticks.
    struct Case {
        // Kind 2 counts up and starts over after count + 1 frames, 3 does the same downwards, 1
        // goes up and back without repeating the end frames (a cycle of 6 here), and 0 stands
        // still.
        int kind;
        std::vector<int32_t> offsets;  // at clock 0, 4, 8, ...
    } cases[] = {
        {2, {0, 1, 2, 3, 0, 1}},
        {1, {0, 1, 2, 3, 2, 1, 0, 1}},
        {3, {0, -1, -2, -3, 0, -1}},
        {0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        picanm[60] = artwriter::picanmWord(3, c.kind, 0, 0, 2, 0);
        for (size_t i = 0; i < c.offsets.size(); i++) {
            // The offset has to hold for all four ticks of a frame: with i = 2, clocks 8 to 11 all
            // expect offsets[2].
            for (int tick = 0; tick < 4; tick++) {
                gFrameClock = (int32_t)(4 * i + tick);
                EXPECT_EQ(animateoffs(60, (int16_t)0xC000), c.offsets[i])
                    << "kind " << c.kind << " clock " << gFrameClock;
            }
        }
    }
    picanm[60] = artwriter::picanmWord(0, 2, 0, 0, 0, 0);
    gFrameClock = 5;
    EXPECT_EQ(animateoffs(60, 0), 0);  // frame count 0: always 0

    // A sprite's owner code staggers the clock by the CRC of its two bytes.
    picanm[60] = artwriter::picanmWord(30, 2, 0, 0, 0, 0);
    // The two bytes of the code 0x8005, low byte first.
    const uint8_t owner[2] = {0x05, 0x80};
    for (int clock = 0; clock < 3; clock++) {
        gFrameClock = clock;
        // Frame count 30 makes a cycle of 31, and speed 0 moves it on at every tick.
        EXPECT_EQ(animateoffs(60, (int16_t)0x8005), (int32_t)((CRC32(owner, 2) + clock) % 31));
    }
    gFrameClock = 0;
    picanm[60] = 0;
}

TEST_F(TileTest, AnimationOffsetsAssertTheTileNumber)
{
    EXPECT_FATAL(animateoffs(-1, 0), "nTile >= 0 && nTile < kMaxTiles");
}

TEST_F(TileTest, LoadPicsWithoutFilesFails)
{
    EXPECT_EQ(loadpics(), -1);
    // Back to an unloaded set, so that the second call does not depend on what the first left
    // behind.
    tileReset();
    artwriter::writeArt(artPath(0), 1, 9216, 0, {artwriter::solidTile(2, 2, 1)});
    EXPECT_EQ(loadpics(), 0);
}

TEST_F(TileTest, OverwriteSpriteMapsItsFlags)
{
    std::vector<uint8_t> rows = {1, 2, 3, 4, 5, 6};  // 3 x 2
    setTile(70, 3, 2, rows);
    struct Case {
        uint8_t flags;
        // For the 3 x 2 tile at (10, 10), centring takes off 3 / 2 = 1 and 2 / 2 = 1, which gives
        // (9, 9); mirroring takes off the whole side, so x starts at 10 - 3 = 7 and y at 10 - 2 =
        // 8.
        int x0, y0;  // where the tile's picture lands
        bool mirrorX, mirrorY;
    } cases[] = {
        {0, 10, 10, false, false},  // by its top-left corner
        {1, 9, 9, false, false},    // by its centre
        {8, 7, 10, true, false},    // mirrored left to right (about the point)
        {16, 10, 8, false, true},   // mirrored top to bottom (about the point)
        {8 | 16, 7, 8, true, true},
    };
    for (const Case& c : cases) {
        setScreen(320, 200);
        overwritesprite(10, 10, 70, 0, c.flags, 0);
        for (int y = 0; y < 2; y++)
            for (int x = 0; x < 3; x++) {
                int sx = c.mirrorX ? 2 - x : x, sy = c.mirrorY ? 1 - y : y;
                ASSERT_EQ(at(c.x0 + x, c.y0 + y), rows[sy * 3 + sx]) << "flags " << (int)c.flags;
            }
    }
    transluc = nullptr;
}

TEST_F(TileTest, MemoryHooksUseTheResourceHeap)
{
    void* block = kmalloc(1000);
    ASSERT_NE(block, nullptr);
    std::memset(block, 1, 1000);
    kfree(block);
    EXPECT_EQ(allocatepermanenttile(90, 4, 4), waloff[90]);
    EXPECT_EQ(tilesizx[90], 4);
    tileFreeTile(90);
}

}  // namespace
