// Reading the set again after its ART files changed on disk.
#include <filesystem>

#include "resource/resource.h"
#include "tile_fixture.h"

namespace {

using artwriter::solidTile;
using Names = std::vector<std::string>;

// Another program replaces file i by renaming a new one onto its name.
class TileReload : public TileTest {
protected:
    void replaceArt(int i, int first, const std::vector<artwriter::Tile>& tiles)
    {
        ASSERT_TRUE(artwriter::writeArt(dir + "/new.tmp", 1, 9216, first, tiles));
        std::filesystem::rename(dir + "/new.tmp", artPath(i));
    }
};

TEST_F(TileReload, TheTablesAndTheCacheShowTheNewTiles)
{
    writeArt(0, 0, {solidTile(2, 3, 5), solidTile(4, 4, 6)});
    ASSERT_EQ(tileInit(), 1);
    ASSERT_NE(tileLoadTile(0), nullptr);
    EXPECT_EQ(tileReloadArt(), Names{});  // nothing changed: the cache stays
    EXPECT_NE(tileNodeOf(0)->ptr, nullptr);

    const int32_t anim = artwriter::picanmWord(3, 1, -2, 5, 4, 0);
    replaceArt(0, 0, {solidTile(8, 16, 9, anim), solidTile(1, 1, 2), solidTile(3, 3, 4)});
    EXPECT_EQ(tileReloadArt(), Names{"TILES000.ART"});
    EXPECT_EQ(tileReloadArt(), Names{});
    EXPECT_EQ(tileNodeOf(0)->ptr, nullptr);
    EXPECT_EQ(tilesizx[0], 8);
    EXPECT_EQ(tilesizy[0], 16);
    EXPECT_EQ(picanm[0], anim);
    EXPECT_EQ(picsiz[0], 3 | 4 << 4);
    EXPECT_EQ(tilesizx[2], 3);
    EXPECT_EQ(tilefileoffs[1], 16 + 8 * 3 + 8 * 16);
    const uint8_t* pixels = tileLoadTile(0);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels[8 * 16 - 1], 9);
    EXPECT_EQ(tileLoadTile(1)[0], 2);
}

TEST_F(TileReload, NamesFilesAddedAndDeleted)
{
    writeArt(0, 0, {solidTile(2, 2, 1)});
    writeArt(1, 1, {solidTile(2, 2, 2)});
    ASSERT_EQ(tileInit(), 2);

    writeArt(2, 2, {solidTile(5, 5, 3)});
    EXPECT_EQ(tileReloadArt(), Names{"TILES002.ART"});
    EXPECT_EQ(tileFileCount(), 3);
    EXPECT_EQ(tileLoadTile(2)[24], 3);

    std::filesystem::remove(artPath(1));
    EXPECT_EQ(tileReloadArt(), Names{"TILES001.ART"});
    EXPECT_EQ(tileFileCount(), 1);  // numbering stops at the gap, as at start-up
    EXPECT_EQ(tilesizx[1], 0);
    EXPECT_EQ(tilesizx[2], 0);
}

TEST_F(TileReload, ALockedTileStaysReadableUntilItIsUnlocked)
{
    writeArt(0, 0, {solidTile(4, 4, 7), solidTile(2, 2, 8)});
    ASSERT_EQ(tileInit(), 1);
    const uint8_t* locked = tileLockTile(0);
    ASSERT_NE(locked, nullptr);
    // A tile made at run time (as the background picture is), locked for good.
    uint8_t* made = tileAllocTile(9215, 3, 5);
    ASSERT_NE(made, nullptr);
    std::memset(made, 11, 15);

    replaceArt(0, 0, {solidTile(6, 2, 12), solidTile(2, 2, 13)});
    EXPECT_EQ(tileReloadArt(), Names{"TILES000.ART"});
    // Its pixels and sizes as they were while it is locked.
    EXPECT_EQ(tileLoadTile(0), locked);
    EXPECT_EQ(tilesizx[0], 4);
    EXPECT_EQ(tilesizy[0], 4);
    EXPECT_EQ(locked[15], 7);
    EXPECT_EQ(tileLoadTile(1)[3], 13);
    EXPECT_EQ(tileLoadTile(9215), made);
    EXPECT_EQ(tilesizx[9215], 3);
    EXPECT_EQ(tilesizy[9215], 5);
    EXPECT_EQ(made[14], 11);

    // Unlocked, it is the file's tile.
    tileUnlockTile(0);
    EXPECT_EQ(tileNodeOf(0)->ptr, nullptr);
    EXPECT_EQ(tilesizx[0], 6);
    EXPECT_EQ(tilesizy[0], 2);
    const uint8_t* fresh = tileLoadTile(0);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh[11], 12);
    EXPECT_EQ(tileLoadTile(9215), made);
}

}  // namespace
