// check: one line per problem of each animation against a small data folder,
// a summary line, and the exit status a release script can act on.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "anim/kaf.h"
#include "artwriter/artwriter.h"
#include "e2e/e2e_fixture.h"
#include "kaftool_fixture.h"
#include "rffwriter/rffwriter.h"

namespace {

using namespace kaftest;

// Each test runs kaftool's check as a separate program and compares its exit status and printed
// text with what the animations should give. SetUp fills a data folder with known tiles and one
// sound effect, WriteKaf adds animations to it, and a test may then damage or remove a file before
// the run. Frames and layers are set here by index from 0, while the expected lines count them
// from 1. The last two tests leave that folder aside and use the demo folder and an empty one.
constexpr int kEmptyTile = 9;  // in the tile file's range, without pixels
constexpr int kSoundId = 5;

class CheckTest : public KaftoolTest {
public:
    // Lies directly under folder, the working directory of each run, so the commands can name it
    // as plain "data".
    fs::path data;

    void SetUp() override
    {
        // The base class must go first: it sets folder, from which data is made.
        KaftoolTest::SetUp();
        data = folder / "data";
        e2e::BuildDataFolder(data);
        // Tiles 0 to 9: 1 to 8 have pixels, 9 has none; nothing beyond.
        std::vector<artwriter::Tile> tiles(10);
        // Tiles 0 and 9 are skipped and stay default-constructed; tile 1 is filled with 101 and
        // tile 8 with 108.
        for (int t = 1; t < kEmptyTile; t++)
            tiles[t] = artwriter::solidTile(8, 8, static_cast<uint8_t>(100 + t));
        ASSERT_TRUE(artwriter::writeArt((data / "TILES000.ART").string(), 1, 10, 0, tiles));
        RffWriter sounds;
        // The id that a frame's sound.id refers to sits on the SFX entry; the RAW entry shares its
        // name but has id 0 and no id flag.
        sounds.add("CLICK", "SFX", kSoundId, kDictFlagId, std::vector<uint8_t>(26, 0));
        sounds.add("CLICK", "RAW", 0, 0, std::vector<uint8_t>(100, 128));
        ASSERT_TRUE(sounds.write((data / "SOUNDS.RFF").string(), kRffWriterScrambled));
    }

    // In the data folder, where check -C data finds the files it names.
    void WriteKaf(const std::string& name, const KAF& k) { WriteFile(data / name, Bytes(e2e::KafImage(k))); }
};

TEST_F(CheckTest, EachProblemHasALineAndTheSummaryCountsThem)
{
    // Uses both ends of the range with pixels, tiles 1 and 8, and the one sound that exists, so no
    // line may name this file.
    std::unique_ptr<KAF> good = e2e::NewKaf(2);
    good->frames[0].layers[0] = e2e::Layer(1, 0, 0);
    good->frames[1].layers[0] = e2e::Layer(8, 0, 0);
    good->frames[1].sound.id = kSoundId;
    WriteKaf("GOOD.KAF", *good);

    // The problems are planted out of frame order, but the report must come in frame order:
    // frames[11].layers[2] is set first and printed last, as "frame 12 layer 3".
    std::unique_ptr<KAF> bad = e2e::NewKaf(12);
    bad->frames[0].layers[0] = e2e::Layer(1, 0, 0);
    bad->frames[11].layers[2] = e2e::Layer(4711, 0, 0);       // no file holds it
    bad->frames[3].layers[0] = e2e::Layer(kEmptyTile, 0, 0);  // no pixels
    bad->frames[6].sound.id = 77;                             // no such effect
    // One layer with two faults must give two lines, zoom before angle. Zoom 16 is just one below
    // the smallest accepted value.
    bad->frames[7].layers[1] = e2e::Layer(2, 0, 0, 16);       // too small to draw
    bad->frames[7].layers[1].angle = 3000;
    WriteKaf("BAD.KAF", *bad);
    // The length is given because the fifth byte is zero; without it the string would end after
    // four bytes.
    WriteFile(data / "DAMAGED.KAF", std::string("KAF\x1A\x00\x02", 6));

    // BAD.KAF gives five lines and DAMAGED.KAF one, hence 6 problems in 2 files.
    RunResult run = Kaftool({"check", "-C", "data", "GOOD.KAF", "BAD.KAF", "DAMAGED.KAF"});
    EXPECT_EQ(run.status, 1) << run.err;
    std::string bad_ = "BAD.KAF", damaged = "DAMAGED.KAF";
    EXPECT_EQ(run.out, bad_ + ": frame 4 layer 1: tile 9 is empty\n" +                                     //
                           bad_ + ": frame 7: sound 77 is not an effect of SOUNDS.RFF\n" +                 //
                           bad_ + ": frame 8 layer 2: zoom 16 is too small to be drawn (at least 17)\n" +  //
                           bad_ + ": frame 8 layer 2: angle 3000 is outside 0 to 2047\n" +                 //
                           bad_ + ": frame 12 layer 3: tile 4711 is not in the tile files\n" +             //
                           damaged + ": is damaged\n" +                                                    //
                           "3 files checked: 1 clean, 2 with 6 problems\n");
    // Problems found are results and go to standard output, so the error stream stays empty even
    // with status 1.
    EXPECT_EQ(run.err, "");

    RunResult clean = Kaftool({"check", "-C", "data", "GOOD.KAF"});
    EXPECT_EQ(clean.status, 0);
    EXPECT_EQ(clean.out, "1 file checked: 1 clean, 0 with 0 problems\n");
}

TEST_F(CheckTest, ATileTooLargeToDrawIsAProblem)
{
    // Tile 9 claims 30000 x 30000 pixels in the tile file's tables (16 bytes
    // of header, then the widths and the heights of tiles 0 to 9).
    std::string art = ReadFile(data / "TILES000.ART");
    // Entries are two bytes each, so tile 9 has its width at offset 16 + 18 = 34 and its height at
    // 16 + 20 + 18 = 54.
    for (size_t at : {16 + 2 * kEmptyTile, 16 + 20 + 2 * kEmptyTile}) {
        // Low byte first: 30000 is 0x7530, stored as 0x30, 0x75.
        art[at] = char(30000 & 0xFF);
        art[at + 1] = char(30000 >> 8);
    }
    WriteFile(data / "TILES000.ART", art);
    std::unique_ptr<KAF> k = e2e::NewKaf(1);
    k->frames[0].layers[0] = e2e::Layer(kEmptyTile, 0, 0);
    WriteKaf("HUGE.KAF", *k);
    RunResult run = Kaftool({"check", "-C", "data", "HUGE.KAF"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("HUGE.KAF: frame 1 layer 1: tile 9 is 30000 x 30000, too large for the editor's memory to "
                           "draw\n"),
              std::string::npos)
        << run.out;
}

TEST_F(CheckTest, WithoutASoundsArchiveEveryFrameSoundIsAProblem)
{
    fs::remove(data / "SOUNDS.RFF");
    std::unique_ptr<KAF> k = e2e::NewKaf(1);
    k->frames[0].layers[0] = e2e::Layer(1, 0, 0);
    // This id is valid while the archive is there, so its removal alone makes the frame a problem.
    k->frames[0].sound.id = kSoundId;
    WriteKaf("A.KAF", *k);
    RunResult run = Kaftool({"check", "-C", "data", "A.KAF"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("A.KAF: frame 1: sound 5: there is no sounds archive SOUNDS.RFF\n"), std::string::npos)
        << run.out;
}

TEST_F(CheckTest, EveryDemoAnimationIsClean)
{
    std::vector<std::string> args = {"check", "-C", DemoFolder().string()};
    for (const char* name : {"FIRE", "RAISE", "RELOAD", "SHOTGUN"})
        args.push_back((DemoFolder() / (std::string(name) + ".KAF")).string());
    RunResult run = Kaftool(args);
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out, "4 files checked: 4 clean, 0 with 0 problems\n");
}

TEST_F(CheckTest, AFolderWithoutItsSetupFileIsAnError)
{
    fs::create_directories(folder / "empty");
    RunResult run = Kaftool({"check", "-C", "empty", "A.KAF"});
    EXPECT_EQ(run.status, 1);
    // rfind from position 0 matches only at the start, so the message must begin this way but may
    // go on.
    EXPECT_EQ(run.err.rfind("kaftool: empty: ReadSetup: KAFEDIT.CNF does not exist", 0), 0u) << run.err;
    EXPECT_EQ(run.out, "");
}

}  // namespace
