// Files from outside that are not what they seem: a named pipe, a device, a
// folder or a huge sparse file in the place of each file the editor reads at
// start-up. Each run ends by itself, with the file named where it cannot go
// on, instead of waiting in open() or reading without end.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "e2e_fixture.h"
#include "odd_files.h"

namespace e2e {
namespace {

using namespace oddfiles;

class OutsideFilesRun : public EditorRun {
protected:
    // A run that must end by itself within a minute.
    RunResult Bounded(const std::string& script, const std::vector<std::string>& args = {})
    {
        WriteFile(folder / "script.txt", script);
        std::vector<std::string> argv = {KAFEDIT_PATH, "-C",       folder.string(),
                                         "--headless", "--script", (folder / "script.txt").string()};
        argv.insert(argv.end(), args.begin(), args.end());
        testrun::RunSetup setup = Streams();
        setup.timeout = 60;
        return testrun::Finish(testrun::Spawn(argv, setup), setup);
    }
};

TEST_F(OutsideFilesRun, EachStartUpFileThatIsNotARegularOneEndsTheRunWithItsName)
{
    // The files start-up cannot go on without end the run with the name.
    const char* fatal[] = {"KAFEDIT.CNF", "GLOOM.RFF", "GUI.RFF"};
    for (const char* name : fatal)
        for (Odd odd : kOdd) {
            SCOPED_TRACE(std::string(name) + " as " + OddName(odd));
            MakeOdd(folder / name, odd);
            RunResult run = Bounded("wait 3\nkey Esc\n");
            EXPECT_EQ(run.status, 1) << run.out << run.err;
            const std::string reason = odd == Odd::Sparse ? " is larger than" : " is not a regular file";
            EXPECT_NE(run.out.find(std::string(name) + reason), std::string::npos) << run.out;
            fs::remove_all(folder / name);
            BuildDataFolder(folder);
        }
}

TEST_F(OutsideFilesRun, OtherFilesThatAreNotRegularOnesAreRefusedAndTheEditorRuns)
{
    // The sounds archive ends the run as the others do; without sound, the
    // picture, the tiles and the animation are refused as a missing one is.
    WriteFile(folder / "KAFEDIT.CNF",
              "[Screen Setup]\nGamma = 0\n[Sound Setup]\nFXDevice = -1\nMusicDevice = -1\n"
              "[Setup]\nShowBackground = 1\nGlobalShade = 0\nDefaultOriginX = 160\nDefaultOriginY = 100\n"
              "BackgroundBaseName = \"BACK\"\nCurrentBackgroundIndex = 0\n");
    for (Odd odd : kOdd) {
        SCOPED_TRACE(OddName(odd));
        MakeOdd(folder / "SOUNDS.RFF", odd);
        RunResult run = Bounded("wait 3\nkey Esc\n");
        EXPECT_EQ(run.status, 1) << run.out << run.err;
        EXPECT_NE(run.out.find("SOUNDS.RFF is"), std::string::npos) << run.out;
        fs::remove_all(folder / "SOUNDS.RFF");

        MakeOdd(folder / "BACK00.PCX", odd);
        MakeOdd(folder / "ODD.KAF", odd);
        run = Bounded("wait 3\nkey Esc\nwait 3\nkey Esc\n", {"ODD"});
        EXPECT_EQ(run.status, 0) << run.out << run.err;

        // A tile file of zeros is one without tiles; the others are none.
        MakeOdd(folder / "TILES000.ART", odd);
        run = Bounded("wait 3\nkey Esc\n");
        EXPECT_EQ(run.status, odd == Odd::Sparse ? 0 : 1) << run.out << run.err;
        if (odd != Odd::Sparse) {
            EXPECT_NE(run.out.find("ART files not found"), std::string::npos) << run.out;
        }
        fs::remove_all(folder / "TILES000.ART");
        BuildDataFolder(folder);
    }
}

class OutsideRecoveryRun : public OutsideFilesRun {
protected:
    // The recovery image and record that a killed run left for ANIM.
    void LeaveRecovery(fs::path* image, fs::path* record)
    {
        WriteKaf(folder / "ANIM.KAF", *NewKaf(2, 5));
        RunResult run = Start("key =\nwait 1850\n", {"ANIM"});
        ASSERT_EQ(run.status, 4) << run.out << run.err;
        for (const auto& entry : fs::directory_iterator(folder / "state" / "kafedit"))
            (entry.path().extension() == ".KAF" ? *image : *record) = entry.path();
        ASSERT_FALSE(image->empty());
        ASSERT_FALSE(record->empty());
    }
};

TEST_F(OutsideRecoveryRun, ARecoveryFileThatIsNotARegularOneIsRefused)
{
    fs::path image, record;
    LeaveRecovery(&image, &record);
    const std::string imageBytes = ReadFile(image), recordBytes = ReadFile(record);
    for (const fs::path& file : {image, record})
        for (Odd odd : kOdd) {
            SCOPED_TRACE(file.filename().string() + " as " + OddName(odd));
            MakeOdd(file, odd);
            // No question to answer: the editor starts on the file and quits.
            RunResult run = Bounded("wait 3\nkey Esc\n", {"ANIM"});
            EXPECT_EQ(run.status, 0) << run.out << run.err;
            fs::remove_all(file);
            WriteFile(image, imageBytes);
            WriteFile(record, recordBytes);
        }
}

TEST_F(OutsideRecoveryRun, TheAutosaveRefusesALinkInThePlaceOfARecoveryFile)
{
    fs::path image, record;
    LeaveRecovery(&image, &record);
    fs::remove(image);
    fs::remove(record);
    const fs::path outside = folder / "outside.txt";
    WriteFile(outside, "keep me");
    fs::create_symlink(outside, image);
    fs::create_symlink(outside, record);
    RunResult run = Start("key =\nwait 1850\nsnap refused.png\n", {"ANIM"});
    EXPECT_EQ(run.status, 4) << run.out << run.err;
    EXPECT_EQ(ReadFile(outside), "keep me");
    EXPECT_TRUE(fs::is_symlink(image));
    EXPECT_TRUE(fs::is_symlink(record));
    // The autosave says why on the message line.
    EXPECT_GT(CountColour(Snap("refused.png"), 0, 38, 640, 50, 46), 0);
}

// Out of memory ends the run through the fatal path: its message, and the
// rescue of unsaved changes.
TEST_F(OutsideFilesRun, OutOfMemoryAtStartUpIsAFatalErrorWithItsMessage)
{
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#endif
#ifdef KAF_EMULATED
    GTEST_SKIP() << "the emulator needs more address space than the limit leaves";
#endif
    WriteFile(folder / "script.txt", "wait 3\nkey Esc\n");
    RunResult run = Exec({"/bin/sh", "-c",
                          "ulimit -v 200000 && exec '" + std::string(KAFEDIT_PATH) + "' -C '" + folder.string() +
                              "' --headless --script '" + (folder / "script.txt").string() + "'"});
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_NE(run.out.find("Out of memory!"), std::string::npos) << run.out;
    EXPECT_EQ(run.err.find("bad_alloc"), std::string::npos) << run.err;
}

TEST_F(OutsideFilesRun, OutOfMemoryWhileEditingRescuesTheUnsavedChanges)
{
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the address sanitizer's allocator cannot be made to fail from outside";
#endif
    // The change keeps a copy of the record for undo; the autosave's copy of
    // it is the allocation that fails.
    WriteKaf(folder / "ANIM.KAF", *NewKaf(2, 5));
    testrun::RunSetup setup = Streams();
    setup.env.push_back({"LD_PRELOAD", FAIL_MALLOC_PATH});
    setup.env.push_back({"KAF_FAIL_MALLOC_SIZE", std::to_string(sizeof(KAF))});
    setup.env.push_back({"KAF_FAIL_MALLOC_AFTER", "1"});
    setup.timeout = 60;
    WriteFile(folder / "script.txt", "key =\nwait 1850\n");
    RunResult run = testrun::Finish(testrun::Spawn({KAFEDIT_PATH, "-C", folder.string(), "--headless", "--script",
                                                    (folder / "script.txt").string(), "ANIM"},
                                                   setup),
                                    setup);
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_NE(run.out.find("Out of memory!"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Unsaved changes were written to ANIM.SAV"), std::string::npos) << run.out;
    KAF k;
    ASSERT_TRUE(ReadKaf(folder / "ANIM.SAV", &k));
    EXPECT_EQ(k.ticksPerFrame, 6);
}

}  // namespace
}  // namespace e2e
