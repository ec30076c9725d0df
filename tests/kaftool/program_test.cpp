// kaftool's command line: help, version and usage, standard input and
// output, errors named by file, and info.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "kaftool_fixture.h"

namespace {

using namespace kaftest;

using ProgramTest = KaftoolTest;

TEST_F(ProgramTest, HelpAndVersionGoToStandardOutput)
{
    // The first element names its type so that the type of the list can be deduced. The cases
    // cover the program, a command and a nested command, and help wins over the arguments that
    // render would otherwise miss.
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

TEST_F(ProgramTest, AWrongCommandLineExitsWithTwoAndTheUsage)
{
    // X.KAF and the other files are never created. Status 2 instead of 1 therefore shows that the
    // command line is rejected before any file is opened.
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
        // The first case has no arguments at all, so args[0] may not be read for it.
        EXPECT_EQ(run.status, 2) << (args.empty() ? "" : args[0]);
        EXPECT_EQ(run.err.rfind("kaftool: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find("usage: kaftool COMMAND"), std::string::npos);
        EXPECT_EQ(run.out, "");
    }
}

TEST_F(ProgramTest, DumpAndBuildTakeStandardInputAndOutput)
{
    std::string fire = ReadFile(DemoFolder() / "FIRE.KAF");
    // The dash stands for standard input, and without an output name the result goes to standard
    // output.
    RunResult dump = Kaftool({"dump", "-"}, fire);
    ASSERT_EQ(dump.status, 0) << dump.err;
    EXPECT_EQ(nlohmann::json::parse(dump.out)["frames"].size(), 9u);
    RunResult build = Kaftool({"build", "-"}, dump.out);
    ASSERT_EQ(build.status, 0) << build.err;
    // The round trip must be exact to the byte, so the JSON has to carry everything the file
    // holds, and nothing else may be printed among the output.
    EXPECT_EQ(build.out, fire);

    // A file argument: IN.json gives IN.KAF beside it.
    WriteFile(folder / "fire.json", dump.out);
    ASSERT_EQ(Kaftool({"build", "fire.json"}).status, 0);
    EXPECT_EQ(ReadFile(folder / "fire.KAF"), fire);
}

TEST_F(ProgramTest, BuildWritesNothingWhenTheJsonIsWrong)
{
    std::string json = Kaftool({"dump", (DemoFolder() / "FIRE.KAF").string()}).out;
    // The first match belongs to frame 1 layer 1, the place the error must name. The text is 13
    // characters long, the count replaced below, and it relies on the spacing dump writes.
    size_t zoom = json.find("\"zoom\": 65536");
    // This has to stop the test, since replace throws when given npos.
    ASSERT_NE(zoom, std::string::npos);
    json.replace(zoom, 13, "\"zoom\": \"big\"");
    WriteFile(folder / "bad.json", json);
    // The output file exists beforehand, so a build that opened it before checking the JSON would
    // show as lost content.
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
    // No broken.KAF and no leftover temporary file may appear. Exec deletes its own stream files
    // after each run, so they do not disturb the list.
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"bad.json", "broken.json", "old.KAF"}));
}

TEST_F(ProgramTest, FilesTheEditorRefusesAreNamed)
{
    // Two bytes are too few even to recognise the format, while the 300 bytes of cut.KAF begin
    // properly and end too soon. The messages differ accordingly.
    WriteFile(folder / "short.KAF", "KA");
    WriteFile(folder / "cut.KAF", ReadFile(DemoFolder() / "FIRE.KAF").substr(0, 300));
    struct Case {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"info", "short.KAF"}, "kaftool: short.KAF: KAF file corrupted\n"},
        {{"dump", "cut.KAF"}, "kaftool: cut.KAF: is damaged\n"},
        {{"info", "none.KAF"}, "kaftool: none.KAF: cannot be read: No such file or directory\n"},
    };
    for (const Case& c : cases) {
        RunResult run = Kaftool(c.args);
        EXPECT_EQ(run.status, 1) << c.args[1];
        // The whole text is compared, so each error is a single line with nothing after it.
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
    }
}

TEST_F(ProgramTest, InfoSumsUpAnAnimation)
{
    RunResult text = Kaftool({"info", (DemoFolder() / "FIRE.KAF").string()});
    ASSERT_EQ(text.status, 0) << text.err;
    // 9 frames of 4 ticks make 36 ticks, and at 120 ticks per second that is 0.300 s.
    EXPECT_NE(text.out.find("FIRE.KAF: 9 frames, 4 ticks per frame, 0.300 s, origin 160,199\n"), std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("frames with triggers (frame:trigger): 2: 2:2 4:3\n"), std::string::npos);
    // Neighbouring frames that use the same layers share one line.
    EXPECT_NE(text.out.find("  frame 5-7: 1 2 3 4 5\n"), std::string::npos);

    RunResult json = Kaftool({"info", "--json", (DemoFolder() / "FIRE.KAF").string()});
    ASSERT_EQ(json.status, 0);
    nlohmann::json info = nlohmann::json::parse(json.out);
    EXPECT_EQ(info["frames"], 9);
    EXPECT_EQ(info["ticks"], 36);
    // The array index counts from 0 but the frame number inside from 1: entry 1 is the second
    // trigger, 4:3 in the text form. Comparing the whole object also rules out extra keys.
    EXPECT_EQ(info["triggers"][1], nlohmann::json({{"frame", 4}, {"trigger", 3}}));
    EXPECT_EQ(info["sounds"][0]["id"], 10);
    EXPECT_EQ(info["layersInUse"][2], nlohmann::json({1, 2, 3, 4, 5, 6, 7}));
}

}  // namespace
