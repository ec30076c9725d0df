// kaftool tween writes what the tweening library computes, and -C: the
// README's kaftool examples run as written in a copy of the demo folder.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>

#include "anim/tween.h"
#include "e2e/e2e_fixture.h"
#include "kaftool_fixture.h"

namespace {

using namespace kaftest;

class TweenToolTest : public KaftoolTest {
protected:
    // Five frames whose layer 1 moves, turns, grows and darkens from key 1 to
    // key 5, with a trigger in frame 3 and bytes after the last frame.
    std::unique_ptr<KAF> Swing()
    {
        // Frames and layers are indexed from 0 here, so keys 1 and 5 of the command line are
        // frames[0] and frames[4].
        std::unique_ptr<KAF> k = e2e::NewKaf(5);
        TILE_FRAME& a = k->frames[0].layers[0] = e2e::Layer(3, 0, 0, 65536);
        TILE_FRAME& b = k->frames[4].layers[0] = e2e::Layer(3, 40, -8, 262144);
        // A full turn is 2048, so from 2000 to 48 the short way is 96 units forward, across the
        // wrap, and not 1952 back.
        a.angle = 2000, b.angle = 48;
        a.shade = -8, b.shade = 8;
        // The trigger sits in a frame that the tween rewrites, to show that it changes the layer
        // and keeps the rest of the frame.
        k->frames[2].triggerId = 9;
        return k;
    }
};

TEST_F(TweenToolTest, TheFileGetsTheLibrarysInBetweensAndNothingElse)
{
    std::unique_ptr<KAF> k = Swing();
    // The four extra bytes lie beyond the last frame and must come out of the tool unchanged.
    std::string image = Bytes(e2e::KafImage(*k)) + "tail";
    WriteFile(folder / "SWING.KAF", image);
    struct Case {
        const char* ease;
        TweenEase curve;
        int turns;
    };
    for (const Case& c : {Case{"linear", TweenEase::Linear, 0}, Case{"inout", TweenEase::InOut, -2}}) {
        RunResult run = Kaftool({"tween", "SWING.KAF", "--frames", "1-5", "--ease", c.ease, "--turns",
                                 std::to_string(c.turns), "-o", "OUT.KAF"});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, "OUT.KAF: tween of frames 1-5: 3 frames and 1 layer changed\n");

        TweenOptions options;
        options.ease = c.curve;
        options.turns = c.turns;
        TweenResult expected;
        // The library takes indices from 0, so 0 and 4 stand for the tool's 1-5.
        ASSERT_EQ(tweenFrames(*k, 0, 4, options, &expected), TweenRefusal::None);
        std::string want = image;
        // The expected file is the input with just frames 2 to 4 replaced. They start one
        // FRAMEINFO after the header, as frame 1 is a key and stays, and there are three of them.
        std::memcpy(want.data() + kKafHeaderSize + sizeof(FRAMEINFO), expected.frames.data(), 3 * sizeof(FRAMEINFO));
        EXPECT_EQ(ReadFile(folder / "OUT.KAF"), want) << c.ease;
    }
    // The test values, linear, written to standard output: x 10, 20, 30;
    // the in-between's trigger stays.
    RunResult toStdout = Kaftool({"tween", "SWING.KAF", "--frames", "1-5", "-o", "-"});
    ASSERT_EQ(toStdout.status, 0) << toStdout.err;
    ASSERT_EQ(toStdout.out.size(), image.size());
    KAF out;
    // The size less 4 leaves out the tail, so just the header and the five frames are copied into
    // the struct.
    std::memcpy(static_cast<void*>(&out), toStdout.out.data(), image.size() - 4);
    EXPECT_EQ(out.frames[1].layers[0].x, 10);
    EXPECT_EQ(out.frames[2].layers[0].x, 20);
    EXPECT_EQ(out.frames[3].layers[0].x, 30);
    // A quarter of the way is 2000 + 96 / 4 = 2024, just before the wrap.
    EXPECT_EQ(out.frames[1].layers[0].angle, 2024);
    // Zoom grows by equal factors, not equal steps: three quarters of the way from 65536 to four
    // times that is 65536 x 4^0.75, or 185364. Equal steps would give 212992.
    EXPECT_EQ(out.frames[3].layers[0].zoom, 185364);
    EXPECT_EQ(out.frames[2].layers[0].shade, 0);
    EXPECT_EQ(out.frames[2].triggerId, 9);
}

TEST_F(TweenToolTest, WrongRangesAndOptionsWriteNothing)
{
    WriteFile(folder / "SWING.KAF", Bytes(e2e::KafImage(*Swing())));
    // A range that does not suit the animation ends with 1, and an option value that is not
    // accepted ends with 2.
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;  // the start of the message
    } cases[] = {
        {{"--frames", "1-2"}, 1, "kaftool: --frames 1-2 has no frame between its keys; a tween needs at least 3"},
        {{"--frames", "4-2"}, 1, "kaftool: --frames 4-2 is reversed"},
        {{"--frames", "2-6"}, 1, "kaftool: --frames 2-6 is not within the animation's frames 1 to 5"},
        {{"--frames", "1-5", "--turns", "4"}, 2, "kaftool: --turns"},
        {{"--frames", "1-5", "--ease", "fast"}, 2, "kaftool: --ease"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"tween", "SWING.KAF", "-o", "OUT.KAF"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        RunResult run = Kaftool(args);
        EXPECT_EQ(run.status, c.status) << c.args[1];
        EXPECT_EQ(run.err.rfind(c.err, 0), 0u) << run.err;
    }
    // One check after the loop covers all the cases, since each of them names the same output
    // file.
    EXPECT_FALSE(fs::exists(folder / "OUT.KAF"));
}

// The lines of the README's first block after "## Command line tools" that
// run kaftool, without their comments.
std::vector<std::string> ReadmeExamples()
{
    std::ifstream readme(std::string(KAF_SOURCE_DIR) + "/README.md");
    std::vector<std::string> lines;
    std::string line;
    // section is true between the wanted heading and the next one of its level; block is true once
    // the first fence within it has opened. The second fence ends the search.
    bool section = false, block = false;
    while (std::getline(readme, line)) {
        if (line.rfind("## ", 0) == 0)
            section = line == "## Command line tools";
        else if (section && line.rfind("```", 0) == 0) {
            if (block)
                break;
            block = true;
        } else if (block && line.rfind("kaftool ", 0) == 0) {
            // When a line has no comment, find returns npos and substr keeps the whole line.
            lines.push_back(line.substr(0, line.find(" #")));
        }
    }
    return lines;
}

TEST_F(TweenToolTest, TheReadmeExamplesRunAsWritten)
{
    // In the data folder DATA, or from the folder above it where they say
    // -C DATA; the user's own BANG sound for rff add.
    fs::path data = CopyDemo("DATA");
    std::vector<std::string> examples = ReadmeExamples();
    // Without this, a renamed heading would give an empty list and the loop would pass without
    // running anything.
    ASSERT_GE(examples.size(), 10u);
    bool tweened = false, fromOutside = false;
    for (const std::string& example : examples) {
        // The sound is copied from the out folder, so an earlier example must have extracted it.
        // The order of the README's examples therefore matters.
        if (example.find("rff add") != std::string::npos) {
            fs::copy_file(data / "out" / "PISTOL1.RAW", data / "BANG.RAW");
            fs::copy_file(data / "out" / "PISTOL1.SFX", data / "BANG.SFX");
        }
        bool outside = example.find("-C DATA") != std::string::npos;
        // The word kaftool is swapped for the quoted path of the built program and the rest is
        // kept, so an example becomes cd DATA && '/path/kaftool' with its own arguments. The shell
        // handles them as it would for a user.
        std::string command = std::string(outside ? "" : "cd DATA && ") + "'" + KAFTOOL_PATH + "'" +
                              example.substr(std::string("kaftool").size());
        RunResult run = Exec({"/bin/sh", "-c", command});
        EXPECT_EQ(run.status, 0) << example << "\n" << run.err;
        tweened = tweened || example.find(" tween ") != std::string::npos;
        fromOutside = fromOutside || outside;
    }
    // These two make sure that the README still shows a tween and a use of -C.
    EXPECT_TRUE(tweened);
    EXPECT_TRUE(fromOutside);
    for (const char* made : {"FIRE.json", "frames/FIRE0001.png", "fire.png", "fire.json", "fire.gif", "SWING.KAF",
                             "out/PISTOL1.RAW", "SOUNDS.BAK"})
        EXPECT_TRUE(fs::exists(data / made)) << made;
    // The examples may write inside DATA but must leave nothing beside it.
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"DATA"}));
}

}  // namespace
