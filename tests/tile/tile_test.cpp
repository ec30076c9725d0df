// ART files and the tile cache.
#include <sys/stat.h>

#include <set>

#include "open_watch.h"
#include "resource/resource.h"
#include "tile_fixture.h"

namespace {

using artwriter::solidTile;
using artwriter::Tile;

// The tests write small ART files, load them with tileInit and check the tile tables, the cache
// and what is written back. solidTiles gives each tile the next colour, so a single pixel tells
// which tile was read. tileInit loads only once, so a test that changes the files and wants them
// loaded again calls tileReset first. Loading fills sizes and file offsets; pixels come in later,
// through tileLoadTile or tileLockTile, and remain cached until they are purged or freed.
std::vector<Tile> solidTiles(int n, int w, int h, uint8_t colour = 1)
{
    std::vector<Tile> tiles;
    for (int i = 0; i < n; i++)
        tiles.push_back(solidTile(w, h, (uint8_t)(colour + i)));
    return tiles;
}

TEST_F(TileTest, NumberingStopsAtTheFirstMissingFile)
{
    writeArt(0, 0, solidTiles(4, 2, 3));
    // File 1 is missing, so this one is not reached and its tiles 4 to 7 keep size 0.
    writeArt(2, 4, solidTiles(4, 5, 6));
    EXPECT_EQ(tileInit(), 1);
    EXPECT_EQ(tilesizx[3], 2);
    EXPECT_EQ(tilesizy[3], 3);
    EXPECT_EQ(tilesizx[4], 0);
    EXPECT_EQ(tileInit(), 1);  // loaded once
    EXPECT_EQ(tilefilenum[3], 0);
    // Pixels start after a 16-byte header and 8 bytes of tables per tile (width 2, height 2,
    // animation word 4): 16 + 8 * 4 = 48. Tile 3 lies three tiles of 2 x 3 = 6 bytes further on,
    // at 66.
    EXPECT_EQ(tilefileoffs[0], 16 + 8 * 4);
    EXPECT_EQ(tilefileoffs[3], 16 + 8 * 4 + 3 * 6);
}

TEST_F(TileTest, FilesAreFoundWhateverTheCaseOfTheirNames)
{
    ASSERT_TRUE(artwriter::writeArt(dir + "/tiles000.art", 1, 9216, 0, solidTiles(1, 2, 2, 7)));
    EXPECT_EQ(tileInit(), 1);
    ASSERT_NE(tileLoadTile(0), nullptr);
    EXPECT_EQ(waloff[0][3], 7);
}

TEST_F(TileTest, AReadOnlySetIsOpenedForReadingOnly)
{
    writeArt(0, 0, solidTiles(2, 2, 2, 3));
    writeArt(1, 2, solidTiles(1, 2, 2, 9));
    std::vector<uint8_t> surface(9216, 0);
    surface[1] = 5;
    ASSERT_TRUE(artwriter::writeSurfaceFile(dir + "/SURFACE.DAT", surface));
    ASSERT_TRUE(artwriter::writeVoxelFile(dir + "/VOXEL.DAT", std::vector<int16_t>(9216, 2)));
    ASSERT_TRUE(artwriter::writeShadeFile(dir + "/SHADE.DAT", std::vector<int8_t>(9216, -3)));
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        chmod(entry.path().c_str(), 0444);
    // The folder comes last and loses its write permission too, so no file can be created or
    // replaced in it by an ordinary user.
    chmod(dir.c_str(), 0555);

    // Permission bits do not stop the superuser; the kernel's close events
    // tell how each file was opened.
    OpenWatch watch(dir);
    // Without the watch an ordinary user still gets a meaningful run, since the permission bits
    // refuse any opening for writing.
    if (!watch.watching() && geteuid() == 0)
        GTEST_SKIP() << OpenWatch::kCannotTell;
    ASSERT_EQ(tileInit(), 2);
    EXPECT_EQ(tileLoadTile(2)[0], 9);
    EXPECT_EQ(surfType[1], 5);
    EXPECT_EQ(voxelIndex[1], 2);
    EXPECT_EQ(tileShade[1], -3);
    // The files have to be closed before collect, because the watch learns how a file was opened
    // from its close event.
    tileTerm();
    watch.collect();
    // Write permission must be back before TearDown, or the folder's files could not be removed.
    chmod(dir.c_str(), 0755);
    if (watch.watching()) {
        EXPECT_EQ(watch.written, std::set<std::string>{});
        EXPECT_EQ(watch.readOnly,
                  (std::set<std::string>{"TILES000.ART", "TILES001.ART", "SURFACE.DAT", "VOXEL.DAT", "SHADE.DAT"}));
    }
}

TEST_F(TileTest, NamesThatAreNotRegularFilesAreNotOpened)
{
    alarm(30);  // opening a named pipe must not wait for a writer
    // A directory under the name of file 0 counts as a missing file and ends the numbering at
    // once.
    std::filesystem::create_directory(artPath(0));
    EXPECT_EQ(tileInit(), 0);
    tileReset();
    std::filesystem::remove(artPath(0));

    writeArt(0, 0, solidTiles(1, 2, 2, 4));
    ASSERT_EQ(mkfifo(artPath(1).c_str(), 0644), 0);
    ASSERT_EQ(mkfifo((dir + "/SURFACE.DAT").c_str(), 0644), 0);
    // A value that the load would overwrite if it took the pipe for a surface file.
    surfType[0] = 8;
    EXPECT_EQ(tileInit(), 1);
    EXPECT_EQ(surfType[0], 8);  // left as it was
    surfType[0] = 0;
    alarm(0);
}

TEST_F(TileTest, WaloffHoldsOnlyTheLastTileAndLockedTiles)
{
    writeArt(0, 0, solidTiles(20, 4, 4));
    ASSERT_EQ(tileInit(), 1);
    tileLoadTile(10);
    tileLoadTile(11);
    // Loading tile 11 takes the unlocked tile 10 out of waloff, though its pixels stay in the
    // cache. Code that keeps using a waloff entry across another load must lock the tile.
    EXPECT_EQ(waloff[10], nullptr);
    EXPECT_NE(waloff[11], nullptr);
    EXPECT_NE(tileNodeOf(10)->ptr, nullptr);  // still cached

    tileLockTile(10);
    tileLoadTile(11);
    EXPECT_NE(waloff[10], nullptr);
    EXPECT_NE(waloff[11], nullptr);
    // Colours start at 1, so tile 11 is filled with 12.
    EXPECT_EQ(waloff[11][0], 12);
}

TEST_F(TileTest, TilesWithoutSizeLoadNothing)
{
    std::vector<Tile> tiles = {solidTile(0, 5, 1), solidTile(5, 0, 1), solidTile(2, 2, 9)};
    writeArt(0, 0, tiles);
    ASSERT_EQ(tileInit(), 1);
    EXPECT_EQ(tileLoadTile(0), nullptr);
    EXPECT_EQ(tileLoadTile(1), nullptr);
    EXPECT_EQ(tileNodeOf(0)->ptr, nullptr);
    EXPECT_EQ(tileLockTile(1), nullptr);
    // A lock that returns null is not counted, so no unlock is owed for it.
    EXPECT_EQ(tileNodeOf(1)->lockCount, 0u);
    EXPECT_EQ(tilefileoffs[2], 16 + 8 * 3);  // empty tiles take no room in the file
    EXPECT_EQ(tileLoadTile(2)[0], 9);
}

TEST_F(TileTest, LockTwiceUnlockOnceKeepsThePixelsWithoutReadingAgain)
{
    writeArt(0, 0, solidTiles(2, 4, 4, 5));
    ASSERT_EQ(tileInit(), 1);
    uint8_t* p = tileLockTile(1);
    EXPECT_EQ(tileLockTile(1), p);
    tileUnlockTile(1);
    EXPECT_EQ(tileNodeOf(1)->lockCount, 1u);
    // An unlock takes the tile out of waloff even while one lock remains; tileLoadTile below finds
    // the same block again.
    EXPECT_EQ(waloff[1], nullptr);
    writeArt(0, 0, solidTiles(2, 4, 4, 50));  // the file changes under the cache
    EXPECT_EQ(tileLoadTile(1), p);
    // Still 5 + 1 from the first file; reading the new one would give 51.
    EXPECT_EQ(p[0], 6);
    tileUnlockTile(1);
    EXPECT_EQ(tileNodeOf(1)->lockCount, 0u);
    // The count is unsigned, so an unlock too many must stop at 0 and not wrap.
    tileUnlockTile(1);  // not locked: nothing changes
    EXPECT_EQ(tileNodeOf(1)->lockCount, 0u);
    tilePurgeTile(1);
    EXPECT_EQ(tileLoadTile(1)[0], 51);  // read again after the purge
}

class SmallHeapTileTest : public TileTest {
protected:
    int32_t heapSize() const override { return 100000; }
};

TEST_F(SmallHeapTileTest, AllocTileTwiceLeavesOneBlockLockedOnce)
{
    // Two 64000-byte blocks do not fit in this heap: the second call must have
    // released the first.
    uint8_t* first = tileAllocTile(9215, 200, 320);
    ASSERT_NE(first, nullptr);
    uint8_t* second = tileAllocTile(9215, 200, 320);
    ASSERT_NE(second, nullptr);
    // An allocated tile comes back locked, and allocating it again does not add a second lock.
    EXPECT_EQ(tileNodeOf(9215)->lockCount, 1u);
    EXPECT_EQ(tilesizx[9215], 200);
    EXPECT_EQ(tilesizy[9215], 320);
    EXPECT_EQ(waloff[9215], second);
    EXPECT_EQ(tileAllocTile(9215, 0, 10), nullptr);
    EXPECT_EQ(tileAllocTile(9215, 10, -1), nullptr);
    tileFreeTile(9215);
    EXPECT_EQ(tilesizx[9215], 0);
    EXPECT_EQ(tileNodeOf(9215)->ptr, nullptr);
}

TEST_F(TileTest, AllocTileKeepsOnlyBitFiveAndTheViewKind)
{
    // With every bit set, the result shows exactly which bits survive: 28 to 31 and bit 5,
    // together 0xF0000020.
    picanm[50] = (int32_t)0xFFFFFFFF;
    tileAllocTile(50, 8, 8);
    EXPECT_EQ((uint32_t)picanm[50], 0xF0000020u);
    tileFreeTile(50);
}

TEST_F(TileTest, PicsizIsTheLogOfEachSide)
{
    struct Case {
        int w, h;
        // The low four bits hold the base-2 logarithm of the width, the high four that of the
        // height, both rounded down: 2 x 3 gives 1 and 1, so 0x11. Sides below 1 count as 0, so -4
        // x 5 gives 0x20.
        uint8_t want;
    } cases[] = {{64, 100, 0x66}, {1, 1, 0}, {2, 3, 0x11}, {0, 0, 0}, {-4, 5, 0x20}, {32767, 16384, 0xEE}};
    for (const Case& c : cases) {
        CalcPicsiz(7, c.w, c.h);
        EXPECT_EQ(picsiz[7], c.want) << c.w << "x" << c.h;
    }
}

TEST_F(TileTest, PreloadLoadsEveryViewAndFrame)
{
    // View kind 1 (five views), forward animation of frame count 2.
    const int32_t anim = artwriter::picanmWord(2, 2, 0, 0, 0, 1);
    std::vector<Tile> tiles;
    for (int i = 0; i < 20; i++)
        tiles.push_back(solidTile(2, 2, 1, anim));
    writeArt(0, 100, tiles);
    ASSERT_EQ(tileInit(), 1);
    tilePreloadTile(100);
    // Frame count 2 means three frames, and five views of three frames are 15 tiles: 100 to 114
    // are loaded, 115 onwards are not.
    for (int t = 100; t < 120; t++)
        EXPECT_EQ(tileNodeOf(t)->ptr != nullptr, t < 115) << t;

    // Empties the cache, or the tiles of the first preload would hide what the second one does.
    tilePurgeAll();
    picanm[100] = artwriter::picanmWord(2, 2, 0, 0, 0, 7);  // a voxel: nothing
    tilePreloadTile(100);
    for (int t = 100; t < 120; t++)
        EXPECT_EQ(tileNodeOf(t)->ptr, nullptr) << t;
}

TEST_F(TileTest, AttributeFilesFillTheirTables)
{
    writeArt(0, 0, solidTiles(1, 2, 2));
    std::vector<uint8_t> surface(9216, 0);
    // Each table has its mark at a different tile, so a file read into the wrong table would show.
    surface[33] = 4;
    std::vector<int16_t> voxels(9216, -1);
    voxels[34] = 1234;
    std::vector<int8_t> shades(9216, 0);
    shades[35] = -7;
    ASSERT_TRUE(artwriter::writeSurfaceFile(dir + "/surface.dat", surface));
    ASSERT_TRUE(artwriter::writeVoxelFile(dir + "/VOXEL.DAT", voxels));
    ASSERT_TRUE(artwriter::writeShadeFile(dir + "/SHADE.DAT", shades));
    ASSERT_EQ(tileInit(), 1);
    EXPECT_EQ(surfType[33], 4);
    EXPECT_EQ(voxelIndex[34], 1234);
    EXPECT_EQ(voxelIndex[35], -1);
    EXPECT_EQ(tileShade[35], -7);

    sector[3].floorpicnum = 33;
    sector[3].ceilingpicnum = 34;
    wall[8000].picnum = 33;
    sprite[4095].picnum = 33;
    // The high bits choose the kind and the rest is the index: 0x4000 a sector's floor, 0x6000 its
    // ceiling, 0x8000 a wall, 0xC000 a sprite. So 0x4003 is the floor of sector 3, whose tile 33
    // has surface 4, while the ceiling's tile 34 has 0. A code of no known kind, or index 5000 for
    // a sector or sprite, gives 0.
    struct Case {
        int32_t hit;
        uint8_t want;
    } cases[] = {{0x4003, 4}, {0x6003, 0},        {0x8000 | 8000, 4}, {0xC000 | 4095, 4},
                 {0x2003, 0}, {0x4000 | 5000, 0}, {0xC000 | 5000, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(tileGetSurfType(c.hit), c.want) << std::hex << c.hit;
    sector[3] = {};
    wall[8000] = {};
    sprite[4095] = {};
}

TEST_F(TileTest, DamagedFilesNeverReadOutsideTheirData)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        // A damaged file still counts as found, so the files numbered after it are not lost.
        int32_t files;
        int16_t width1;  // tilesizx[1] afterwards
        uint8_t pixel1;  // first pixel of tile 1
    };
    std::vector<Tile> two = {solidTile(2, 2, 3), solidTile(3, 3, 4)};
    std::vector<uint8_t> good = artwriter::artImage(1, 9216, 0, two);
    // Tile 1 has 9 pixels at the end of the file; without the last 5, pixels 0 to 3 are real and 4
    // to 8 are filled with 0.
    std::vector<uint8_t> shortPixels(good.begin(), good.end() - 5);
    // Ends in the middle of the second width: header 16, first width 2, one byte of the next.
    std::vector<uint8_t> shortTables(good.begin(), good.begin() + 16 + 2 + 1);
    // Two tiles from 9215 would run to 9216, one past the last tile number.
    std::vector<uint8_t> outOfRange = artwriter::artImage(1, 9216, 9215, two);
    std::vector<uint8_t> backwards = good;
    // Bytes 12 to 15 hold the last tile number, low byte first; all 0xFF reads as -1.
    backwards[12] = 0xFF;  // last tile -1 < first
    backwards[13] = backwards[14] = backwards[15] = 0xFF;
    std::vector<uint8_t> headerOnly(good.begin(), good.begin() + 10);
    Case cases[] = {
        {"pixels cut short", shortPixels, 1, 3, 4},        {"tables cut short", shortTables, 1, 0, 0},
        {"range past the last tile", outOfRange, 1, 0, 0}, {"last before first", backwards, 1, 0, 0},
        {"header cut short", headerOnly, 1, 0, 0},
    };
    for (const Case& c : cases) {
        tileReset();
        ASSERT_TRUE(artwriter::writeBytes(artPath(0), c.bytes));
        EXPECT_EQ(tileInit(), c.files) << c.what;
        EXPECT_EQ(tilesizx[1], c.width1) << c.what;
        uint8_t* p = tileLoadTile(1);
        if (c.width1 > 0) {
            ASSERT_NE(p, nullptr) << c.what;
            EXPECT_EQ(p[0], c.pixel1) << c.what;
            EXPECT_EQ(p[8], 0) << c.what;  // beyond the end of the file: colour 0
        }
        // In the out-of-range case tile 9215 itself would be valid, but the file is turned down as
        // a whole.
        EXPECT_EQ(tilesizx[9215], 0) << c.what;
    }
}

TEST_F(TileTest, SaveArtRewritesChangedFilesAndKeepsABackup)
{
    writeArt(0, 0, solidTiles(3, 2, 2, 1));
    writeArt(1, 3, solidTiles(2, 2, 2, 7));
    ASSERT_EQ(tileInit(), 2);
    std::vector<uint8_t> before1 = fileBytes(artPath(1));
    // Tile 1 becomes 3 x 1 of colour 9 and gets an animation word.
    uint8_t* p = tileAllocTile(1, 3, 1);
    std::memset(p, 9, 3);
    picanm[2] = 0x00000102;
    surfType[2] = 6;
    // One mark is enough for the whole file: the new animation word of tile 2 is written too,
    // because it lies in the same file as tile 1.
    tileMarkDirty(1);
    // Read after the changes in memory but before the save, so it is still the old file and must
    // equal the backup.
    std::vector<uint8_t> before0 = fileBytes(artPath(0));
    ASSERT_TRUE(tileSaveArt());

    std::vector<Tile> want = {solidTile(2, 2, 1), solidTile(3, 1, 9), solidTile(2, 2, 3, 0x102)};
    EXPECT_EQ(fileBytes(artPath(0)), artwriter::artImage(1, 9216, 0, want));
    EXPECT_EQ(fileBytes(artPath(0, "BAK")), before0);
    EXPECT_EQ(fileBytes(artPath(1)), before1);  // not marked: untouched
    EXPECT_FALSE(std::filesystem::exists(artPath(1, "BAK")));
    // The save writes all three attribute files even though none existed before.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 6);  // 2 ART, 1 BAK, 3 DAT
    EXPECT_EQ(fileBytes(dir + "/SURFACE.DAT").size(), 9216u);
    // Voxel entries take two bytes each: 9216 * 2 = 18432.
    EXPECT_EQ(fileBytes(dir + "/VOXEL.DAT").size(), 18432u);

    // The set was opened again from the new files.
    EXPECT_EQ(tileFileCount(), 2);
    EXPECT_EQ(tilesizx[1], 3);
    EXPECT_EQ(tileLoadTile(1)[2], 9);
    EXPECT_EQ(tileLoadTile(2)[0], 3);
    // Tile 4 is the second tile of file 1, so 7 + 1 = 8; it shows that the unmarked file can be
    // read after the save as well.
    EXPECT_EQ(tileLoadTile(4)[0], 8);
}

TEST_F(TileTest, SaveArtInfoRewritesTheTablesInPlace)
{
    writeArt(0, 0, solidTiles(2, 2, 2, 1));
    ASSERT_EQ(tileInit(), 1);
    picanm[1] = artwriter::picanmWord(3, 2, 1, -1, 2, 0);
    tileMarkDirtyAll();
    ASSERT_TRUE(tileSaveArtInfo());
    // Drops what is in memory, so the values checked below can only come from the file.
    tileReset();
    ASSERT_EQ(tileInit(), 1);
    EXPECT_EQ(picanm[1], artwriter::picanmWord(3, 2, 1, -1, 2, 0));
    EXPECT_EQ(tileLoadTile(1)[0], 2);
}

// A damaged first file is skipped; marking a tile that no open file holds
// leaves nothing to save, and the good file's tables are still rewritten.
TEST_F(TileTest, SaveArtInfoPassesOverASkippedFile)
{
    std::vector<uint8_t> backwards = artwriter::artImage(1, 9216, 0, solidTiles(1, 2, 2, 1));
    backwards[12] = backwards[13] = backwards[14] = backwards[15] = 0xFF;  // last tile -1 < first
    ASSERT_TRUE(artwriter::writeBytes(artPath(0), backwards));
    writeArt(1, 0, solidTiles(2, 2, 2, 5));
    // The damaged file 0 does not end the numbering, so file 1 is reached and supplies tiles 0 and
    // 1.
    ASSERT_EQ(tileInit(), 2);
    picanm[1] = artwriter::picanmWord(3, 2, 1, -1, 2, 0);
    tileMarkDirty(500);
    tileMarkDirty(1);
    ASSERT_TRUE(tileSaveArtInfo());
    EXPECT_EQ(fileBytes(artPath(0)), backwards);
    tileReset();
    ASSERT_EQ(tileInit(), 2);
    EXPECT_EQ(picanm[1], artwriter::picanmWord(3, 2, 1, -1, 2, 0));
    EXPECT_EQ(tileLoadTile(1)[0], 6);
}

TEST_F(TileTest, TermClosesTheFiles)
{
    writeArt(0, 0, solidTiles(2, 2, 2, 1));
    ASSERT_EQ(tileInit(), 1);
    tileTerm();
    // The sizes outlast tileTerm, which is why a block still comes back instead of null.
    EXPECT_EQ(tileLoadTile(1)[0], 0);  // nothing to read from: colour 0
}

TEST_F(TileTest, DrawingFetchesPixelsThroughTheLoadHook)
{
    std::vector<uint8_t> rows = {1, 2, 3, 4, 5, 6};
    writeArt(0, 0, {solidTile(1, 1, 1), artwriter::tileFromRows(3, 2, rows.data())});
    ASSERT_EQ(tileInit(), 1);
    // Loading the set has read no pixels of this tile, so the drawing below has to fetch them
    // itself.
    EXPECT_EQ(waloff[1], nullptr);
    // Position and scale are 16.16 fixed point: 5 << 16 is pixel 5 and 65536 is full size. Flag 16
    // places the tile by its top-left corner, so its first pixel lands on (5, 5).
    rotatesprite(5 << 16, 5 << 16, 65536, 0, 1, 0, 0, 16, 0, 0, 319, 199);
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 3; x++)
            EXPECT_EQ(at(5 + x, 5 + y), rows[y * 3 + x]);
}

}  // namespace
