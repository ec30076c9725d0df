// kaftool's command line: help, version and usage, standard input and
// output, errors named by file, and info.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "kaftool_fixture.h"

namespace {

using namespace kaftest;

using ProgramTest = KaftoolTest;

// Help is asked for at three depths: the program, a command, and a command with its own
// subcommand. Standard error must stay empty, so that help can be piped.
TEST_F(ProgramTest, HelpAndVersionGoToStandardOutput)
{
    // The first list is spelled out as a vector because a nested brace list gives the loop no type
    // to deduce; the other two then convert to it.
    for (std::vector<std::string> args :
         {std::vector<std::string>{"--help"}, {"render", "--help"}, {"rff", "add", "--help"}}) {
        RunResult run = Kaftool(args);
        EXPECT_EQ(run.status, 0) << args[0];
        EXPECT_NE(run.out.find("Usage"), std::string::npos) << args[0];
        EXPECT_EQ(run.err, "");
    }
    RunResult version = Kaftool({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "kaftool 1.0\n");
}

// X.KAF is not written here, and a file that cannot be read gives status 1. Status 2 therefore
// shows that the fault was found in the command line itself.
TEST_F(ProgramTest, AWrongCommandLineExitsWithTwoAndTheUsage)
{
    const std::vector<std::string> wrong[] = {
        {},
        {"paint"},
        {"info"},
        {"render", "X.KAF"},
        {"render", "X.KAF", "--gif", "a.gif", "--png", "dir"},
        {"render", "X.KAF", "--gif", "a.gif", "--scale", "9"},
        {"rff"},
        {"rff", "add", "A.RFF", "B.RAW", "C.RAW", "--id", "4"},
    };
    for (const std::vector<std::string>& args : wrong) {
        RunResult run = Kaftool(args);
        // The first case has no arguments, so args[0] would read past the end of an empty vector.
        EXPECT_EQ(run.status, 2) << (args.empty() ? "" : args[0]);
        // rfind with position 0 can match at index 0 alone, which makes it a test of how the text
        // starts.
        EXPECT_EQ(run.err.rfind("kaftool: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find("usage: kaftool [-C DIR] COMMAND"), std::string::npos);
        EXPECT_EQ(run.out, "");
    }
}

TEST_F(ProgramTest, DumpAndBuildTakeStandardInputAndOutput)
{
    // The file's raw bytes go in on standard input, and the last comparison is byte for byte, so a
    // text conversion on either stream would show up here.
    std::string fire = ReadFile(DemoFolder() / "FIRE.KAF");
    RunResult dump = Kaftool({"dump", "-"}, fire);
    ASSERT_EQ(dump.status, 0) << dump.err;
    EXPECT_EQ(nlohmann::json::parse(dump.out)["frames"].size(), 9u);
    RunResult build = Kaftool({"build", "-"}, dump.out);
    ASSERT_EQ(build.status, 0) << build.err;
    EXPECT_EQ(build.out, fire);

    // A file argument: IN.json gives IN.KAF beside it.
    WriteFile(folder / "fire.json", dump.out);
    ASSERT_EQ(Kaftool({"build", "fire.json"}).status, 0);
    EXPECT_EQ(ReadFile(folder / "fire.KAF"), fire);
}

TEST_F(ProgramTest, BuildWritesNothingWhenTheJsonIsWrong)
{
    std::string json = Kaftool({"dump", (DemoFolder() / "FIRE.KAF").string()}).out;
    // The first match belongs to the first layer of frame 1, the place that the expected message
    // names.
    size_t zoom = json.find("\"zoom\": 65536");
    ASSERT_NE(zoom, std::string::npos);
    // The 13 characters are the length of "zoom": 65536 with its quotes. The result is still valid
    // JSON, so the failure must come from the check of the value and not from the parser.
    json.replace(zoom, 13, "\"zoom\": \"big\"");
    WriteFile(folder / "bad.json", json);
    // The output file already exists, which shows that a failed build leaves the old contents
    // alone instead of emptying the file first.
    WriteFile(folder / "old.KAF", "old");
    RunResult run = Kaftool({"build", "bad.json", "-o", "old.KAF"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.rfind("kaftool: bad.json: frame 1 layer 1: zoom: must be a whole number", 0), 0u) << run.err;
    EXPECT_EQ(ReadFile(folder / "old.KAF"), "old");

    WriteFile(folder / "broken.json", "{\"frames\": [");
    RunResult broken = Kaftool({"build", "broken.json"});
    EXPECT_EQ(broken.status, 1);
    EXPECT_NE(broken.err.find("kaftool: broken.json: is not JSON: parse error at line 1"), std::string::npos)
        << broken.err;
    // Comparing the whole list of names also catches a broken.KAF or a temporary file left behind.
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"bad.json", "broken.json", "old.KAF"}));
}

TEST_F(ProgramTest, AnUnknownCommandIsNamedWithTheCommands)
{
    // In the second case the option and its value come first, so the message must name foo, not -C
    // or the dot.
    for (std::vector<std::string> args : {std::vector<std::string>{"foo"}, {"-C", ".", "foo", "A.KAF"}}) {
        RunResult run = Kaftool(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(
            run.err.rfind("kaftool: unknown command foo; the commands are: info, dump, build, render, check, ", 0), 0u)
            << run.err;
    }
    RunResult none = Kaftool({});
    EXPECT_EQ(none.err.rfind("kaftool: a command is needed; the commands are: info, ", 0), 0u) << none.err;
}

TEST_F(ProgramTest, BuildKeepsADurationThatDisagreesAndWarns)
{
    std::string fire = ReadFile(DemoFolder() / "FIRE.KAF");
    std::string json = Kaftool({"dump", (DemoFolder() / "FIRE.KAF").string()}).out;
    // FIRE has 9 frames of 4 ticks, so its dump says 36.
    size_t duration = json.find("\"duration\": 36");
    ASSERT_NE(duration, std::string::npos);
    // replace changes json in place and returns it, so the edited text is what gets written.
    WriteFile(folder / "fire.json", json.replace(duration, 14, "\"duration\": 40"));
    RunResult run = Kaftool({"build", "fire.json", "-o", "FIRE.KAF"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "kaftool: fire.json: warning: duration 40 is not 9 frames x 4 ticks per frame = 36; kept as "
                       "given (the editor saves 36)\n");
    std::string built = ReadFile(folder / "FIRE.KAF");
    ASSERT_EQ(built.size(), fire.size());
    // Byte 16 is the low byte of the duration. Both 36 and 40 fit in one byte, so changing that
    // byte in the original must give exactly the built file.
    EXPECT_EQ(uint8_t(built[16]), 40);
    fire[16] = char(40);
    EXPECT_EQ(built, fire);
    // A duration that agrees builds without a word.
    WriteFile(folder / "same.json", Kaftool({"dump", (DemoFolder() / "FIRE.KAF").string()}).out);
    EXPECT_EQ(Kaftool({"build", "same.json"}).err, "");
}

TEST_F(ProgramTest, FilesTheEditorRefusesAreNamed)
{
    WriteFile(folder / "short.KAF", "KA");
    // A header of 36 bytes and one frame of 204 make 240, so the cut at 300 leaves the header
    // whole and ends 60 bytes into the second frame.
    WriteFile(folder / "cut.KAF", ReadFile(DemoFolder() / "FIRE.KAF").substr(0, 300));
    // The line break and spaces before the brace check that JSON is recognised even when it does
    // not start at the first byte.
    WriteFile(folder / "fire.json", "\n  {\"version\": 512}");
    struct Case {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"info", "short.KAF"}, "kaftool: short.KAF: KAF file corrupted\n"},
        {{"dump", "cut.KAF"}, "kaftool: cut.KAF: is damaged\n"},
        {{"info", "none.KAF"}, "kaftool: none.KAF: cannot be read: No such file or directory\n"},
        {{"info", "fire.json"},
         "kaftool: fire.json: is JSON (kaftool's text form of an animation), not a KAF file: kaftool build makes the "
         "KAF file from it\n"},
    };
    for (const Case& c : cases) {
        RunResult run = Kaftool(c.args);
        EXPECT_EQ(run.status, 1) << c.args[1];
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
    }
}

TEST_F(ProgramTest, InfoSumsUpAnAnimation)
{
    RunResult text = Kaftool({"info", (DemoFolder() / "FIRE.KAF").string()});
    ASSERT_EQ(text.status, 0) << text.err;
    // 36 ticks at 120 a second are 0.300 s.
    EXPECT_NE(text.out.find("FIRE.KAF: 9 frames, 4 ticks per frame, 0.300 s, origin 160,199\n"), std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("tiles used: 21 (2 3 32 33 34 38 96 98 99 112 113 114 115 116 117 128 130 132 134 135 "
                            "258)\n"),
              std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("triggers: 2 (trigger 2 in frame 2, trigger 3 in frame 4)\n"), std::string::npos);
    EXPECT_NE(text.out.find("sounds: 2 (sound 10 in frame 2 with random range 1, sound 20 in frame 7 with random "
                            "range 2)\n"),
              std::string::npos);
    // Neighbouring frames that use the same layers share one line.
    EXPECT_NE(text.out.find("  frame 5-7: 1 2 3 4 5\n"), std::string::npos);

    // An animation without tiles, triggers or sounds says "none".
    std::string image = ReadFile(DemoFolder() / "FIRE.KAF").substr(0, 36);
    // Byte 8 is the low byte of the frame count, which drops from 9 to 1 while the rest of the
    // header stays as it was.
    image[8] = 1;  // one frame, all zero
    // One frame takes 204 bytes; zeros in it mean no tile, no trigger and no sound. Without them
    // the file would be cut short.
    image += std::string(204, '\0');
    WriteFile(folder / "EMPTY.KAF", image);
    RunResult empty = Kaftool({"info", "EMPTY.KAF"});
    ASSERT_EQ(empty.status, 0) << empty.err;
    EXPECT_NE(empty.out.find("tiles used: none\ntriggers: none\nsounds: none\n"), std::string::npos) << empty.out;

    RunResult json = Kaftool({"info", "--json", (DemoFolder() / "FIRE.KAF").string()});
    ASSERT_EQ(json.status, 0);
    nlohmann::json info = nlohmann::json::parse(json.out);
    EXPECT_EQ(info["frames"], 9);
    EXPECT_EQ(info["ticks"], 36);
    // Frames are counted from 1 in the output, while the array index counts from 0.
    EXPECT_EQ(info["triggers"][1], nlohmann::json({{"frame", 4}, {"trigger", 3}}));
    EXPECT_EQ(info["sounds"][0]["id"], 10);
    // Index 2 is frame 3, and its layers are numbered from 1.
    EXPECT_EQ(info["layersInUse"][2], nlohmann::json({1, 2, 3, 4, 5, 6, 7}));
}

}  // namespace
