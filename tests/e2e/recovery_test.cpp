// Autosave and recovery through the whole program: the recovery file written
// 30 seconds of virtual time after a change and again while changes go on,
// offered and taken after the editor was killed (at start-up and on F3),
// removed by No, not offered over a newer file, refused when damaged, a
// state folder that cannot be written leaving the editor running, a file that
// another running editor holds left alone, and the temporaries of killed
// autosaves cleaned at start-up.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "e2e_fixture.h"

namespace e2e {
namespace {

class RecoveryRun : public EditorRun {
protected:
    fs::path StateFolder() const { return folder / "state" / "kafedit"; }

    // The recovery images in the state folder.
    std::vector<fs::path> Images() const
    {
        std::vector<fs::path> found;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(StateFolder(), error))
            if (entry.path().extension() == ".KAF")
                found.push_back(entry.path());
        return found;
    }

    // The ticks per frame of the one recovery image, -1 while there is none.
    int RecoveredTicks() const
    {
        std::vector<fs::path> images = Images();
        KAF k;
        return images.size() == 1 && ReadKaf(images[0], &k) ? k.ticksPerFrame : -1;
    }

    // A run that makes changes, lets the autosave write them and ends
    // abruptly, as a run whose script runs out does (status 4).
    void LeaveRecovery(const std::string& changes, const std::vector<std::string>& args)
    {
        RunResult run = Start(changes + "wait 1850\n", args);
        ASSERT_EQ(run.status, 4) << run.out << run.err;
        ASSERT_EQ(Images().size(), 1u) << run.out;
    }
};

TEST_F(RecoveryRun, AutosaveAfterThirtySecondsThenKilledAndRecovered)
{
    WriteKaf(folder / "ANIM.KAF", *NewKaf(2, 5));
    // One tick a flip. The first change at about tick 2 is written near tick
    // 3600: after the second change (tick 3400), before the third (3800).
    // The third is written 30 seconds after it.
    pid_t pid = Spawn("key =\nwait 3400\nkey =\nwait 400\nkey =\nwait 100000000\n", {"ANIM"}, 1);
    std::vector<int> seen;
    for (int i = 0; i < 20000 && (seen.empty() || seen.back() != 8); i++) {
        int ticks = RecoveredTicks();
        if (ticks >= 0 && (seen.empty() || seen.back() != ticks))
            seen.push_back(ticks);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    kill(pid, SIGKILL);
    RunResult killed = Finish(pid);
    EXPECT_EQ(killed.status, 128 + SIGKILL);
    EXPECT_EQ(seen, (std::vector<int>{7, 8}));
    std::vector<fs::path> images = Images();
    ASSERT_EQ(images.size(), 1u);
    const std::string record = ReadFile(fs::path(images[0]).replace_extension(".json"));
    EXPECT_NE(record.find("\"file\": \"" + fs::canonical(folder / "ANIM.KAF").string() + "\""), std::string::npos)
        << record;
    struct stat st;
    ASSERT_EQ(stat(StateFolder().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // The next start asks; Y takes the changes (unsaved, so F2 writes them).
    RunResult run = Start("key Y\nkey F2\nkey Esc\n", {"ANIM"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    KAF saved;
    ASSERT_TRUE(ReadKaf(folder / "ANIM.KAF", &saved));
    EXPECT_EQ(saved.ticksPerFrame, 8);
    EXPECT_EQ(saved.nFrames, 2);
    EXPECT_TRUE(Images().empty());
}

TEST_F(RecoveryRun, TheAnswersToTheQuestion)
{
    struct Case {
        const char* what;
        std::string answer;  // then Esc quits, asking "Save Changes?" (N) when the changes were taken
        bool fileStays;
    };
    const Case cases[] = {
        {"No removes the file", "key N\nkey Esc\n", false},
        {"Esc leaves it", "key Esc\nkey Esc\n", true},
        {"Enter takes it", "key Enter\nkey Esc\nkey N\nwait 10\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder / "state");
        WriteKaf(folder / "ANIM.KAF", *NewKaf(1, 5));
        LeaveRecovery("key =\n", {"ANIM"});
        RunResult run = Start(c.answer, {"ANIM"});
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_EQ(Images().size(), c.fileStays ? 1u : 0u);
        KAF k;
        ASSERT_TRUE(ReadKaf(folder / "ANIM.KAF", &k));
        EXPECT_EQ(k.ticksPerFrame, 5);  // the file as it was, whatever the answer
    }
}

TEST_F(RecoveryRun, NotOfferedOverAFileSavedSince)
{
    WriteKaf(folder / "ANIM.KAF", *NewKaf(1, 5));
    LeaveRecovery("key =\n", {"ANIM"});
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    WriteKaf(folder / "ANIM.KAF", *NewKaf(1, 9));
    // No question: Esc quits at once, and the stale file goes.
    RunResult run = Start("key Esc\n", {"ANIM"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(Images().empty());
}

TEST_F(RecoveryRun, AMissingFileAndTheUnnamedAnimationAreRecoveredToo)
{
    // NEW.KAF does not exist: a new animation of that name.
    LeaveRecovery("key =\nkey =\n", {"NEW"});
    RunResult run = Start("key Y\nkey F2\nkey Esc\n", {"NEW"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    KAF k;
    ASSERT_TRUE(ReadKaf(folder / "NEW.KAF", &k));
    EXPECT_EQ(k.ticksPerFrame, 7);

    LeaveRecovery("key =\n", {});
    // F2 of an animation without a name asks for one.
    run = Start("key Y\nkey F2\ntype \"KEPT\"\nkey Enter\nkey Esc\n", {});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    ASSERT_TRUE(ReadKaf(folder / "KEPT.KAF", &k));
    EXPECT_EQ(k.ticksPerFrame, 6);
    EXPECT_TRUE(Images().empty());
}

TEST_F(RecoveryRun, F3OffersTheRecoveryOfTheFileItOpens)
{
    WriteKaf(folder / "ANIM.KAF", *NewKaf(1, 5));
    WriteKaf(folder / "OTHER.KAF", *NewKaf(3, 5));
    LeaveRecovery("key =\nkey =\nkey =\n", {"OTHER"});
    RunResult run = Start("key F3\nkey Backspace Backspace Backspace Backspace\ntype \"OTHER\"\nkey Enter\nkey Y\n"
                          "key F2\nkey Esc\n",
                          {"ANIM"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    KAF k;
    ASSERT_TRUE(ReadKaf(folder / "OTHER.KAF", &k));
    EXPECT_EQ(k.ticksPerFrame, 8);
    EXPECT_EQ(k.nFrames, 3);
    EXPECT_TRUE(Images().empty());
}

TEST_F(RecoveryRun, ADamagedFileIsRefusedAndLeftAsItIs)
{
    WriteKaf(folder / "ANIM.KAF", *NewKaf(2, 5));
    LeaveRecovery("key =\n", {"ANIM"});
    const fs::path image = Images()[0];
    fs::resize_file(image, 50);  // a cut-off frame
    const std::string damaged = ReadFile(image);
    // No question; the changes of this run and 30 seconds do not write over
    // the damaged file, and neither does a signal's rescue.
    pid_t pid = Spawn("key =\nwait 1850\nsnap refused.png\nwait 100000000\n", {"ANIM"});
    for (int i = 0; i < 6000 && !fs::exists(folder / "refused.png"); i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    kill(pid, SIGTERM);
    RunResult run = Finish(pid);
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_EQ(ReadFile(image), damaged);
    EXPECT_EQ(run.out.find("recovery file"), std::string::npos) << run.out;
    // The autosave says why it failed (the message of the start is gone by then).
    EXPECT_GT(CountColour(Snap("refused.png"), 0, 38, 640, 50, 46), 0);
}

TEST_F(RecoveryRun, AStateFolderThatCannotBeWrittenKeepsTheEditorRunning)
{
    WriteKaf(folder / "ANIM.KAF", *NewKaf(2, 5));
    if (!MakeUnwritable(StateFolder())) {
        MakeWritable(StateFolder());
        GTEST_SKIP() << "cannot make a folder unwritable here";
    }
    RunResult run = Start("key =\nwait 1850\nsnap failed.png\nkey =\nwait 2000\nkey F2\nkey Esc\n", {"ANIM"});
    MakeWritable(StateFolder());
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_GT(CountColour(Snap("failed.png"), 0, 38, 640, 50, 46), 0) << "no message";
    KAF k;
    ASSERT_TRUE(ReadKaf(folder / "ANIM.KAF", &k));
    EXPECT_EQ(k.ticksPerFrame, 7);
    EXPECT_TRUE(Images().empty());
}

TEST_F(RecoveryRun, ASignalWritesTheRecoveryFileBesideTheRescueFile)
{
    WriteKaf(folder / "ANIM.KAF", *NewKaf(2, 5));
    pid_t pid = Spawn("key =\nwait 2\nsnap ready.png\nwait 100000000\n", {"ANIM"});
    for (int i = 0; i < 6000 && !fs::exists(folder / "ready.png"); i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    kill(pid, SIGTERM);
    RunResult run = Finish(pid);
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_NE(run.out.find("and to the recovery file " + StateFolder().string()), std::string::npos) << run.out;
    EXPECT_EQ(RecoveredTicks(), 6);
}

TEST_F(RecoveryRun, AutosaveRunsInEveryLoop)
{
    // One effect, so that the sound chooser lists something.
    RffWriter sounds;
    std::vector<uint8_t> effect(20, 0);
    effect.insert(effect.end(), {'T', 'I', 'C', 'K', 0});
    sounds.add("TICK", "SFX", 5, kDictFlagId, effect);
    sounds.add("TICK", "RAW", 0, 0, std::vector<uint8_t>(512, 128));
    ASSERT_TRUE(sounds.write((folder / "SOUNDS.RFF").string()));
    env = {{"KAFEDIT_AUTOSAVE_SECONDS", "1"}};
    const struct {
        const char* loop;
        const char* keys;
    } loops[] = {
        {"key help", "F1"},      {"tile picker", "V"}, {"preview", "Enter"},
        {"sound chooser", "F9"}, {"trigger box", "F"}, {"load box", "F3"},
    };
    for (const auto& loop : loops) {
        SCOPED_TRACE(loop.loop);
        fs::remove_all(folder / "state");
        fs::remove(folder / "ready.png");
        WriteKaf(folder / "ANIM.KAF", *NewKaf(2, 5));
        // The change, then the loop opens at once and stays open for far
        // longer than the second of the autosave's delay.
        pid_t pid =
            Spawn(std::string("key =\nkey ") + loop.keys + "\nwait 300\nsnap ready.png\nwait 100000000\n", {"ANIM"});
        for (int i = 0; i < 6000 && !fs::exists(folder / "ready.png"); i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        kill(pid, SIGKILL);
        RunResult run = Finish(pid);
        EXPECT_EQ(run.status, 128 + SIGKILL) << run.out << run.err;
        EXPECT_EQ(RecoveredTicks(), 6);
    }
}

TEST_F(RecoveryRun, ARecoveryFileHeldByARunningEditorIsLeftAlone)
{
    WriteKaf(folder / "ANIM.KAF", *NewKaf(1, 5));
    env = {{"KAFEDIT_AUTOSAVE_SECONDS", "1"}};
    // Editor A changes the animation, its autosave writes the recovery file,
    // and it goes on running.
    pid_t first = Spawn("key =\nwait 100000000\n", {"ANIM"});
    for (int i = 0; i < 6000 && RecoveredTicks() != 6; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(RecoveredTicks(), 6);
    ASSERT_TRUE(fs::exists(fs::path(Images()[0]).replace_extension(".lock")));

    // Editor B opens the same animation: nothing is offered, so N (the onion
    // skin here) removes nothing, and quitting leaves A's file alone.
    RunResult second = Start("key N\nkey Esc\n", {"ANIM"});
    EXPECT_EQ(second.status, 0) << second.out << second.err;
    EXPECT_EQ(RecoveredTicks(), 6);

    // Once A is gone (killed: its lock goes with it) the file is offered, and
    // No removes it with its lock.
    kill(first, SIGKILL);
    EXPECT_EQ(Finish(first).status, 128 + SIGKILL);
    RunResult third = Start("key N\nkey Esc\n", {"ANIM"});
    EXPECT_EQ(third.status, 0) << third.out << third.err;
    EXPECT_TRUE(Images().empty());
    std::error_code error;
    EXPECT_TRUE(fs::is_empty(StateFolder(), error)) << error.message();
}

TEST_F(RecoveryRun, TemporariesOfKilledAutosavesGoAtStartUpUnlessTheirPairIsHeld)
{
    fs::create_directories(StateFolder());
    const fs::path dir = StateFolder();
    // The test holds the lock of one pair, as a running editor does.
    WriteFile(dir / "HELD-0000000000000001.lock", "");
    const int held = open((dir / "HELD-0000000000000001.lock").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
    WriteFile(dir / "FREE-0000000000000002.lock", "");
    const struct {
        const char* name;
        bool old;
        bool stays;
    } files[] = {
        {".HELD-0000000000000001.KAF.kaftmp-AbC123", true, true},    // its pair is held
        {".FREE-0000000000000002.KAF.kaftmp-AbC123", false, false},  // its pair's lock is free
        {".FREE-0000000000000002.json.kaftmp-xyzXYZ", false, false},
        {".GONE-0000000000000003.json.kaftmp-AbC123", true, false},  // no lock, an hour old
        {".SOON-0000000000000004.KAF.kaftmp-AbC123", false, true},   // no lock, being written now
        {"NOTES.TXT", true, true},
        {".FREE-0000000000000002.KAF.kaftmp-short", true, true},  // not a temporary's name
    };
    for (const auto& file : files) {
        WriteFile(dir / file.name, "partial");
        if (file.old)
            fs::last_write_time(dir / file.name, fs::file_time_type::clock::now() - std::chrono::hours(1));
    }
    RunResult run = Start("key Esc\n");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    for (const auto& file : files)
        EXPECT_EQ(fs::exists(dir / file.name), file.stays) << file.name;
    close(held);
}

}  // namespace
}  // namespace e2e
