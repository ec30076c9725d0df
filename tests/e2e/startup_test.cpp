// Start-up, the command line and fatal errors during start-up.
#include <regex>

#include "e2e_fixture.h"

namespace e2e {
namespace {

using StartupRun = EditorRun;

// The title is read off first as a whole line; the start-up lines are then searched for in all of
// the output, so other lines may stand between them.
TEST_F(StartupRun, ConsoleLinesInTheirOrder)
{
    RunResult run = Start("key Esc\n");
    ASSERT_EQ(run.status, 0) << run.err;
    std::istringstream lines(run.out);
    std::string title;
    std::getline(lines, title);
    // regex_match needs the whole line to fit, and the day must have two digits: "Jan 05 2024"
    // passes, while a day padded with a blank does not.
    EXPECT_TRUE(std::regex_match(
        title, std::regex(R"(KAF Animation Editor \[[A-Z][a-z]{2} [0-9]{2} [0-9]{4}\] -- DISTRIBUTE !!!)")))
        << title;
    const char* order[] = {"Initializing heap and resource system",
                           "Initializing resource archive",
                           "Initializing mouse",
                           "Initializing screen",
                           "Loading tiles",
                           "Installing timer",
                           "Engaging sound subsystem...",
                           "Engaging graphics subsystem..."};
    size_t at = 0;
    for (const char* line : order) {
        // Each search starts where the last line was found, so a line printed too early is missed
        // and fails. The newline added to the text makes it the end of its line.
        size_t found = run.out.find(std::string(line) + "\n", at);
        ASSERT_NE(found, std::string::npos) << line << " after offset " << at << " in\n" << run.out;
        at = found;
    }
}

TEST_F(StartupRun, CommandLineErrorsEndWithStatusTwo)
{
    // The arguments after the program's name, and a part of the error text they must give.
    struct Case {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{std::string(128, 'a')}, "longer than 127 characters"},
        {{"--frobnicate"}, "unknown option --frobnicate"},
        {{"--script", "x.txt"}, "need --headless"},
        {{"--headless", "--flip-ticks", "0"}, "--flip-ticks needs a whole number"},
        {{"-C"}, "-C needs a value"},
    };
    for (const Case& c : cases) {
        // The whole command line is built here rather than by Start, so --script can come without
        // --headless and 128 characters can stand alone, one over the limit.
        std::vector<std::string> argv = {KAFEDIT_PATH};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        RunResult run = Exec(argv);
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("usage: kafedit"), std::string::npos);
    }
    // A well-formed option whose value names a folder that was not made ends with the same status
    // as a malformed one.
    RunResult run = Exec({KAFEDIT_PATH, "-C", (folder / "no such folder").string()});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("cannot change to the folder"), std::string::npos) << run.err;

    // A name of exactly 127 characters is taken (and not found: the name box opens).
    run = Start("wait 3\nsnap box.png\nkey Esc\nwait 2\nkey Esc\n", {std::string(127, 'b')});
    EXPECT_EQ(run.status, 0) << run.err;
}

TEST_F(StartupRun, HelpAndVersion)
{
    // Help that was asked for goes to standard output with status 0; after a wrong command line
    // the same usage text is looked for in the error output, with status 2.
    RunResult help = Exec({KAFEDIT_PATH, "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage: kafedit"), std::string::npos);
    RunResult version = Exec({KAFEDIT_PATH, "--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(std::regex_search(version.out, std::regex(R"(KAF Animation Editor [A-Z][a-z]{2} [0-9]{2} [0-9]{4})")));
}

TEST_F(StartupRun, AMissingFileStartsANewAnimationAndADamagedOneOpensTheLoadBox)
{
    // No box (its blue title bar) for a file to come, and the message says so.
    RunResult run = Start("wait 3\nsnap new.png\nkey Esc\n", {"MISSING"});
    ASSERT_EQ(run.status, 0) << run.err;
    IndexedPng fresh = Snap("new.png");
    EXPECT_EQ(CountColour(fresh, 200, 150, 440, 250, 1), 0);
    // A count of message-coloured pixels shows that some text stands on the line, not which text.
    EXPECT_GT(CountColour(fresh, 10, 40, 300, 48, 46), 50);  // New animation MISSING.KAF

    WriteFile(folder / "BAD.KAF", "not an animation");
    // The first Esc cancels the box, the second quits from the start screen.
    run = Start("wait 3\nsnap box.png\nkey Esc\nwait 3\nsnap after.png\nkey Esc\n", {"BAD"});
    ASSERT_EQ(run.status, 0) << run.err;
    // The box over an empty animation; cancelled, the editor shows the
    // start screen with the load's message.
    EXPECT_GT(CountColour(Snap("box.png"), 200, 150, 440, 250, 1), 500);
    IndexedPng after = Snap("after.png");
    EXPECT_EQ(CountColour(after, 200, 150, 440, 250, 1), 0);
    EXPECT_GT(CountColour(after, 10, 10, 260, 18, 12), 100);  // INSERT PICTURE ...
    EXPECT_GT(CountColour(after, 10, 40, 300, 48, 46), 50);   // KAF file corrupted
}

TEST_F(StartupRun, FatalErrorsDuringStartUpReportAndEndWithStatusOne)
{
    fs::remove(folder / "TILES000.ART");
    RunResult run = Start("key Esc\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("ART files not found"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("Unsaved changes"), std::string::npos);

    fs::remove(folder / "KAFEDIT.CNF");
    // The tiles are still gone here, so two files are missing, and the setup file must be the one
    // reported.
    run = Start("key Esc\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("KAFEDIT.CNF does not exist"), std::string::npos) << run.out;
}

TEST_F(StartupRun, WithoutAnAudioDeviceTheEditorStartsWithSoundOff)
{
    RffWriter sounds;
    sounds.add("BEEP", "RAW", 0, 0, std::vector<uint8_t>(100, 200));
    ASSERT_TRUE(sounds.write((folder / "SOUNDS.RFF").string()));
    // Effects are switched on (0) and music off (-1), so the missing device matters to the effects
    // alone.
    WriteFile(folder / "KAFEDIT.CNF", "[Sound Setup]\nFXDevice = 0\nMusicDevice = -1\n"
                                      "[Setup]\nShowBackground = 0\n");
    env = {{"KAF_HEADLESS_NO_AUDIO", "1"}};
    // The start-up message stands for 360 ticks; F10 after it says the same.
    RunResult run = Start("wait 3\nsnap start.png\nwait 200\nsnap later.png\nkey F10\nwait 2\nsnap f10.png\n"
                          "key Esc\nkey Esc\n");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const std::string line = "Sound is off: no audio device (KAF_HEADLESS_NO_AUDIO is set)\n";
    const size_t at = run.out.find(line);
    // This has to stop the test when the line is missing: at + 1 would wrap from npos to 0 in the
    // search below.
    ASSERT_NE(at, std::string::npos) << run.out;
    EXPECT_EQ(run.out.find(line, at + 1), std::string::npos) << "said more than once";
    EXPECT_LT(at, run.out.find("Engaging graphics subsystem..."));

    IndexedPng start = Snap("start.png"), later = Snap("later.png"), f10 = Snap("f10.png");
    EXPECT_GT(CountColour(start, 10, 40, 500, 48, 46), 100);
    EXPECT_EQ(CountColour(later, 0, 38, 640, 50, 46), 0);
    // Equal pixels in rows 38 to 49 show the same text in the same place, which equal counts would
    // not. ASSERT stops at the first difference instead of reporting up to 7680.
    for (int y = 38; y < 50; y++)
        for (int x = 0; x < 640; x++)
            ASSERT_EQ(start.at(x, y), f10.at(x, y)) << "the message line at " << x << ", " << y;

    // With the devices off in the setup, nothing is said.
    env.clear();
    // The device is still missing in this run; only the setup differs, so the silence comes from
    // FXDevice = -1.
    WriteFile(folder / "KAFEDIT.CNF", "[Sound Setup]\nFXDevice = -1\nMusicDevice = -1\n"
                                      "[Setup]\nShowBackground = 0\n");
    env = {{"KAF_HEADLESS_NO_AUDIO", "1"}};
    run = Start("wait 3\nsnap start.png\nkey Esc\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.find("Sound is off"), std::string::npos) << run.out;
    EXPECT_EQ(CountColour(Snap("start.png"), 0, 38, 640, 50, 46), 0);
}

TEST_F(StartupRun, TheScriptRunningOutEndsWithStatusFour)
{
    // The one key does not quit, so the script ends while the editor still runs; 4 keeps that
    // apart from a normal end (0), a fatal error (1) and a wrong command line (2).
    RunResult run = Start("key =\n");
    EXPECT_EQ(run.status, 4);
}

}  // namespace
}  // namespace e2e
