// What a pass draws, checked on snapshots: the start screen, the status lines
// with their colours and places, the highlight box, the origin view, the
// message line, and a layer held at the edge of the view. Palette entries
// 0..31 are the standard colours, so gStdColor[k] is k here.
#include "e2e_fixture.h"

namespace e2e {
namespace {

using ScreenRun = EditorRun;

constexpr uint8_t kGrey = 7, kDarkGrey = 8, kLightBlue = 9, kLightCyan = 11, kLightRed = 12;
constexpr uint8_t kYellow = 14, kWhite = 15;

// Frames with layer 0 a 64 x 64 square at the origin and layer 1 a bar at
// (40, -30) at half size; frame 2 has a trigger and a sound.
std::unique_ptr<KAF> Animation(int nFrames)
{
    auto k = NewKaf(nFrames);
    for (int f = 0; f < nFrames; f++) {
        k->frames[f].layers[0] = Layer(kSquareTile, 0, 0);
        k->frames[f].layers[1] = Layer(kBarTile, 40, -30, 32768);
    }
    FRAMEINFO& f2 = k->frames[2];
    f2.triggerId = 7;
    f2.sound = {12, 9, 1, 3, 0};
    return k;
}

TEST_F(ScreenRun, StartScreenShowsOnlyTheInsertTextAndTheOrigin)
{
    RunResult run = Start("wait 3\nsnap start.png\nkey Esc\n");
    ASSERT_EQ(run.status, 0) << run.err;
    IndexedPng png = Snap("start.png");
    EXPECT_GT(CountColour(png, 10, 10, 260, 18, kLightRed), 100);
    // Nothing else on the status rows, no separator line.
    EXPECT_EQ(CountColour(png, 0, 0, 640, 50, kLightRed), CountColour(png, 10, 10, 260, 18, kLightRed));
    EXPECT_EQ(CountColour(png, 0, 35, 640, 36, kDarkGrey), 0);
    // The origin cross at (160, 100) in dark grey, its centre left free.
    EXPECT_EQ(CountColour(png, 308, 200, 319, 201, kDarkGrey), 11);
    EXPECT_EQ(CountColour(png, 321, 200, 333, 201, kDarkGrey), 11);
    EXPECT_EQ(CountColour(png, 320, 190, 321, 199, kDarkGrey), 9);
    EXPECT_EQ(png.at(320, 200), 0);
}

TEST_F(ScreenRun, StatusLinesOfAFrame)
{
    WriteKaf(folder / "ANIM.KAF", *Animation(10));
    RunResult run = Start("wait 3\nkey 2\nkey 2\nkey PgUp\nwait 2\nsnap frame.png\nkey Esc\n", {"ANIM"});
    ASSERT_EQ(run.status, 0) << run.err;
    IndexedPng png = Snap("frame.png");
    // "LAYER 2/8: " in yellow, then the values in white from x = 11 * 7 + 20.
    auto label = ColumnsOf(png, 10, 18, kYellow);
    EXPECT_GE(label.first, 10);
    EXPECT_LT(label.second, 10 + 11 * 7);
    auto values = ColumnsOf(png, 10, 18, kWhite);
    EXPECT_GE(values.first, 97);
    EXPECT_LT(values.first, 97 + 7);
    // "FRAME 3/11" in light blue and "TICKS:  5" in light cyan end at 630.
    auto frame = ColumnsOf(png, 10, 18, kLightBlue);
    EXPECT_GE(frame.first, 630 - 70);
    EXPECT_GE(frame.second, 620);
    EXPECT_LT(frame.second, 630);
    auto ticks = ColumnsOf(png, 22, 30, kLightCyan);
    EXPECT_GE(ticks.first, 630 - 63);
    EXPECT_LT(ticks.second, 630);
    // The second line in its colours for a frame with trigger, sound,
    // priority and mute.
    EXPECT_GT(CountColour(png, 10, 22, 110, 30, 142), 20);
    EXPECT_GT(CountColour(png, 100, 22, 260, 30, 94), 20);
    EXPECT_GT(CountColour(png, 200, 22, 330, 30, 191), 20);
    EXPECT_GT(CountColour(png, 260, 22, 420, 30, 255), 20);
    // The time "00:010" in grey ending at 632 on row 40, the line at y 35.
    auto time = ColumnsOf(png, 40, 48, kGrey);
    EXPECT_GE(time.first, 632 - 42);
    EXPECT_LT(time.second, 632);
    EXPECT_EQ(CountColour(png, 0, 35, 640, 36, kDarkGrey), 621);
    // The box around the bar (half of 40 x 10 at (40, -30)).
    EXPECT_EQ(png.at(379, 140), kDarkGrey);
    EXPECT_EQ(png.at(420, 140), kDarkGrey);
    EXPECT_EQ(png.at(400, 135), kDarkGrey);
    EXPECT_EQ(png.at(400, 146), kDarkGrey);
    EXPECT_EQ(png.at(400, 140), kBarColour);
}

TEST_F(ScreenRun, HoldingOShowsTheOriginViewAndKeepsTheMessage)
{
    WriteKaf(folder / "ANIM.KAF", *Animation(3));
    RunResult run = Start("wait 3\nhold O\nwait 2\nsnap origin.png\nrelease O\nkey Esc\n", {"ANIM"});
    ASSERT_EQ(run.status, 0) << run.err;
    IndexedPng png = Snap("origin.png");
    EXPECT_GT(CountColour(png, 10, 10, 200, 18, kLightCyan), 100);
    EXPECT_EQ(CountColour(png, 0, 0, 640, 34, kYellow) + CountColour(png, 0, 0, 640, 34, kLightBlue), 0);
    EXPECT_EQ(CountColour(png, 0, 35, 640, 36, kDarkGrey), 0);
    EXPECT_EQ(CountColour(png, 308, 200, 319, 201, kWhite), 11);
    EXPECT_GT(CountColour(png, 10, 40, 300, 48, 46), 50);  // "File ANIM.KAF has been loaded"
    EXPECT_GT(CountColour(png, 256, 136, 384, 264, kSquareColour), 1000);
}

TEST_F(ScreenRun, EmptyFramesAndLayersAreNamed)
{
    auto k = Animation(2);
    k->frames[1] = FRAMEINFO{};
    WriteKaf(folder / "ANIM.KAF", *k);
    RunResult run =
        Start("wait 2\nkey PgUp\nkey PgUp\nwait 2\nsnap layer.png\nkey 2\nwait 2\nsnap frame.png\nkey Esc\n", {"ANIM"});
    ASSERT_EQ(run.status, 0) << run.err;
    // "THE LAYER 3 IS EMPTY" in light red, "THIS FRAME HAVE NO ANY LAYERS USED" in 143.
    IndexedPng layer = Snap("layer.png");
    auto empty = ColumnsOf(layer, 10, 18, kLightRed);
    EXPECT_EQ(empty.first, 10);
    EXPECT_LT(empty.second, 10 + 20 * 7);
    IndexedPng frame = Snap("frame.png");
    auto none = ColumnsOf(frame, 10, 18, 143);
    EXPECT_EQ(none.first, 10);
    EXPECT_GT(none.second, 10 + 30 * 7);
    EXPECT_GT(CountColour(frame, 560, 10, 630, 18, kLightBlue), 20);  // the frame text stays
}

TEST_F(ScreenRun, EscAfterF10ClearsTheMessageAndKeepsRunning)
{
    WriteKaf(folder / "ANIM.KAF", *Animation(3));
    // FXDevice is -1: F10 reports "Sound disabled (FXDevice = -1)!".
    RunResult run = Start("wait 200\nkey F10\nwait 2\nsnap f10.png\nkey Esc\nwait 2\nsnap esc.png\n"
                          "key =\nkey Esc\nwait 2\nsnap question.png\nkey N\nwait 10\n",
                          {"ANIM"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_GT(CountColour(Snap("f10.png"), 10, 40, 300, 48, 46), 50);
    EXPECT_EQ(CountColour(Snap("esc.png"), 0, 38, 400, 50, 46), 0);
    // The "Save Changes?" window, centred, with its blue title bar.
    EXPECT_GT(CountColour(Snap("question.png"), 222, 180, 418, 190, 1), 1000);
}

TEST_F(ScreenRun, LayersHeldAtTheEdgesShowOneColumn)
{
    auto k = NewKaf(2);
    k->frames[0].layers[0] = Layer(kSquareTile, -500, 0);
    k->frames[1].layers[0] = Layer(kSquareTile, 500, 0);
    WriteKaf(folder / "ANIM.KAF", *k);
    RunResult run = Start("wait 2\nsnap left.png\nkey 2\nwait 2\nsnap right.png\nkey Esc\nkey N\nwait 10\n", {"ANIM"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ColumnsOf(Snap("left.png"), 150, 250, kSquareColour), std::make_pair(0, 1));
    EXPECT_EQ(ColumnsOf(Snap("right.png"), 150, 250, kSquareColour), std::make_pair(638, 639));
}

}  // namespace
}  // namespace e2e
