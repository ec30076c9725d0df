// kaftool on inputs and outputs that are not what they seem: named pipes,
// devices, folders and huge sparse files as inputs, JSON too deep or with
// numbers too large, outputs that cannot be written, entries too large for
// an archive, tiles too large to draw and --frames lists.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "e2e/e2e_fixture.h"
#include "kaftool_fixture.h"
#include "odd_files.h"
#include "rffwriter/rffwriter.h"

namespace {

using namespace kaftest;

using namespace oddfiles;

// Runs kaftool as a separate program on awkward inputs and outputs, then checks the exit status,
// the reason it prints and the files left behind. A refusal must end with status 1, name its cause
// and leave existing files as they were; the side-file test instead expects success and looks at
// where the data went. Each test prepares its files in the folder made by SetUp, and commands name
// them relative to it, or to the data folder once -C is given. ToFullDisk goes through a shell
// because the output has to be redirected to a device.
class HostileTest : public KaftoolTest {
public:
    void SetUp() override
    {
        KaftoolTest::SetUp();
        // Exec hands this to each run, in place of the base class's 240 seconds.
        timeout = 60;  // a run that waits on a pipe fails instead of holding the suite
    }

    // Runs kaftool through the shell, its standard output to /dev/full.
    RunResult ToFullDisk(const std::string& args)
    {
        // The redirection takes standard output away from the file Exec reads, so run.out stays
        // empty and only run.err can be checked. The arguments are pasted in as shell text, so a
        // caller must quote a path that needs it.
        return Exec({"/bin/sh", "-c", std::string("'") + KAFTOOL_PATH + "' " + args + " > /dev/full"});
    }
};

TEST_F(HostileTest, InputsThatAreNotRegularFilesAreRefusedAtOnce)
{
    // A copy, because the second half of the test moves files of the data folder away and back.
    fs::path demo = CopyDemo();
    for (Odd odd : kOdd) {
        SCOPED_TRACE(OddName(odd));
        MakeOdd(folder / "ODD", odd);
        // A sparse file is a regular file, so it gets past the check of the file's kind and has to
        // be refused for its size.
        const std::string reason = odd == Odd::Sparse ? "is larger than" : "is not a regular file";
        const std::vector<std::string> commands[] = {
            {"info", "ODD"},
            {"dump", "ODD"},
            {"build", "ODD", "-o", "OUT.KAF"},
            // -C changes into the data folder: the odd file is named from there.
            {"check", "-C", "demo", "../ODD"},
            {"render", "-C", "demo", "../ODD", "--png", "../out"},
            {"rff", "list", "ODD"},
            {"rff", "extract", "ODD", "-d", "out"},
        };
        for (const std::vector<std::string>& args : commands) {
            SCOPED_TRACE(args[0]);
            RunResult run = Kaftool(args);
            EXPECT_EQ(run.status, 1) << run.out << run.err;
            // An oversized animation is damaged, as the editor judges it.
            bool damaged = odd == Odd::Sparse &&
                           (args[0] == "info" || args[0] == "dump" || args[0] == "check" || args[0] == "render");
            // The streams are joined because check reports a damaged animation on standard output,
            // while other refusals go to standard error.
            std::string said = run.err + run.out;
            // For an oversized JSON file, build may give either the size reason or "is too long";
            // both count as a refusal.
            EXPECT_TRUE(said.find(damaged ? "is damaged" : reason) != std::string::npos ||
                        (args[0] == "build" && odd == Odd::Sparse && said.find("is too long") != std::string::npos))
                << said;
            EXPECT_FALSE(fs::exists(folder / "OUT.KAF"));
        }
        // The data folder's own files: the setup file and the main archive.
        for (const char* name : {"KAFEDIT.CNF", "GLOOM.RFF"}) {
            SCOPED_TRACE(name);
            // The real file is set aside and put back at the end of the round, so just one file of
            // the folder is odd at a time.
            fs::rename(demo / name, folder / "kept");
            MakeOdd(demo / name, odd);
            // The animation itself is good, so the failure has to come from the replaced file, and
            // the message must name that file.
            RunResult run = Kaftool({"check", "-C", "demo", (demo / "FIRE.KAF").string()});
            EXPECT_EQ(run.status, 1) << run.out << run.err;
            EXPECT_NE(run.err.find(std::string(name) + " " + reason), std::string::npos) << run.err;
            // The odd file may be a folder, which has to be gone before a file can be renamed to
            // its place; remove_all also takes a folder that isn't empty.
            fs::remove_all(demo / name);
            fs::rename(folder / "kept", demo / name);
        }
    }
}

TEST_F(HostileTest, JsonTooDeepOrWithNumbersTooLargeIsRefusedWithItsPlace)
{
    // Starts from JSON that dump wrote itself, so the one replaced number is all that is wrong
    // with it.
    std::string json = Kaftool({"dump", (DemoFolder() / "FIRE.KAF").string()}).out;
    size_t zoom = json.find("\"zoom\": 65536");
    // Stops here if the text is missing, since replace would throw on npos. The 13 replaced below
    // is the length of the text searched for.
    ASSERT_NE(zoom, std::string::npos);
    std::string hugeZoom = json;
    hugeZoom.replace(zoom, 13, "\"zoom\": 1e400");
    // The columns count from 1 and point at the offending character: in "[1e999]" the number
    // starts at column 2, and with 64 levels allowed the 65th bracket is at column 65. The zoom
    // case leaves out the line number and checks the column only.
    struct Case {
        const char* what;
        std::string text;
        std::string said;
    } cases[] = {
        {"a number too large", "[1e999]",
         "is not JSON kaftool can read: line 1, column 2: number 1e999 is out of range"},
        {"a zoom too large", hugeZoom, "column 19: number 1e400 is out of range"},
        {"brackets 100,000 deep", std::string(100000, '[') + std::string(100000, ']'),
         "is not JSON kaftool can read: line 1, column 65: nested more than 64 deep"},
        {"objects 100,000 deep",
         [] {
             // Each level adds five characters and stays open until the closing braces after the
             // 0, so the depth comes from objects alone.
             std::string t;
             for (int i = 0; i < 100000; i++)
                 t += "{\"a\":";
             return t + "0" + std::string(100000, '}');
         }(),
         "nested more than 64 deep"},
    };
    // A file already at the output path shows that a failed build leaves it untouched.
    WriteFile(folder / "old.KAF", "old");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(folder / "in.json", c.text);
        RunResult run = Kaftool({"build", "in.json", "-o", "old.KAF"});
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find("kaftool: in.json: "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        EXPECT_EQ(ReadFile(folder / "old.KAF"), "old");
        // No temporary output may be left either. The comparison can be exact because Exec removes
        // its own stream files after each run.
        EXPECT_EQ(Names(folder), (std::vector<std::string>{"in.json", "old.KAF"}));
    }
}

TEST_F(HostileTest, OutputsThatCannotBeWrittenSayWhyAndFail)
{
    const std::string fire = (DemoFolder() / "FIRE.KAF").string();
    // The JSON is good, so the output path is the only reason for build to fail.
    WriteFile(folder / "fire.json", Kaftool({"dump", fire}).out);
    RunResult build = Kaftool({"build", "fire.json", "-o", "/dev/full"});
    EXPECT_EQ(build.status, 1);
    EXPECT_EQ(build.err.find("Is a directory"), std::string::npos) << build.err;
    EXPECT_NE(build.err.find("/dev/full: cannot be written: not a regular file"), std::string::npos) << build.err;

    RffWriter w;
    w.add("NOTE", "TXT", 0, 0, std::string("plain text"));
    ASSERT_TRUE(w.write((folder / "A.RFF").string()));
    for (const std::string& args : {"info " + fire, "info --json " + fire, std::string("rff list A.RFF"),
                                    "dump " + fire, "check -C '" + DemoFolder().string() + "' " + fire}) {
        // Writing to /dev/full fails with the "no space" error. Short output may sit in a buffer
        // until the program ends, so the error can surface as late as the final flush and must
        // still change the exit status.
        SCOPED_TRACE(args);
        RunResult run = ToFullDisk(args);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find("No space left on device"), std::string::npos) << run.err;
    }
}

TEST_F(HostileTest, AnEntryTooLargeForAnArchiveIsRefusedBeforeWriting)
{
    RffWriter w;
    w.add("NOTE", "TXT", 0, 0, std::string("plain text"));
    ASSERT_TRUE(w.write((folder / "A.RFF").string()));
    const std::string before = ReadFile(folder / "A.RFF");
    // 256 MiB in length, but sparse, so the test needs hardly any disk space.
    MakeSparse(folder / "HUGE.RAW", off_t(256) << 20);
    RunResult run = Kaftool({"rff", "add", "A.RFF", "HUGE.RAW"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("kaftool: HUGE.RAW: is larger than the largest entry an archive can hold"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(ReadFile(folder / "A.RFF"), before);
    // A successful add leaves a backup named A.BAK; its absence shows that the refusal came before
    // that step.
    EXPECT_FALSE(fs::exists(folder / "A.BAK"));
}

TEST_F(HostileTest, SideFilesOfArchivesReplaceALinkNotWriteThroughIt)
{
    RffWriter w;
    w.add("NOTE", "TXT", 0, 0, std::string("plain text"));
    ASSERT_TRUE(w.write((folder / "A.RFF").string()));
    WriteFile(folder / "OUTSIDE", "keep");
    // A link's target is resolved from the link's own folder, so this one and "../OUTSIDE" in out
    // both lead to the same file.
    fs::create_symlink("OUTSIDE", folder / "A.BAK");
    fs::create_directory(folder / "out");
    fs::create_symlink("../OUTSIDE", folder / "out" / "NOTE.TXT");
    WriteFile(folder / "B.TXT", "b");
    // add writes the backup A.BAK and extract writes out/NOTE.TXT, so each command meets one of
    // the links.
    ASSERT_EQ(Kaftool({"rff", "add", "A.RFF", "B.TXT"}).status, 0);
    ASSERT_EQ(Kaftool({"rff", "extract", "A.RFF", "NOTE", "-d", "out"}).status, 0);
    // Had either command followed its link, the archive's or the entry's bytes would be here
    // instead of "keep".
    EXPECT_EQ(ReadFile(folder / "OUTSIDE"), "keep");
    EXPECT_FALSE(fs::is_symlink(folder / "A.BAK"));
    EXPECT_FALSE(fs::is_symlink(folder / "out" / "NOTE.TXT"));
    EXPECT_EQ(ReadFile(folder / "out" / "NOTE.TXT"), "plain text");
}

TEST_F(HostileTest, FrameListsAreRefusedWithTheForm)
{
    const std::string fire = (DemoFolder() / "FIRE.KAF").string();
    // A comma, a space, and a range followed by a comma: each has a valid beginning, so reading
    // just the first number or range would wrongly accept it.
    for (const char* frames : {"1,3", "2 5", "1-3,5"}) {
        SCOPED_TRACE(frames);
        RunResult run = Kaftool({"render", "-C", DemoFolder().string(), fire, "--frames", frames, "--png", "out"});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("--frames takes A or A-B, frames counted from 1, not '" + std::string(frames) + "'"),
                  std::string::npos)
            << run.err;
        // The list must be refused before the picture folder is created.
        EXPECT_FALSE(fs::exists(folder / "out"));
    }
}

}  // namespace
