// The view's settings through the whole program: the dark band behind the
// status and message lines (off at first, so the screen is the one of old),
// and the [Editor] settings written back as their keys change them and read
// again by the next run.
#include "e2e_fixture.h"

namespace e2e {
namespace {

using ViewSettingsRun = EditorRun;

constexpr uint8_t kBandColour = 31;
constexpr uint8_t kMessageColour = 46;
constexpr uint8_t kOnionMark = 10;

// Shade table 0 with its row 40 (the band's) turning every colour into one.
void WriteBandShadeTable(const fs::path& folder)
{
    std::vector<uint8_t> table = IdentityRows(64);
    std::fill(table.begin() + 40 * 256, table.begin() + 41 * 256, kBandColour);
    std::ofstream(folder / "NORMAL.PLU", std::ios::binary)
        .write(reinterpret_cast<const char*>(table.data()), std::streamsize(table.size()));
}

TEST_F(ViewSettingsRun, TheBandDarkensTheRowsOfTheStatusAndMessageLines)
{
    WriteBandShadeTable(folder);
    auto k = NewKaf(1);
    // A square under the status lines, from row 8 down.
    k->frames[0].layers[0] = Layer(kSquareTile, 0, -64);
    WriteKaf(folder / "ANIM.KAF", *k);
    RunResult run = Start("wait 2\nsnap plain.png\nkey B\nwait 2\nsnap band.png\nkey B\nwait 2\nsnap again.png\n"
                          "key Esc\n",
                          {"ANIM"});
    ASSERT_EQ(run.status, 0) << run.err;
    IndexedPng plain = Snap("plain.png"), band = Snap("band.png"), again = Snap("again.png");
    EXPECT_EQ(CountColour(plain, 0, 0, 640, 400, kBandColour), 0);
    EXPECT_EQ(plain.pixels, again.pixels);
    // The square is darkened where it lies under the band, and only there.
    EXPECT_EQ(CountColour(band, 256, 8, 384, 36, kSquareColour), 0);
    EXPECT_GT(CountColour(band, 256, 8, 384, 36, kBandColour), 128 * 20);
    EXPECT_EQ(CountColour(band, 256, 52, 384, 136, kSquareColour), 128 * 84);
    // The message and status texts stay on it.
    EXPECT_GT(CountColour(band, 10, 40, 300, 48, kMessageColour), 50);
    EXPECT_EQ(CountColour(band, 0, 0, 640, 36, 14), CountColour(plain, 0, 0, 640, 36, 14));
}

TEST_F(ViewSettingsRun, SettingsAreWrittenBackAndReadByTheNextRun)
{
    WriteBandShadeTable(folder);
    const std::string before = ReadFile(folder / "KAFEDIT.CNF");
    RunResult run = Start("key N\nkey Tab\nkey B\nkey F12\nkey LShift+F11\nkey F11\nkey F11\nwait 2\nkey Esc\n");
    ASSERT_EQ(run.status, 0) << run.err;
    // The data folder's setup file stays byte for byte; the user's file
    // holds the settings.
    EXPECT_EQ(ReadFile(folder / "KAFEDIT.CNF"), before);
    EXPECT_EQ(ReadFile(folder / "config" / "kafedit" / "kafedit.ini"),
              "[Editor]\nOnionSkin = 1\nTimeline = 1\nWholeScaling = 1\nFullscreen = 0\nTrueAspect = 1\n"
              "StatusBand = 1\n");

    // The next run starts with them: the onion skin's mark and the band.
    run = Start("wait 2\nsnap next.png\nkey Esc\n");
    ASSERT_EQ(run.status, 0) << run.err;
    IndexedPng next = Snap("next.png");
    EXPECT_GT(CountColour(next, 392, 22, 560, 31, kOnionMark), 20);
    EXPECT_GT(CountColour(next, 300, 6, 640, 52, kBandColour), 1000);
}

TEST_F(ViewSettingsRun, AReadOnlyDataFolderStillKeepsTheSettings)
{
    const fs::path data = folder / "data";
    fs::create_directories(data);
    for (const char* name : {"GLOOM.RFF", "GUI.RFF", "TILES000.ART", "KAFEDIT.CNF"})
        fs::copy_file(folder / name, data / name);
    WriteBandShadeTable(data);
    if (!MakeUnwritable(data)) {
        MakeWritable(data);
        GTEST_SKIP() << "cannot make a folder unwritable here";
    }
    const std::string before = ReadFile(data / "KAFEDIT.CNF");
    auto run = [&](const std::string& script) {
        WriteFile(folder / "script.txt", script);
        return Exec({KAFEDIT_PATH, "-C", data.string(), "--headless", "--script", (folder / "script.txt").string()});
    };
    RunResult first = run("key B\nkey N\nwait 2\nkey Esc\n");
    RunResult second = run("wait 2\nsnap " + (folder / "next.png").string() + "\nkey Esc\n");
    MakeWritable(data);
    ASSERT_EQ(first.status, 0) << first.out << first.err;
    ASSERT_EQ(second.status, 0) << second.out << second.err;
    EXPECT_EQ(ReadFile(data / "KAFEDIT.CNF"), before);
    IndexedPng next = Snap("next.png");
    EXPECT_GT(CountColour(next, 392, 22, 560, 31, kOnionMark), 20);
    EXPECT_GT(CountColour(next, 300, 6, 640, 52, kBandColour), 1000);
}

}  // namespace
}  // namespace e2e
