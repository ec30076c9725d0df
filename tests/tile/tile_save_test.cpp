// Saving the tile set: the bytes of the ART and attribute files each saver
// writes, and what is kept as backup.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <set>

#include "open_watch.h"
#include "services/atomic_file.h"
#include "tile_fixture.h"

namespace {

using artwriter::solidTile;
using artwriter::Tile;

std::string hexOf(const std::vector<uint8_t>& bytes)
{
    std::string text;
    char digits[3];
    for (uint8_t b : bytes) {
        std::snprintf(digits, sizeof(digits), "%02x", b);
        text += digits;
    }
    return text;
}

// Hex digits without the spaces that group them.
std::string packed(const char* grouped)
{
    std::string text(grouped);
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

// count bytes of zero but for the entries given.
std::vector<uint8_t> sparse(size_t count, const std::map<size_t, uint8_t>& set)
{
    std::vector<uint8_t> out(count, 0);
    for (const auto& [at, value] : set)
        out[at] = value;
    return out;
}

class TileSaveTest : public TileTest {
protected:
    // The attribute tables every save here starts from: all zero (the voxels
    // -1) but for a few entries at either end and of either sign.
    static void setAttributes()
    {
        std::memset(surfType, 0, sizeof(surfType));
        std::fill(std::begin(voxelIndex), std::end(voxelIndex), -1);
        std::memset(tileShade, 0, sizeof(tileShade));
        surfType[0] = 1;
        surfType[kMaxTiles - 1] = 255;
        voxelIndex[5] = 0x1234;
        voxelIndex[kMaxTiles - 1] = -2;
        tileShade[3] = -128;
        tileShade[9000] = 127;
    }

    // The three attribute files setAttributes leads to, by name.
    static std::map<std::string, std::vector<uint8_t>> attributeFiles()
    {
        std::vector<uint8_t> voxels(2 * kMaxTiles, 0xFF);
        voxels[10] = 0x34;
        voxels[11] = 0x12;
        voxels[2 * kMaxTiles - 2] = 0xFE;
        return {{"SURFACE.DAT", sparse(kMaxTiles, {{0, 1}, {kMaxTiles - 1, 255}})},
                {"VOXEL.DAT", voxels},
                {"SHADE.DAT", sparse(kMaxTiles, {{3, 0x80}, {9000, 127}})}};
    }

    void expectAttributeFiles() const
    {
        for (const auto& [name, bytes] : attributeFiles())
            EXPECT_EQ(fileBytes(dir + "/" + name), bytes) << name;
    }

    // The folder's names, sorted, hidden ones included.
    std::string listing() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        std::string text;
        for (const std::string& name : names)
            text += (text.empty() ? "" : " ") + name;
        return text;
    }

    void TearDown() override
    {
        atomicSetFaultHook(nullptr);
        TileTest::TearDown();
    }
};

// Three files: one whose tiles change (a tile resized, one freed, an
// animation word set), one left alone, and one whose pixels were cut short.
// The old backup of the first file is replaced; the attribute files are
// one that exists, one that does not and one too short.
TEST_F(TileSaveTest, SaveArtWritesTheSameBytesAsEver)
{
    const uint8_t rows[] = {1, 2, 3, 4, 5, 6};
    std::vector<Tile> first = {artwriter::tileFromRows(3, 2, rows, 0x00000041), Tile{},
                               solidTile(2, 1, 0xFE, (int32_t)0xF0000020), solidTile(1, 3, 5)};
    ASSERT_TRUE(artwriter::writeArt(artPath(0), 3, 400, 0, first));
    writeArt(1, 10, {solidTile(2, 2, 7), solidTile(1, 1, 8)});
    std::vector<uint8_t> cut = artwriter::artImage(1, 9216, 20, {solidTile(2, 2, 9), solidTile(2, 2, 10)});
    cut.resize(cut.size() - 3);
    ASSERT_TRUE(artwriter::writeBytes(artPath(2), cut));
    ASSERT_TRUE(artwriter::writeBytes(artPath(0, "BAK"), {'o', 'l', 'd'}));
    ASSERT_TRUE(artwriter::writeSurfaceFile(dir + "/SURFACE.DAT", std::vector<uint8_t>(9216, 3)));
    ASSERT_TRUE(artwriter::writeBytes(dir + "/SHADE.DAT", std::vector<uint8_t>(100, 9)));
    ASSERT_EQ(tileInit(), 3);
    const std::vector<uint8_t> old0 = fileBytes(artPath(0)), old1 = fileBytes(artPath(1));

    uint8_t* p = tileAllocTile(0, 2, 2);
    const uint8_t pixels[] = {11, 12, 13, 14};
    std::memcpy(p, pixels, sizeof(pixels));
    tileFreeTile(3);
    picanm[1] = artwriter::picanmWord(3, 1, -5, 7, 2, 1);
    setAttributes();
    tileMarkDirty(2);
    tileMarkDirty(21);
    ASSERT_TRUE(tileSaveArt());

    // Version and tile count are those of the file opened last.
    EXPECT_EQ(hexOf(fileBytes(artPath(0))), packed("01000000 00240000 00000000 03000000"  // header
                                                   "0200 0000 0200 0000"                  // widths
                                                   "0200 0000 0100 0000"                  // heights
                                                   "00000000 43fb0712 200000f0 00000000"  // animation words
                                                   "0b0c0d0e fefe"));                     // pixels
    EXPECT_EQ(fileBytes(artPath(0, "BAK")), old0);
    EXPECT_EQ(fileBytes(artPath(1)), old1);
    EXPECT_FALSE(std::filesystem::exists(artPath(1, "BAK")));
    EXPECT_EQ(hexOf(fileBytes(artPath(2))), packed("01000000 00240000 14000000 15000000"    // header
                                                   "0200 0200 0200 0200 00000000 00000000"  // tables
                                                   "09090909 0a000000"));                   // the missing pixels as 0
    EXPECT_EQ(fileBytes(artPath(2, "BAK")), cut);
    expectAttributeFiles();
    // Nothing else is left in the folder.
    EXPECT_EQ(listing(),
              "SHADE.DAT SURFACE.DAT TILES000.ART TILES000.BAK TILES001.ART TILES002.ART TILES002.BAK VOXEL.DAT");
}

// Only the tables change: the pixels and whatever follows them stay; a file
// whose tables were cut short gets them whole. No backup is made.
TEST_F(TileSaveTest, SaveArtInfoWritesTheSameBytesAsEver)
{
    std::vector<uint8_t> trailing = artwriter::artImage(2, 500, 0, {solidTile(2, 2, 1), solidTile(1, 2, 2)});
    trailing.insert(trailing.end(), {0xAA, 0xBB, 0xCC});
    ASSERT_TRUE(artwriter::writeBytes(artPath(0), trailing));
    std::vector<uint8_t> shortTables = artwriter::artImage(2, 500, 5, {solidTile(3, 1, 1), solidTile(1, 1, 2)});
    shortTables.resize(16 + 2 + 1);
    ASSERT_TRUE(artwriter::writeBytes(artPath(1), shortTables));
    writeArt(2, 7, {solidTile(1, 1, 3)});
    ASSERT_EQ(tileInit(), 3);
    const std::vector<uint8_t> old2 = fileBytes(artPath(2));

    picanm[1] = artwriter::picanmWord(3, 2, 1, -1, 2, 0);
    picanm[5] = -1;
    setAttributes();
    tileMarkDirty(0);
    tileMarkDirty(5);
    ASSERT_TRUE(tileSaveArtInfo());

    EXPECT_EQ(hexOf(fileBytes(artPath(0))), packed("01000000 00240000 00000000 01000000"       // header
                                                   "0200 0100 0200 0200 00000000 8301ff02"     // tables
                                                   "01010101 0202 aabbcc"));                   // pixels and the rest
    EXPECT_EQ(hexOf(fileBytes(artPath(1))), packed("01000000 00240000 05000000 06000000"       // header
                                                   "0300 0000 0000 0000 ffffffff 00000000"));  // tables
    EXPECT_EQ(fileBytes(artPath(2)), old2);
    expectAttributeFiles();
    EXPECT_EQ(listing(), "SHADE.DAT SURFACE.DAT TILES000.ART TILES001.ART TILES002.ART VOXEL.DAT");
}

// The step a save is to fail at: every time it comes (nth 0) or only its nth
// time.
struct FaultPlan {
    AtomicStep step;
    int nth;
    int seen;
} gFault;

bool failPlannedStep(AtomicStep step)
{
    if (step != gFault.step)
        return false;
    return gFault.nth == 0 || ++gFault.seen == gFault.nth;
}

// Whichever step of a save fails, every file is its old or its new self and
// the old backup stays (a save that ends without a backup fails); a failed
// save keeps the changes, so the next one writes them and leaves no
// temporary behind.
TEST_F(TileSaveTest, AFailingStepKeepsEveryFileAndItsBackup)
{
    struct Case {
        const char* what;
        bool wholeFile;  // tileSaveArt, else tileSaveArtInfo
        AtomicStep step;
        int nth;
        bool artSaved;  // the ART file is the new one
        bool result;
    };
    const Case cases[] = {
        {"art: no temporary file", true, AtomicStep::Create, 0, false, false},
        {"art: a write", true, AtomicStep::Write, 0, false, false},
        {"art: flushing", true, AtomicStep::Fsync, 0, false, false},
        {"art: no link for the backup (copied instead)", true, AtomicStep::Link, 0, true, true},
        {"art: the new file taking its name", true, AtomicStep::Rename, 1, false, false},
        {"art: the backup taking its name", true, AtomicStep::Rename, 2, false, false},
        {"art: SURFACE.DAT taking its name", true, AtomicStep::Rename, 3, true, false},
        {"tables: no temporary file", false, AtomicStep::Create, 0, false, false},
        {"tables: a write", false, AtomicStep::Write, 0, false, false},
        {"tables: flushing", false, AtomicStep::Fsync, 0, false, false},
        {"tables: the new file taking its name", false, AtomicStep::Rename, 1, false, false},
        {"tables: SURFACE.DAT taking its name", false, AtomicStep::Rename, 2, true, false},
    };
    const int32_t word = artwriter::picanmWord(2, 1, 3, -4, 5, 0);
    const std::vector<uint8_t> oldArt = artwriter::artImage(1, 9216, 0, {solidTile(2, 2, 1), solidTile(2, 2, 2)});
    const std::vector<uint8_t> oldBackup = {'o', 'l', 'd'}, oldAttributes(100, 7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tileReset();
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            std::filesystem::remove(entry.path());
        ASSERT_TRUE(artwriter::writeBytes(artPath(0), oldArt));
        ASSERT_TRUE(artwriter::writeBytes(artPath(0, "BAK"), oldBackup));
        for (const auto& entry : attributeFiles())
            ASSERT_TRUE(artwriter::writeBytes(dir + "/" + entry.first, oldAttributes));
        ASSERT_EQ(tileInit(), 1);
        std::vector<Tile> want = {solidTile(2, 2, 1), solidTile(2, 2, 2, word)};
        if (c.wholeFile) {
            std::memset(tileAllocTile(0, 3, 1), 9, 3);
            want[0] = solidTile(3, 1, 9);
        }
        picanm[1] = word;
        setAttributes();
        tileMarkDirty(1);
        const std::vector<uint8_t> newArt = artwriter::artImage(1, 9216, 0, want);

        gFault = {c.step, c.nth, 0};
        atomicSetFaultHook(failPlannedStep);
        bool (*save)() = c.wholeFile ? tileSaveArt : tileSaveArtInfo;
        EXPECT_EQ(save(), c.result);
        atomicSetFaultHook(nullptr);
        EXPECT_EQ(fileBytes(artPath(0)), c.artSaved ? newArt : oldArt);
        EXPECT_EQ(fileBytes(artPath(0, "BAK")), c.artSaved && c.wholeFile ? oldArt : oldBackup);
        for (const auto& [name, bytes] : attributeFiles()) {
            std::vector<uint8_t> now = fileBytes(dir + "/" + name);
            EXPECT_TRUE(now == bytes || now == oldAttributes) << name;
        }

        ASSERT_TRUE(save());
        EXPECT_EQ(fileBytes(artPath(0)), newArt);
        EXPECT_EQ(fileBytes(artPath(0, "BAK")), c.wholeFile ? oldArt : oldBackup);
        expectAttributeFiles();
        EXPECT_EQ(listing(), "SHADE.DAT SURFACE.DAT TILES000.ART TILES000.BAK VOXEL.DAT");
        EXPECT_EQ(tileLoadTile(0)[0], want[0].pixels[0]);
        EXPECT_EQ(tilesizx[0], want[0].width);
        EXPECT_EQ(tileLoadTile(1)[3], 2);
    }
}

// A read-only data folder starts and is drawn from; saving it fails and
// replaces nothing (no file of it is opened for writing), and the set goes on
// working with its changes.
TEST_F(TileSaveTest, AReadOnlySetIsNeverReplaced)
{
    writeArt(0, 0, {solidTile(2, 2, 3), solidTile(2, 2, 4)});
    for (const auto& entry : attributeFiles())
        ASSERT_TRUE(artwriter::writeBytes(dir + "/" + entry.first, std::vector<uint8_t>(10, 1)));
    const std::vector<uint8_t> oldArt = fileBytes(artPath(0));
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        chmod(entry.path().c_str(), 0444);
    chmod(dir.c_str(), 0555);
    const std::string before = listing();

    OpenWatch watch(dir);
    ASSERT_EQ(tileInit(), 1);
    std::memset(tileAllocTile(0, 1, 1), 8, 1);
    picanm[1] = 0x40;
    tileMarkDirtyAll();
    EXPECT_FALSE(tileSaveArt());
    EXPECT_FALSE(tileSaveArtInfo());
    EXPECT_EQ(tileLoadTile(1)[0], 4);
    EXPECT_EQ(tileLoadTile(0)[0], 8);  // the changes are still there
    EXPECT_EQ(picanm[1], 0x40);
    tileTerm();
    watch.collect();
    chmod(dir.c_str(), 0755);
    EXPECT_EQ(listing(), before);
    EXPECT_EQ(fileBytes(artPath(0)), oldArt);
    for (const auto& entry : attributeFiles())
        EXPECT_EQ(fileBytes(dir + "/" + entry.first), std::vector<uint8_t>(10, 1));
    if (watch.watching()) {
        EXPECT_EQ(watch.written, std::set<std::string>{});
    }
}

}  // namespace
