// Whole-program runs of saving under faults and of the ways the editor ends:
// Save As onto another animation, a save that fails part way, kills in the
// middle of saves, read-only and linked files, a name found under another
// case, and SIGTERM, SIGHUP and SIGINT in every loop.
#include <signal.h>
#include <sys/resource.h>

#include <chrono>
#include <thread>

#include "e2e_fixture.h"

namespace e2e {
namespace {

using SavesRun = EditorRun;

// Temporary files of saves left in a folder.
std::vector<std::string> Temporaries(const fs::path& folder)
{
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().find(".kaftmp-") != std::string::npos)
            found.push_back(entry.path().filename().string());
    return found;
}

// An animation of n frames whose frame rate marks it.
std::unique_ptr<KAF> Marked(int nFrames, int ticksPerFrame)
{
    auto kaf = NewKaf(nFrames, ticksPerFrame);
    for (int i = 0; i < nFrames; i++)
        kaf->frames[i].layers[0] = Layer(kSquareTile, i, 0);
    return kaf;
}

int TicksOf(const fs::path& path)
{
    KAF k;
    return ReadKaf(path, &k) ? k.ticksPerFrame : -1;
}

bool WaitForFile(const fs::path& path)
{
    for (int i = 0; i < 600; i++) {
        if (fs::exists(path))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

TEST_F(SavesRun, SaveAsOntoAnotherAnimationAsksFirst)
{
    struct Case {
        const char* what;
        const char* answer;  // to "Overwrite RUN.KAF?", and what follows before Esc
        int runTicks;        // RUN.KAF's frame rate afterwards
        bool runBackup;
        int walkTicks;
    } cases[] = {
        {"Yes replaces RUN.KAF, keeping it as RUN.BAK", "key Y\nwait 2\n", 6, true, 5},
        // No leaves the name as it was: F2 then saves the animation's own file.
        {"No writes nothing and keeps the name", "key N\nwait 2\nkey F2\nwait 2\n", 9, false, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* name : {"WALK.KAF", "WALK.BAK", "RUN.KAF", "RUN.BAK"})
            fs::remove(folder / name);
        WriteKaf(folder / "WALK.KAF", *Marked(2, 5));
        WriteKaf(folder / "RUN.KAF", *Marked(3, 9));
        RunResult run = Start(std::string("wait 2\nkey =\nkey LCtrl+F2\nwait 2\n") +
                                  "key Backspace Backspace Backspace Backspace\ntype \"RUN\"\nkey Enter\nwait 2\n" +
                                  c.answer + "key Esc\nwait 10\n",
                              {"WALK"});
        EXPECT_EQ(run.status, 0) << run.err;  // quit without a question: saved
        EXPECT_EQ(TicksOf(folder / "RUN.KAF"), c.runTicks);
        EXPECT_EQ(fs::exists(folder / "RUN.BAK"), c.runBackup);
        if (c.runBackup) {
            EXPECT_EQ(TicksOf(folder / "RUN.BAK"), 9);
        }
        EXPECT_EQ(TicksOf(folder / "WALK.KAF"), c.walkTicks);
    }
}

// Faults the editor meets in the tests below, set up in its process.
void DiskFull()
{
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {4096, 4096};  // less than the 40-frame animation
    setrlimit(RLIMIT_FSIZE, &limit);
}

void PreloadFailures()
{
    setenv("LD_PRELOAD", FAIL_CALLS_PATH, 1);
    const char* asan = getenv("ASAN_OPTIONS");
    setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":verify_asan_link_order=0").c_str(), 1);
}

void ImmutableFile()
{
    PreloadFailures();
    setenv("KAF_FAIL_RENAME_TO", ".KAF", 1);
}

void BackupCannotBeReplaced()
{
    PreloadFailures();
    setenv("KAF_FAIL_RENAME_TO", ".BAK", 1);
}

void NoHardLinks()
{
    PreloadFailures();
    setenv("KAF_FAIL_LINK", "1", 1);
}

TEST_F(SavesRun, AFailedSaveKeepsTheFileAndItsBackup)
{
    struct Case {
        const char* what;
        void (*fault)();
        bool saved;
    } cases[] = {
        {"the disk is full", DiskFull, false},
        {"the file may not be replaced", ImmutableFile, false},
        {"the backup may not be replaced", BackupCannotBeReplaced, false},
        {"no hard links: the backup is a copy", NoHardLinks, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteKaf(folder / "KEEP.KAF", *Marked(40, 5));
        WriteKaf(folder / "KEEP.BAK", *Marked(40, 3));
        std::string kaf = ReadFile(folder / "KEEP.KAF"), bak = ReadFile(folder / "KEEP.BAK");
        // Esc after a failed save asks first, since the changes are kept; No quits.
        pid_t pid = Spawn("wait 2\nkey =\nkey F2\nwait 2\nkey Esc\nwait 2\nkey N\nwait 10\n", {"KEEP"}, 2, c.fault);
        RunResult run = Finish(pid);
        EXPECT_EQ(run.status, 0) << run.err;
        if (c.saved) {
            EXPECT_EQ(TicksOf(folder / "KEEP.KAF"), 6);
            EXPECT_EQ(ReadFile(folder / "KEEP.BAK"), kaf);
        } else {
            EXPECT_EQ(ReadFile(folder / "KEEP.KAF"), kaf);
            EXPECT_EQ(ReadFile(folder / "KEEP.BAK"), bak);
        }
        EXPECT_TRUE(Temporaries(folder).empty());
    }
}

TEST_F(SavesRun, KillsDuringSavesLeaveTheFileAndItsBackupWhole)
{
    WriteKaf(folder / "LOOP.KAF", *Marked(30, 1));
    WriteKaf(folder / "LOOP.BAK", *Marked(30, 1));
    std::string script = "wait 2\n";
    for (int i = 0; i < 1000; i++)
        script += "key =\nkey F2\n";
    int leftBehind = 0;
    for (int i = 0; i < 30; i++) {
        // Once the run has saved (the file on disk changed), it is in its
        // loop of saves; the kill comes a little later.
        int before = TicksOf(folder / "LOOP.KAF");
        pid_t pid = Spawn(script, {"LOOP"});
        bool saving = false;
        for (int wait = 0; wait < 10000 && !saving; wait++) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            saving = TicksOf(folder / "LOOP.KAF") != before;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds((i * 7) % 40));
        kill(pid, SIGKILL);
        RunResult run = Finish(pid);
        ASSERT_TRUE(saving) << "run " << i << " never saved: " << run.err;
        ASSERT_EQ(run.status, 128 + SIGKILL) << "kill " << i << " came too late: " << run.err;
        KAF k;
        ASSERT_TRUE(ReadKaf(folder / "LOOP.KAF", &k)) << "kill " << i;
        ASSERT_TRUE(ReadKaf(folder / "LOOP.BAK", &k)) << "kill " << i;
        leftBehind += !Temporaries(folder).empty();
    }
    RecordProperty("runs that left temporaries", leftBehind);

    RunResult run = Start("wait 2\nkey =\nkey F2\nwait 2\nkey Esc\nwait 10\n", {"LOOP"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(Temporaries(folder).empty());
    KAF k;
    EXPECT_TRUE(ReadKaf(folder / "LOOP.KAF", &k));
    EXPECT_TRUE(ReadKaf(folder / "LOOP.BAK", &k));
}

// F2, then Esc: quits at once when the save worked (status 0), and is still
// asking "Save Changes?" when the script ends (4) when it did not.
constexpr const char* kSaveAndQuit = "wait 2\nkey =\nkey F2\nwait 2\nkey Esc\nwait 10\n";

TEST_F(SavesRun, AReadOnlyFileIsNotReplaced)
{
    WriteKaf(folder / "FIXED.KAF", *Marked(2, 5));
    WriteKaf(folder / "FIXED.BAK", *Marked(2, 3));
    fs::permissions(folder / "FIXED.KAF", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    std::string kaf = ReadFile(folder / "FIXED.KAF"), bak = ReadFile(folder / "FIXED.BAK");
    RunResult run = Start(kSaveAndQuit, {"FIXED"});
    EXPECT_EQ(run.status, 4) << run.err;
    EXPECT_EQ(ReadFile(folder / "FIXED.KAF"), kaf);
    EXPECT_EQ(ReadFile(folder / "FIXED.BAK"), bak);
    EXPECT_EQ(fs::status(folder / "FIXED.KAF").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

TEST_F(SavesRun, ALinkedFileIsSavedWhereTheLinkLeads)
{
    fs::create_directory(folder / "shared");
    WriteKaf(folder / "shared" / "REAL.KAF", *Marked(2, 5));
    fs::create_symlink("shared/REAL.KAF", folder / "LINKED.KAF");
    RunResult run = Start(kSaveAndQuit, {"LINKED"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::is_symlink(folder / "LINKED.KAF"));
    EXPECT_EQ(TicksOf(folder / "shared" / "REAL.KAF"), 6);
    EXPECT_EQ(TicksOf(folder / "LINKED.BAK"), 5);  // the backup beside the name used
    EXPECT_TRUE(Temporaries(folder).empty());
    EXPECT_TRUE(Temporaries(folder / "shared").empty());
}

TEST_F(SavesRun, ABackupOrRescueThatIsALinkIsReplacedNotWrittenThrough)
{
    // Side files belong beside the animation: a link in their place, even
    // one leading out of the folder, is replaced and what it led to is kept.
    WriteFile(folder / "OUTSIDE.KAF", "keep");
    WriteKaf(folder / "SIDE.KAF", *Marked(2, 5));
    fs::create_symlink("OUTSIDE.KAF", folder / "SIDE.BAK");
    fs::create_symlink("OUTSIDE.KAF", folder / "SIDE.SAV");
    pid_t pid = Spawn("wait 2\nkey =\nkey F2\nwait 2\nkey =\nwait 2\nsnap ready.png\nwait 10000000\n", {"SIDE"});
    ASSERT_TRUE(WaitForFile(folder / "ready.png"));
    kill(pid, SIGTERM);
    RunResult run = Finish(pid);
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_EQ(ReadFile(folder / "OUTSIDE.KAF"), "keep");
    EXPECT_FALSE(fs::is_symlink(folder / "SIDE.BAK"));
    EXPECT_FALSE(fs::is_symlink(folder / "SIDE.SAV"));
    EXPECT_EQ(TicksOf(folder / "SIDE.BAK"), 5);
    EXPECT_EQ(TicksOf(folder / "SIDE.KAF"), 6);
    EXPECT_EQ(TicksOf(folder / "SIDE.SAV"), 7);
}

TEST_F(SavesRun, ANameFoundUnderAnotherCaseIsSavedThere)
{
    WriteKaf(folder / "ANIM.KAF", *Marked(2, 5));
    WriteKaf(folder / "ANIM.BAK", *Marked(2, 3));
    RunResult run = Start(kSaveAndQuit, {"anim"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(TicksOf(folder / "ANIM.KAF"), 6);
    EXPECT_EQ(TicksOf(folder / "ANIM.BAK"), 5);
    EXPECT_FALSE(fs::exists(folder / "anim.KAF"));
    EXPECT_FALSE(fs::exists(folder / "anim.BAK"));
}

TEST_F(SavesRun, SignalsEndTheEditorRescuingUnsavedChanges)
{
    struct Case {
        const char* what;
        int signal;
        bool changes;
        const char* where;  // keys that open the loop the signal comes to
    } cases[] = {
        {"SIGTERM, with changes", SIGTERM, true, ""},
        {"SIGTERM, without", SIGTERM, false, ""},
        {"SIGHUP, with changes", SIGHUP, true, ""},
        {"SIGHUP, without", SIGHUP, false, ""},
        {"SIGINT, with changes", SIGINT, true, ""},
        {"SIGTERM in the Save As box", SIGTERM, true, "key LCtrl+F2\n"},
        {"SIGHUP in the Save Changes question", SIGHUP, true, "key Esc\n"},
        {"SIGTERM in the tile picker", SIGTERM, true, "key V\n"},
        {"SIGTERM in the preview", SIGTERM, true, "key Enter\n"},
        {"SIGHUP in the preview, without changes", SIGHUP, false, "key Enter\n"},
        {"SIGQUIT, with changes", SIGQUIT, true, ""},
        {"SIGUSR1 in the key help", SIGUSR1, true, "key F1\n"},
        {"SIGUSR2, with changes", SIGUSR2, true, ""},
        {"SIGALRM, with changes", SIGALRM, true, ""},
        {"SIGPWR in the Save As box", SIGPWR, true, "key LCtrl+F2\n"},
    };
    WriteKaf(folder / "TEST.KAF", *Marked(2, 5));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(folder / "TEST.SAV");
        fs::remove(folder / "ready.png");
        // The recovery file a run with changes leaves would be offered next.
        fs::remove_all(folder / "state");
        std::string script = std::string("wait 2\n") + (c.changes ? "key =\n" : "") + c.where +
                             "wait 2\nsnap ready.png\nwait 10000000\n";
        pid_t pid = Spawn(script, {"TEST"});
        ASSERT_TRUE(WaitForFile(folder / "ready.png"));
        kill(pid, c.signal);
        RunResult run = Finish(pid);
        EXPECT_EQ(run.status, c.changes ? 1 : 0) << run.out << run.err;
        EXPECT_NE(run.out.find("Ended by signal " + std::to_string(c.signal)), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("Unsaved changes were written to TEST.SAV") != std::string::npos, c.changes) << run.out;
        EXPECT_EQ(TicksOf(folder / "TEST.SAV"), c.changes ? 6 : -1);
        EXPECT_EQ(TicksOf(folder / "TEST.KAF"), 5);
    }
}

void NoCoreFiles()
{
    struct rlimit none = {0, 0};
    setrlimit(RLIMIT_CORE, &none);
}

// Starts a run that makes a change, opens the loop where, and waits there.
pid_t StartWaiting(SavesRun& run, const fs::path& folder, const std::string& where)
{
    fs::remove(folder / "ready.png");
    fs::remove_all(folder / "state");
    return run.SpawnTest("wait 2\nkey =\n" + where + "wait 2\nsnap ready.png\nwait 10000000\n", {"TEST"}, NoCoreFiles);
}

TEST_F(SavesRun, CrashSignalsWriteTheRescueAndEndAsTheSignalDoes)
{
    const struct {
        int signal;
        const char* where;
    } cases[] = {
        {SIGSEGV, ""}, {SIGBUS, ""}, {SIGFPE, "key V\n"}, {SIGILL, ""}, {SIGABRT, "key F1\n"},
    };
    WriteKaf(folder / "TEST.KAF", *Marked(2, 5));
    for (const auto& c : cases) {
        SCOPED_TRACE(strsignal(c.signal));
        fs::remove(folder / "TEST.SAV");
        pid_t pid = StartWaiting(*this, folder, c.where);
        ASSERT_TRUE(WaitForFile(folder / "ready.png"));
        kill(pid, c.signal);
        RunResult run = Finish(pid);
        EXPECT_EQ(run.status, 128 + c.signal) << run.out << run.err;
        EXPECT_NE(run.out.find("Unsaved changes were written to TEST.SAV\n"), std::string::npos) << run.out;
        EXPECT_EQ(TicksOf(folder / "TEST.SAV"), 6);
        EXPECT_EQ(TicksOf(folder / "TEST.KAF"), 5);
        EXPECT_TRUE(Temporaries(folder).empty());
    }
}

TEST_F(SavesRun, AnEarlierRescueFileIsKeptBesideTheNewOne)
{
    WriteKaf(folder / "TEST.KAF", *Marked(2, 5));
    WriteKaf(folder / "TEST.SAV", *Marked(1, 9));
    // A clean rescue, then one from a crash: each keeps the one before.
    const int signals[] = {SIGTERM, SIGSEGV};
    for (int signal : signals) {
        SCOPED_TRACE(strsignal(signal));
        pid_t pid = StartWaiting(*this, folder, "");
        ASSERT_TRUE(WaitForFile(folder / "ready.png"));
        kill(pid, signal);
        RunResult run = Finish(pid);
        const std::string kept = signal == SIGTERM ? "TEST.SAV.1" : "TEST.SAV.2";
        EXPECT_NE(run.out.find("Unsaved changes were written to TEST.SAV\nThe earlier rescue file is now " + kept),
                  std::string::npos)
            << run.out;
    }
    EXPECT_EQ(TicksOf(folder / "TEST.SAV.1"), 9);
    EXPECT_EQ(TicksOf(folder / "TEST.SAV.2"), 6);
    EXPECT_EQ(TicksOf(folder / "TEST.SAV"), 6);
}

TEST_F(SavesRun, BrokenPipesAndTheFileSizeLimitDoNotEndTheEditor)
{
    WriteKaf(folder / "TEST.KAF", *Marked(2, 5));
    for (int signal : {SIGPIPE, SIGXFSZ}) {
        SCOPED_TRACE(strsignal(signal));
        pid_t pid = StartWaiting(*this, folder, "");
        ASSERT_TRUE(WaitForFile(folder / "ready.png"));
        kill(pid, signal);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        kill(pid, SIGTERM);
        RunResult run = Finish(pid);
        EXPECT_EQ(run.status, 1) << run.out << run.err;
        EXPECT_NE(run.out.find("Ended by signal " + std::to_string(SIGTERM)), std::string::npos) << run.out;
    }
    // A save past the file size limit fails with its message; the editor goes on.
    WriteKaf(folder / "TEST.KAF", *Marked(60, 5));
    fs::remove_all(folder / "state");
    pid_t pid = SpawnTest("key =\nkey F2\nwait 2\nsnap failed.png\nkey Esc\nkey N\nwait 10\n", {"TEST"}, [] {
        struct rlimit small = {8000, 8000};
        setrlimit(RLIMIT_FSIZE, &small);
    });
    RunResult run = Finish(pid);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(TicksOf(folder / "TEST.KAF"), 5);
    EXPECT_GT(CountColour(Snap("failed.png"), 0, 38, 640, 50, 46), 0) << "no message";
}

}  // namespace
}  // namespace e2e
