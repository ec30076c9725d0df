// The name boxes through the whole program: Esc in the Load box cancels the
// whole F3 (changes, history and recovery file kept), Esc in Save As writes
// nothing, the boxes' file list chosen with the wheel, a missing file named
// on the command line starting a new animation, V on an empty layer after
// an empty one, and the recovery question drawn over the view.
#include "e2e_fixture.h"

namespace e2e {
namespace {

class NameBoxRun : public EditorRun {
protected:
    // The recovery images of the run's state folder.
    size_t RecoveryImages() const
    {
        size_t n = 0;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(folder / "state" / "kafedit", error))
            n += entry.path().extension() == ".KAF";
        return n;
    }

    int SavedTicks(const char* name)
    {
        KAF k;
        return ReadKaf(folder / name, &k) ? k.ticksPerFrame : -1;
    }
};

TEST_F(NameBoxRun, EscInTheLoadBoxKeepsTheAnimationItsHistoryAndItsRecoveryFile)
{
    WriteKaf(folder / "ANIM.KAF", *NewKaf(1, 5));
    // The autosave writes the changes (3700 ticks), then F3, No, Esc: the
    // recovery file stays while the run ends abruptly (status 4).
    RunResult run = Start("key =\nkey =\nwait 1850\nkey F3\nkey N\nkey Esc\nwait 2\n", {"ANIM"});
    ASSERT_EQ(run.status, 4) << run.out << run.err;
    EXPECT_EQ(RecoveryImages(), 1u);
    EXPECT_EQ(SavedTicks("ANIM.KAF"), 5);

    // The history is there too: one undo takes one of the two changes back,
    // and F2 saves the rest.
    fs::remove_all(folder / "state");
    run = Start("key =\nkey =\nkey F3\nkey N\nkey Esc\nkey LCtrl+Z\nkey F2\nkey Esc\n", {"ANIM"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(SavedTicks("ANIM.KAF"), 6);

    // A name given: the other animation replaces this one, and its recovery
    // file goes.
    fs::remove_all(folder / "state");
    WriteKaf(folder / "OTHER.KAF", *NewKaf(2, 9));
    run = Start("key =\nwait 1850\nkey F3\nkey N\nkey Backspace Backspace Backspace Backspace\ntype \"OTHER\"\n"
                "key Enter\nkey =\nkey F2\nkey Esc\n",
                {"ANIM"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(RecoveryImages(), 0u);
    EXPECT_EQ(SavedTicks("ANIM.KAF"), 6);  // as the run before saved it
    EXPECT_EQ(SavedTicks("OTHER.KAF"), 10);
}

TEST_F(NameBoxRun, EscInSaveAsWritesNothingAndKeepsTheChanges)
{
    struct Case {
        const char* what;
        std::string script;
        std::vector<std::string> args;
    } cases[] = {
        {"F2 without a name", "key =\nkey F2\nkey Esc\n", {}},
        {"Ctrl+F2 with a name", "key =\nkey LCtrl+F2\nkey Esc\n", {"ANIM"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(folder / ".KAF");
        fs::remove(folder / "ANIM.BAK");
        WriteKaf(folder / "ANIM.KAF", *NewKaf(1, 5));
        // Esc then asks "Save Changes?" (N): the changes were kept unsaved.
        RunResult run = Start(c.script + "key Esc\nkey N\nwait 2\n", c.args);
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_FALSE(fs::exists(folder / ".KAF"));
        EXPECT_FALSE(fs::exists(folder / "ANIM.BAK"));
        EXPECT_EQ(SavedTicks("ANIM.KAF"), 5);
    }
}

TEST_F(NameBoxRun, TheWheelChoosesFromTheFolderList)
{
    WriteKaf(folder / "FIRE.KAF", *NewKaf(1, 3));
    WriteKaf(folder / "run.KAF", *NewKaf(1, 4));
    WriteKaf(folder / "WALK.KAF", *NewKaf(1, 5));
    // From the open FIRE.KAF two steps towards the user: WALK.KAF, then one
    // back: run.KAF, loaded, changed and saved.
    RunResult run = Start("key F3\nwheel -2\nwait 2\nwheel 1\nwait 2\nkey Enter\nkey =\nkey F2\nkey Esc\n", {"FIRE"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(SavedTicks("run.KAF"), 5);
    EXPECT_EQ(SavedTicks("WALK.KAF"), 5);
    EXPECT_EQ(SavedTicks("FIRE.KAF"), 3);
}

TEST_F(NameBoxRun, AMissingFileOnTheCommandLineStartsANewAnimationOfThatName)
{
    // No name box first: the keys go to the edit loop.
    RunResult run = Start("key =\nkey F2\nkey Esc\n", {"NEW"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(SavedTicks("NEW.KAF"), 6);
}

TEST_F(NameBoxRun, VOnAnEmptyLayerAfterAnEmptyOneStartsAtTheTilesOwnSize)
{
    RunResult run = Start("key V\nkey G\ntype \"1\"\nkey Enter\nkey Enter\nkey 2\nkey Ins\nkey 2\nkey Ins\nkey PgUp\n"
                          "key V\nkey G\ntype \"2\"\nkey Enter\nkey Enter\nkey F2\ntype \"VZ\"\nkey Enter\nkey Esc\n");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    KAF k;
    ASSERT_TRUE(ReadKaf(folder / "VZ.KAF", &k));
    ASSERT_EQ(k.nFrames, 3);
    EXPECT_EQ(k.frames[2].layers[1].id, kBarTile);
    EXPECT_EQ(k.frames[2].layers[1].zoom, 65536);
    // The copies of the used layer stay copies.
    for (int f = 1; f < 3; f++)
        EXPECT_EQ(std::memcmp(&k.frames[f].layers[0], &k.frames[0].layers[0], sizeof(TILE_FRAME)), 0) << f;
}

TEST_F(NameBoxRun, TheRecoveryQuestionIsDrawnOverTheView)
{
    auto kaf = NewKaf(1, 5);
    // 40 units from the view's top: above the centred question.
    kaf->frames[0].layers[0] = Layer(kSquareTile, 0, -60);
    WriteKaf(folder / "ANIM.KAF", *kaf);
    RunResult run = Start("key =\nwait 1850\n", {"ANIM"});
    ASSERT_EQ(run.status, 4) << run.out << run.err;
    ASSERT_EQ(RecoveryImages(), 1u);
    run = Start("wait 2\nsnap question.png\nkey N\nkey Esc\n", {"ANIM"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    // Most of the square's 128 x 128 pixels lie above the question.
    IndexedPng png = Snap("question.png");
    EXPECT_GT(CountColour(png, 0, 0, 640, 150, kSquareColour), 64 * 100);
}

}  // namespace
}  // namespace e2e
