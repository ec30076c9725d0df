// F1 in each loop: the key help drawn over the screen in the GUI's colours,
// its pages turned by PgDn and PgUp, closed by Esc or F1 with the loop going
// on where it was.
#include "e2e_fixture.h"

namespace e2e {
namespace {

using KeyHelpRun = EditorRun;

constexpr uint8_t kPanelFace = 20, kTitleFace = 1;

// Whether the help's panel covers the screen (its face in the middle, its
// title bar at the top).
bool HelpShown(const IndexedPng& png)
{
    return CountColour(png, 300, 360, 340, 370, kPanelFace) == 40 * 10 &&
           CountColour(png, 300, 14, 340, 24, kTitleFace) > 200;
}

TEST_F(KeyHelpRun, TheEditLoopsHelpHasPagesAndClosesWithEscOrF1)
{
    auto k = NewKaf(2);
    k->frames[0].layers[0] = Layer(kSquareTile, 0, 0);
    WriteKaf(folder / "ANIM.KAF", *k);
    RunResult run = Start("wait 2\nkey F1\nwait 2\nsnap page1.png\nkey PgDn\nwait 2\nsnap page2.png\n"
                          "key PgUp\nwait 2\nsnap back.png\nkey Esc\nwait 2\nsnap closed.png\n"
                          "key F1\nwait 2\nkey F1\nwait 2\nkey 2\nwait 2\nsnap after.png\nkey Esc\n",
                          {"ANIM"});
    ASSERT_EQ(run.status, 0) << run.err;
    IndexedPng page1 = Snap("page1.png"), page2 = Snap("page2.png"), back = Snap("back.png");
    EXPECT_TRUE(HelpShown(page1));
    EXPECT_TRUE(HelpShown(page2));
    EXPECT_NE(page1.pixels, page2.pixels);
    EXPECT_EQ(page1.pixels, back.pixels);
    // Closed, the frame shows again; F1 opened and closed the help again and
    // the loop took the next key (frame 2 has no layers).
    IndexedPng closed = Snap("closed.png");
    EXPECT_FALSE(HelpShown(closed));
    EXPECT_GT(CountColour(closed, 280, 160, 360, 240, kSquareColour), 1000);
    EXPECT_EQ(CountColour(Snap("after.png"), 0, 0, 640, 400, kSquareColour), 0);
}

TEST_F(KeyHelpRun, ThePickerAndThePreviewShowTheirOwn)
{
    auto k = NewKaf(2);
    k->frames[0].layers[0] = Layer(kSquareTile, 0, 0);
    k->frames[1].layers[0] = Layer(kBarTile, 0, 0);
    WriteKaf(folder / "ANIM.KAF", *k);
    RunResult run = Start("wait 2\nkey V\nwait 2\nkey F1\nwait 2\nsnap picker.png\nkey Esc\nwait 2\n"
                          "snap grid.png\nkey Esc\nwait 2\n"
                          "key Enter\nwait 2\nkey F1\nwait 2\nsnap preview.png\nkey F1\nwait 4\nsnap playing.png\n"
                          "key Esc\nwait 2\nkey Esc\nkey N\nwait 10\n",
                          {"ANIM"});
    ASSERT_EQ(run.status, 0) << run.err;
    IndexedPng picker = Snap("picker.png"), preview = Snap("preview.png");
    EXPECT_TRUE(HelpShown(picker));
    EXPECT_TRUE(HelpShown(preview));
    // Each shows the keys of its own loop: the two pages differ.
    EXPECT_NE(CountColour(picker, 20, 30, 620, 370, 0), CountColour(preview, 20, 30, 620, 370, 0));
    // After the help the picker and the preview go on.
    IndexedPng grid = Snap("grid.png");
    EXPECT_FALSE(HelpShown(grid));
    EXPECT_GT(CountColour(grid, 0, 0, 160, 80, kSquareColour), 1000);
    IndexedPng playing = Snap("playing.png");
    EXPECT_FALSE(HelpShown(playing));
    EXPECT_GT(CountColour(playing, 0, 0, 640, 400, kSquareColour) + CountColour(playing, 0, 0, 640, 400, kBarColour),
              300);
}

}  // namespace
}  // namespace e2e
