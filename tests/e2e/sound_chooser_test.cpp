// The sound chooser (F9) through the whole program: the effects of the
// sounds archive sorted by id with the frame's sound selected, the arrows
// moving through them, Enter taking the id into the frame's sound (saved),
// Esc leaving it; an archive without effects lists none.
#include "e2e_fixture.h"

namespace e2e {
namespace {

class SoundChooserRun : public EditorRun {
protected:
    // Effects 30, 5 and 12, stored out of order, with samples of one,
    // a half and a quarter second at 11025 Hz; the frame plays 12.
    void SetUp() override
    {
        EditorRun::SetUp();
        RffWriter sounds;
        const struct {
            int id;
            const char* name;
            size_t bytes;
        } effects[] = {{30, "WHOOSH", 11025}, {5, "TICK", 5512}, {12, "BOOM", 2756}};
        for (const auto& e : effects) {
            std::vector<uint8_t> record(20, 0);
            record[0] = 200;  // volume
            record.insert(record.end(), e.name, e.name + std::strlen(e.name) + 1);
            sounds.add(e.name, "SFX", uint32_t(e.id), kDictFlagId, record);
            sounds.add(e.name, "RAW", 0, 0, std::vector<uint8_t>(e.bytes, 128));
        }
        ASSERT_TRUE(sounds.write((folder / "SOUNDS.RFF").string()));
        auto k = NewKaf(1);
        k->frames[0].layers[0] = Layer(kSquareTile, 0, 0);
        k->frames[0].sound = {12, 3, 1, 7, 0};  // priority 3, mute 1, range 7
        WriteKaf(folder / "ANIM.KAF", *k);
    }

    SOUNDINFO SavedSound()
    {
        KAF saved;
        EXPECT_TRUE(ReadKaf(folder / "ANIM.KAF", &saved));
        return saved.frames[0].sound;
    }
};

// The chooser's rows start at y = 40 + 13 + 10 + 11 + 3; the selected one is
// filled with the title bar's blue.
constexpr int kFirstRow = 77, kRowHeight = 11;
constexpr uint8_t kSelected = 1;

int SelectedRow(const IndexedPng& png)
{
    for (int row = 0; row < 20; row++)
        if (CountColour(png, 160, kFirstRow + row * kRowHeight + 2, 480, kFirstRow + row * kRowHeight + 8, kSelected) >
            1000)
            return row;
    return -1;
}

TEST_F(SoundChooserRun, EnterTakesTheIdOfTheEffectChosen)
{
    RunResult run = Start("wait 2\nkey F9\nwait 2\nsnap open.png\nkey Down\nwait 2\nsnap down.png\nkey Down\n"
                          "key Enter\nwait 2\nkey F2\nwait 2\nkey Esc\n",
                          {"ANIM"});
    ASSERT_EQ(run.status, 0) << run.err;
    // Sorted 5, 12, 30: the frame's 12 is the second row, Down goes to 30
    // and stops there.
    EXPECT_EQ(SelectedRow(Snap("open.png")), 1);
    EXPECT_EQ(SelectedRow(Snap("down.png")), 2);
    SOUNDINFO sound = SavedSound();
    EXPECT_EQ(sound.id, 30);
    EXPECT_EQ(sound.range, 7);
    EXPECT_EQ(sound.priority, 3);
    EXPECT_EQ(sound.mute, 1);
}

TEST_F(SoundChooserRun, TheIdTakenIsUndoneAsTheBoxsIs)
{
    RunResult run =
        Start("wait 2\nkey F9\nwait 2\nkey Home\nkey Enter\nwait 2\nkey LCtrl+Z\nkey F2\nwait 2\nkey Esc\n", {"ANIM"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(SavedSound().id, 12);
}

TEST_F(SoundChooserRun, EscLeavesTheSoundAsItWas)
{
    // Esc after moving: nothing changed, so the editor quits without asking.
    RunResult run = Start("wait 2\nkey F9\nwait 2\nkey Home\nwait 2\nsnap home.png\nkey Esc\nwait 2\n"
                          "snap closed.png\nkey Esc\n",
                          {"ANIM"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(SelectedRow(Snap("home.png")), 0);
    EXPECT_EQ(SelectedRow(Snap("closed.png")), -1);
    EXPECT_EQ(SavedSound().id, 12);
}

TEST_F(SoundChooserRun, WithoutEffectsThereIsNothingToTake)
{
    fs::remove(folder / "SOUNDS.RFF");
    RunResult run = Start("wait 2\nkey F9\nwait 2\nsnap empty.png\nkey Down\nkey Enter\nwait 2\nkey Esc\n", {"ANIM"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(SelectedRow(Snap("empty.png")), -1);
    EXPECT_EQ(SavedSound().id, 12);
}

}  // namespace
}  // namespace e2e
