// render: the frames are the editor's own pictures of them, and the GIF and
// the sheet read back with the frames, sizes and delays they were made with.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "kaftool_fixture.h"
#include "platform/png_read.h"

namespace {

using namespace kaftest;

using RenderTest = KaftoolTest;

// A read failure is recorded but does not stop the caller: ASSERT returns without a value, which
// this function cannot do, so the caller goes on with whatever png holds.
IndexedPng ReadPng(const fs::path& path)
{
    IndexedPng png;
    EXPECT_TRUE(readIndexedPng(path.string(), &png)) << path;
    return png;
}

// The frame count of a sample, from info.
int FrameCount(KaftoolTest* test, const fs::path& file)
{
    (void)test;
    std::string kaf = ReadFile(file);
    // The count is the 32-bit number at byte 8 of the file. memcpy reads it without asking for an
    // aligned address.
    int32_t n;
    std::memcpy(&n, kaf.data() + 8, 4);
    return n;
}

// The part of the editor's screen that shows the frame alone: below the
// status lines and the message line, without the origin cross at the
// origin (160, 199).
bool InViewArea(int x, int y)
{
    // The origin doubles to (320, 398) on the 640 x 400 screen. The masked box, x 300 to 339 and y
    // 380 to 399, reaches 20 pixels to the left of it and down to the last row. The first 50 rows
    // are left out as well.
    return y >= 50 && !(x >= 300 && x < 340 && y >= 380);
}

void ExpectSameView(const IndexedPng& editor, const IndexedPng& tool, const std::string& what)
{
    // The sizes are asserted before the loops, because the loops read both pictures at fixed
    // bounds of 640 by 400.
    ASSERT_EQ(editor.width, 640);
    ASSERT_EQ(editor.height, 400);
    ASSERT_EQ(tool.width, 640) << what;
    ASSERT_EQ(tool.height, 400) << what;
    // The increment in the condition runs when a pixel in the view differs, and its old value is 0
    // just once, so firstX and firstY keep the first difference in reading order. They stay -1 if
    // the pictures agree.
    int differ = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < 400; y++)
        for (int x = 0; x < 640; x++)
            if (InViewArea(x, y) && editor.at(x, y) != tool.at(x, y) && differ++ == 0) {
                firstX = x;
                firstY = y;
            }
    EXPECT_EQ(differ, 0) << what << ": first at " << firstX << "," << firstY;
    // Equal indices show equal colours only under equal palettes, so these are compared too. The
    // sizes must match first, since one index walks both.
    ASSERT_EQ(editor.palette.size(), tool.palette.size());
    for (size_t i = 0; i < editor.palette.size(); i++) {
        EXPECT_EQ(editor.palette[i].red, tool.palette[i].red) << what << " colour " << i;
        EXPECT_EQ(editor.palette[i].green, tool.palette[i].green);
        EXPECT_EQ(editor.palette[i].blue, tool.palette[i].blue);
    }
}

// The editor's headless snapshots of every frame of a sample (on its empty
// eighth layer, so no layer is outlined), beside kaftool's pictures.
void CompareWithEditor(KaftoolTest* test, const fs::path& demo, const std::string& sample, bool background)
{
    int n = FrameCount(test, demo / (sample + ".KAF"));
    // Seven presses of PgUp lead from the first layer to the eighth.
    std::string script = "wait 4\nkey PgUp PgUp PgUp PgUp PgUp PgUp PgUp\n";
    if (!background)
        script += "key Q\n";  // the background off
    for (int i = 1; i <= n; i++) {
        // The editor opens on the first frame, so the step to the next one is left out before the
        // first snapshot.
        if (i > 1)
            script += "key 2\n";
        // The names are relative and the editor runs with -C, so the snapshots land in the demo
        // folder, where they are read back below.
        script += "wait 2\nsnap " + sample + "-" + std::to_string(i) + ".png\n";
    }
    WriteFile(demo / "script.txt", script);
    RunResult editor = test->Exec(
        {KAFEDIT_PATH, "-C", demo.string(), "--headless", "--script", (demo / "script.txt").string(), sample + ".KAF"});
    ASSERT_EQ(editor.status, 4) << editor.err;

    // --hires asks for the 640 x 400 pictures that ExpectSameView insists on.
    std::vector<std::string> args = {KAFTOOL_PATH,
                                     "render",
                                     "-C",
                                     demo.string(),
                                     (demo / (sample + ".KAF")).string(),
                                     "--hires",
                                     "--loop-only",
                                     "--png",
                                     (test->folder / ("frames-" + sample)).string()};
    // The two programs must agree on the background: the editor shows it unless the script pressed
    // Q, while the tool is told to draw number 0.
    if (background)
        args.insert(args.end(), {"--background", "0"});
    RunResult tool = test->Exec(args);
    ASSERT_EQ(tool.status, 0) << tool.err;
    for (int i = 1; i <= n; i++) {
        char name[64];
        // The tool pads its numbers to four digits and the script above does not, so FIRE0001.png
        // is held against FIRE-1.png.
        std::snprintf(name, sizeof name, "%s%04d.png", sample.c_str(), i);
        ExpectSameView(ReadPng(demo / (sample + "-" + std::to_string(i) + ".png")),
                       ReadPng(test->folder / ("frames-" + sample) / name), sample + " frame " + std::to_string(i));
    }
}

// The editor's clock runs on while it waits for its script, so tiles that
// animate themselves show another of their pictures than in kaftool's frames
// (which take the clock of each frame's first tick): in this copy of the data
// folder no tile animates itself.
void StopTileAnimations(const fs::path& demo)
{
    // Tile files are numbered without gaps from 000, so the first missing number ends the loop.
    for (int file = 0;; file++) {
        char name[32];
        std::snprintf(name, sizeof name, "TILES%03d.ART", file);
        if (!fs::exists(demo / name))
            break;
        std::string art = ReadFile(demo / name);
        // Bytes 8 and 12 hold the first and last tile numbers. Both ends count, hence the 1 added
        // for n.
        int32_t first, last;
        std::memcpy(&first, art.data() + 8, 4);
        std::memcpy(&last, art.data() + 12, 4);
        int32_t n = last - first + 1;
        // After the 16 header bytes come n widths and n heights of two bytes each, then one
        // four-byte word per tile. With 256 tiles the first word is at 16 + 1024 = 1040. The mask
        // 0x3F clears the two kind bits in the word's low byte and leaves the frame count and the
        // offsets alone.
        for (int32_t k = 0; k < n; k++)
            art[16 + 4 * size_t(n) + 4 * k] &= 0x3F;  // animation kind, bits 6 and 7
        WriteFile(demo / name, art);
    }
}

TEST_F(RenderTest, FramesAreTheEditorsOwnPicturesOfThem)
{
    // A copy is needed because the test rewrites the tile files and adds a script and snapshots;
    // the shared demo folder must stay as it was for other tests.
    fs::path demo = CopyDemo();
    // This has to come before either program runs, since both must draw from the same changed
    // tiles.
    StopTileAnimations(demo);
    for (const char* sample : {"FIRE", "RAISE", "RELOAD", "SHOTGUN"})
        CompareWithEditor(this, demo, sample, true);
    // SHOTGUN is compared a second time to cover the branch without a background. The script,
    // snapshots and frames take the same names as before and replace the earlier ones.
    CompareWithEditor(this, demo, "SHOTGUN", false);
}

// What a GIF viewer would show, rather than what the file stores: the pictures are whole canvases
// even where a stored frame covers just a part.
struct GifFrames {
    int width = 0, height = 0;
    bool loops = false;
    // In hundredths of a second, the unit of the GIF format.
    std::vector<int> delays;
    std::vector<std::vector<uint8_t>> pictures;  // each frame drawn over the one before
    int transparentFrames = 0;                   // frames whose unchanged pixels are transparent
};

// Decodes the file with giflib and replays its frames onto one canvas, so that each picture can be
// compared with a full PNG frame.
GifFrames ReadGif(const fs::path& path)
{
    GifFrames out;
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    EXPECT_NE(gif, nullptr);
    // Without a file there is nothing to slurp or close. The empty result then fails the caller's
    // checks of size and frame count.
    if (!gif)
        return out;
    EXPECT_EQ(DGifSlurp(gif), GIF_OK);
    out.width = gif->SWidth;
    out.height = gif->SHeight;
    // The canvas outlives the loop below: a frame may leave pixels out, and those must show what
    // earlier frames drew.
    std::vector<uint8_t> canvas(size_t(out.width) * out.height, 0);
    for (int i = 0; i < gif->ImageCount; i++) {
        const SavedImage& image = gif->SavedImages[i];
        for (int e = 0; e < image.ExtensionBlockCount; e++) {
            // The request to loop is an application extension with the 11-byte name NETSCAPE2.0.
            // The name has no terminating zero, so the length is checked and memcmp is used.
            const ExtensionBlock& block = image.ExtensionBlocks[e];
            if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
                std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0)
                out.loops = true;
        }
        GraphicsControlBlock control;
        EXPECT_EQ(DGifSavedExtensionToGCB(gif, i, &control), GIF_OK);
        out.delays.push_back(control.DelayTime);
        // A frame without transparency has NO_TRANSPARENT_COLOR, which is -1. The 8-bit pixel
        // index below can never equal that, so such a frame is painted in full.
        if (control.TransparentColor != NO_TRANSPARENT_COLOR)
            out.transparentFrames++;
        // A frame has its own rectangle within the screen. Its pixels are counted by the frame's
        // width, but their place on the canvas is counted by the screen's width, shifted by Left
        // and Top.
        const GifImageDesc& d = image.ImageDesc;
        for (int y = 0; y < d.Height; y++)
            for (int x = 0; x < d.Width; x++) {
                const uint8_t index = image.RasterBits[size_t(y) * d.Width + x];
                // A transparent pixel means that nothing changed there, so the canvas keeps the
                // older index.
                if (index != control.TransparentColor)
                    canvas[size_t(d.Top + y) * out.width + d.Left + x] = index;
            }
        // This stores a copy, so the next frame's painting does not alter the picture already
        // kept.
        out.pictures.push_back(canvas);
    }
    DGifCloseFile(gif, &error);
    return out;
}

// The frames end at 3.33, 6.67 and 10 hundredths, which round to 3, 7 and 10; the delays are the
// differences, 3, 4 and 3, and the pattern repeats. The PNG frames of the same animation serve as
// the reference for the pixels.
TEST_F(RenderTest, TheGifHoldsEveryFrameWithItsDelay)
{
    fs::path fire = DemoFolder() / "FIRE.KAF";
    // The GIF and the PNG run below must use the same scale and options, or their pixels could not
    // be compared one to one.
    ASSERT_EQ(Kaftool({"render", "-C", DemoFolder().string(), fire.string(), "--scale", "2", "--gif",
                       (folder / "fire.gif").string()})
                  .status,
              0);
    ASSERT_EQ(Kaftool({"render", "-C", DemoFolder().string(), fire.string(), "--scale", "2", "--png",
                       (folder / "frames").string()})
                  .status,
              0);
    GifFrames gif = ReadGif(folder / "fire.gif");
    EXPECT_EQ(gif.width, 640);
    EXPECT_EQ(gif.height, 400);
    EXPECT_TRUE(gif.loops);
    // 4 ticks of 120 Hz are 3 1/3 hundredths: the rounding is carried, so the
    // eight frames last 27 hundredths, the nearest to 32 ticks.
    EXPECT_EQ(gif.delays, (std::vector<int>{3, 4, 3, 3, 4, 3, 3, 4, 3}));
    ASSERT_EQ(gif.pictures.size(), 9u);
    // The first frame has nothing beneath it and is drawn whole; the other eight leave unchanged
    // pixels transparent.
    EXPECT_EQ(gif.transparentFrames, 8);
    for (int i = 0; i < 8; i++) {
        char name[32];
        std::snprintf(name, sizeof name, "frames/FIRE%04d.png", i + 1);
        // These are palette indices, so the GIF must keep the numbering of the PNG and not just
        // look alike.
        EXPECT_EQ(gif.pictures[i], ReadPng(folder / name).pixels) << "frame " << i + 1;
    }

    // ImageMagick reads the same frames, delays and size.
    RunResult identify = Exec({"/usr/bin/identify", "-format", "%T %W %H\n", "fire.gif"});
    // A second, independent reader guards against a fault that giflib would share with the tool.
    // In the format, %T is the delay, and %W and %H are the size of the canvas.
    ASSERT_EQ(identify.status, 0) << identify.err;
    EXPECT_EQ(identify.out,
              "3 640 400\n4 640 400\n3 640 400\n3 640 400\n4 640 400\n3 640 400\n3 640 400\n4 640 400\n3 640 400\n");
}

TEST_F(RenderTest, TheSheetAndItsLayoutHoldTheChosenFrames)
{
    fs::path fire = DemoFolder() / "FIRE.KAF";
    RunResult run = Kaftool({"render", "-C", DemoFolder().string(), fire.string(), "--frames", "2-7", "--scale", "2",
                             "--sheet", (folder / "sheet.png").string(), "--json", (folder / "sheet.json").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    // Frame 4 is rendered alone, as the reference for its cell in the sheet.
    ASSERT_EQ(Kaftool({"render", "-C", DemoFolder().string(), fire.string(), "--frames", "4", "--scale", "2", "--png",
                       (folder / "one").string()})
                  .status,
              0);

    // Six frames in a grid of three columns and two rows.
    IndexedPng sheet = ReadPng(folder / "sheet.png");
    EXPECT_EQ(sheet.width, 3 * 640);
    EXPECT_EQ(sheet.height, 2 * 400);
    IndexedPng four = ReadPng(folder / "one" / "FIRE0004.png");
    // Frame 4 is the third of the chosen frames 2 to 7, so it sits in column 2 of row 0, and its
    // pixels start at x = 1280.
    for (int y = 0; y < 400; y++)
        for (int x = 0; x < 640; x++)
            ASSERT_EQ(sheet.at(2 * 640 + x, y), four.at(x, y)) << x << "," << y;

    nlohmann::json layout = nlohmann::json::parse(ReadFile(folder / "sheet.json"));
    ASSERT_EQ(layout["frames"].size(), 6u);
    int total = 0;
    for (int i = 0; i < 6; i++) {
        const nlohmann::json& f = layout["frames"][i];
        // The names keep the animation's own frame numbers, so the first entry is "FIRE 2".
        EXPECT_EQ(f["filename"], "FIRE " + std::to_string(i + 2));
        // Cells fill row by row: for i = 4 the column is 1 and the row is 1, which gives x 640 and
        // y 400.
        EXPECT_EQ(f["frame"], nlohmann::json({{"x", (i % 3) * 640}, {"y", (i / 3) * 400}, {"w", 640}, {"h", 400}}));
        total += f["duration"].get<int>();
    }
    // A frame of 4 ticks lasts 33.3 ms. Six durations of 33 would add up to 198, so the rounding
    // has to be carried from frame to frame to reach 200.
    EXPECT_EQ(total, 200);  // 24 ticks of 120 Hz
    EXPECT_EQ(layout["frames"][0]["duration"], 33);
    // The image is named without its folder, although the command gave a full path.
    EXPECT_EQ(layout["meta"]["image"], "sheet.png");
    EXPECT_EQ(layout["meta"]["size"], nlohmann::json({{"w", 1920}, {"h", 800}}));
    EXPECT_EQ(layout["meta"]["scale"], "2");
    // Each frame's trigger and sound, and the animation as one tag.
    EXPECT_EQ(layout["frames"][0]["trigger"], 2);
    EXPECT_EQ(layout["frames"][0]["sound"], nlohmann::json({{"id", 10}, {"range", 1}, {"priority", 128}, {"mute", 1}}));
    // Frame 3 has neither trigger nor sound, but the fields are still there and hold 0, so a
    // reader need not test for them.
    EXPECT_EQ(layout["frames"][1]["trigger"], 0);
    EXPECT_EQ(layout["frames"][1]["sound"]["id"], 0);
    EXPECT_EQ(layout["frames"][2]["trigger"], 3);
    EXPECT_EQ(layout["frames"][5]["sound"]["id"], 20);
    // The tag counts positions in the sheet, 0 to 5, and not the animation's frames 2 to 7.
    EXPECT_EQ(layout["meta"]["frameTags"],
              nlohmann::json::parse(R"([{"name": "FIRE", "from": 0, "to": 5, "direction": "forward"}])"));

    RunResult identify = Exec({"/usr/bin/identify", "-format", "%w %h", "sheet.png"});
    EXPECT_EQ(identify.out, "1920 800");
}

TEST_F(RenderTest, ThePreviewTextIsLeftOutOnlyWithLoopOnly)
{
    fs::path fire = DemoFolder() / "FIRE.KAF";
    // The same frame is rendered twice, into folders named after the mode, with --loop-only as the
    // one difference.
    for (const char* mode : {"text", "plain"}) {
        std::vector<std::string> args = {"render", "-C",    DemoFolder().string(),   fire.string(), "--frames",
                                         "5",      "--png", (folder / mode).string()};
        if (std::string(mode) == "plain")
            args.push_back("--loop-only");
        ASSERT_EQ(Kaftool(args).status, 0);
    }
    IndexedPng text = ReadPng(folder / "text" / "FIRE0005.png"), plain = ReadPng(folder / "plain" / "FIRE0005.png");
    // Without --scale or --hires a frame is 320 x 200, the bounds that the loop below relies on.
    ASSERT_EQ(text.width, 320);
    ASSERT_EQ(text.height, 200);
    // Differing pixels are sorted by place: the strip of x 256 to 319 and y 4 to 11, or anywhere
    // else. Some must differ in the strip, which shows that the text was drawn, and none outside
    // it, which shows that the option changes nothing more.
    int inCorner = 0, elsewhere = 0;
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++)
            if (text.at(x, y) != plain.at(x, y))
                (x >= 256 && y >= 4 && y < 12 ? inCorner : elsewhere)++;
    EXPECT_GT(inCorner, 0);
    EXPECT_EQ(elsewhere, 0);
}

TEST_F(RenderTest, WrongFramesAndAMissingBackgroundAreRefused)
{
    fs::path fire = DemoFolder() / "FIRE.KAF";
    RunResult frames = Kaftool({"render", "-C", DemoFolder().string(), fire.string(), "--frames", "3-10", "--gif",
                                (folder / "a.gif").string()});
    // A range that the animation cannot satisfy ends with 1, not with the 2 of a malformed command
    // line.
    EXPECT_EQ(frames.status, 1);
    EXPECT_EQ(frames.err, "kaftool: --frames 3-10 is not within the animation's frames 1 to 9\n");
    RunResult reversed =
        Kaftool({"render", "-C", DemoFolder().string(), fire.string(), "--frames", "7-2", "--gif", "a.gif"});
    EXPECT_EQ(reversed.status, 1);
    // The message also offers the range the right way round.
    EXPECT_EQ(reversed.err, "kaftool: --frames 7-2 is reversed: the first frame comes first (2-7)\n");

    // The background is deleted from a copy, as other tests need it in the shared folder. The
    // animation itself is still read from there.
    fs::path demo = CopyDemo();
    fs::remove(demo / "BACK02.PCX");
    RunResult background = Kaftool(
        {"render", "-C", demo.string(), fire.string(), "--background", "2", "--gif", (folder / "a.gif").string()});
    EXPECT_EQ(background.status, 1);
    EXPECT_EQ(background.err, "kaftool: BACK02.PCX: the background picture cannot be read\n");
    // None of the three refused runs may have left a GIF, not even an empty one.
    EXPECT_FALSE(fs::exists(folder / "a.gif"));
}

// Every zlib level gives the same pictures; a frame that cannot take its
// name fails the run, which says which frame, and leaves no partial file.
TEST_F(RenderTest, CompressionLevelsKeepThePicturesAndAFailedFrameFailsTheRun)
{
    fs::path fire = DemoFolder() / "FIRE.KAF";
    for (const char* level : {"0", "9"})
        ASSERT_EQ(Kaftool({"render", "-C", DemoFolder().string(), fire.string(), "--frames", "2-3", "--compression",
                           level, "--png", (folder / (std::string("level") + level)).string()})
                      .status,
                  0);
    // The levels change how the pixels are packed, so the decoded pixels must agree while the
    // files differ in size.
    for (const char* name : {"FIRE0002.png", "FIRE0003.png"})
        EXPECT_EQ(ReadPng(folder / "level0" / name).pixels, ReadPng(folder / "level9" / name).pixels) << name;
    // Level 0 stores the data without compressing it, which makes its file the larger one. This
    // shows that the option reaches zlib at all.
    EXPECT_GT(fs::file_size(folder / "level0" / "FIRE0002.png"), fs::file_size(folder / "level9" / "FIRE0002.png"));
    RunResult wrong = Kaftool({"render", "-C", DemoFolder().string(), fire.string(), "--compression", "10", "--png",
                               (folder / "x").string()});
    EXPECT_NE(wrong.status, 0);

    // A folder that already has the name of the third frame keeps a file from taking that name.
    fs::create_directories(folder / "set" / "FIRE0003.png");
    RunResult blocked =
        Kaftool({"render", "-C", DemoFolder().string(), fire.string(), "--png", (folder / "set").string()});
    EXPECT_EQ(blocked.status, 1);
    // Just the start is compared, because the reason after it is not fixed by this test.
    EXPECT_EQ(blocked.err.rfind("kaftool: " + (folder / "set" / "FIRE0003.png").string() + ": cannot be written: ", 0),
              0u)
        << blocked.err;
    // Frames finished before the failure stay in place, while frame 4 is missing because the run
    // ends at frame 3.
    EXPECT_TRUE(fs::exists(folder / "set" / "FIRE0002.png"));
    EXPECT_FALSE(fs::exists(folder / "set" / "FIRE0004.png"));
    for (const auto& entry : fs::directory_iterator(folder / "set"))
        EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
}

}  // namespace
