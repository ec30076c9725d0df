// The layer panel (L) on snapshots and saved files: its place where it
// covers least of the frame, the current layer's row highlighted, a click on
// a row choosing the layer, and the H and S boxes hiding a layer or showing
// one alone in the view, which the saved file never learns of.
#include "e2e_fixture.h"

namespace e2e {
namespace {

using LayerPanelRun = EditorRun;

constexpr uint8_t kHighlight = 1, kPanelFace = 20, kHiddenMark = 13;
// The panel: 392 x 117 pixels at (4, 54) on the left or (244, 54) on the
// right; the row of layer n (1 to 8) starts at row 54 + 4 + 13 + (8 - n) * 11.
constexpr int kPanelWidth = 392, kLeftPanel = 4, kRightPanel = 244;
int RowTop(int layer)
{
    return 54 + 4 + 13 + (8 - layer) * 11;
}

// A square as layer 1 and a bar as layer 2, both on the right of the origin
// at the height of the panel, so the panel leaves its first place on the
// right for the left.
std::unique_ptr<KAF> Animation()
{
    auto k = NewKaf(2);
    for (int f = 0; f < 2; f++) {
        k->frames[f].layers[0] = Layer(kSquareTile, 90, -10);
        k->frames[f].layers[1] = Layer(kBarTile, 90, 40);
    }
    return k;
}

TEST_F(LayerPanelRun, TheRowOfTheCurrentLayerIsHighlightedOnTheFreeSide)
{
    WriteKaf(folder / "ANIM.KAF", *Animation());
    RunResult run = Start("key L\nwait 2\nsnap layer1.png\nkey PgUp\nwait 2\nsnap layer2.png\nkey L\nwait 2\n"
                          "snap closed.png\nkey Esc\n",
                          {"ANIM"});
    ASSERT_EQ(run.status, 0) << run.err;
    IndexedPng layer1 = Snap("layer1.png"), layer2 = Snap("layer2.png");
    EXPECT_GT(CountColour(layer1, kLeftPanel, 54, kLeftPanel + kPanelWidth, 171, kPanelFace), 10000);
    EXPECT_EQ(CountColour(layer1, kRightPanel + 200, 54, 640, 171, kPanelFace), 0);
    EXPECT_GT(CountColour(layer1, kLeftPanel, RowTop(1), kLeftPanel + 200, RowTop(1) + 11, kHighlight), 1500);
    EXPECT_EQ(CountColour(layer1, kLeftPanel, RowTop(2), kLeftPanel + 200, RowTop(2) + 11, kHighlight), 0);
    EXPECT_GT(CountColour(layer2, kLeftPanel, RowTop(2), kLeftPanel + 200, RowTop(2) + 11, kHighlight), 1500);
    EXPECT_EQ(CountColour(Snap("closed.png"), 0, 0, 640, 400, kPanelFace), 0);
}

TEST_F(LayerPanelRun, AClickOnARowChoosesTheLayer)
{
    WriteKaf(folder / "ANIM.KAF", *Animation());
    // Layer 2's row chosen, then X flips it.
    RunResult run = Start("key L\nwait 2\npointer 100 " + std::to_string(RowTop(2) + 5) +
                              "\nbutton left down\nwait 2\nbutton left up\nwait 2\nkey X\nwait 2\nkey F2\nwait 2\n"
                              "key Esc\n",
                          {"ANIM"});
    ASSERT_EQ(run.status, 0) << run.err;
    KAF saved;
    ASSERT_TRUE(ReadKaf(folder / "ANIM.KAF", &saved));
    EXPECT_EQ(saved.frames[0].layers[0].flags, 0);
    EXPECT_EQ(saved.frames[0].layers[1].flags, kLayerFlipX);
}

TEST_F(LayerPanelRun, HideAndSoloChangeTheViewOnlyAndAreNeverSaved)
{
    auto k = Animation();
    WriteKaf(folder / "ANIM.KAF", *k);
    const std::string original = ReadFile(folder / "ANIM.KAF");
    // The H box of layer 1, then the S box of layer 2, then S again; then
    // H on the keyboard for layer 1 shows it again. Saving writes the layers
    // as they are.
    const int hideX = kLeftPanel + kPanelWidth - 4 - 20 - 4 + 5, soloX = kLeftPanel + kPanelWidth - 4 - 10 + 5;
    auto click = [](int x, int y) {
        return "pointer " + std::to_string(x) + " " + std::to_string(y) +
               "\nbutton left down\nwait 2\nbutton left up\nwait 2\n";
    };
    RunResult run = Start("key L\nwait 2\n" + click(hideX, RowTop(1) + 5) + "snap hidden.png\n" +
                              click(soloX, RowTop(2) + 5) + "snap solo.png\n" + click(soloX, RowTop(2) + 5) +
                              "snap all.png\nkey H\nwait 2\nsnap shown.png\nkey LCtrl+F2\nkey Enter\nwait 2\n"
                              "key Esc\n",
                          {"ANIM"});
    ASSERT_EQ(run.status, 0) << run.err;
    IndexedPng hidden = Snap("hidden.png"), solo = Snap("solo.png"), all = Snap("all.png"), shown = Snap("shown.png");
    EXPECT_EQ(CountColour(hidden, 0, 0, 640, 400, kSquareColour), 0);
    EXPECT_GT(CountColour(hidden, 0, 0, 640, 400, kBarColour), 300);
    EXPECT_GT(CountColour(hidden, 392, 22, 560, 31, kHiddenMark), 20);
    EXPECT_EQ(CountColour(solo, 0, 0, 640, 400, kSquareColour), 0);
    EXPECT_GT(CountColour(solo, 0, 0, 640, 400, kBarColour), 300);
    // Solo off: layer 1 is still hidden; H shows it again.
    EXPECT_EQ(CountColour(all, 0, 0, 640, 400, kSquareColour), 0);
    EXPECT_GT(CountColour(shown, 0, 0, 640, 400, kSquareColour), 100 * 100);
    EXPECT_EQ(CountColour(shown, 392, 22, 560, 31, kHiddenMark), 0);
    // Saved under its name (Ctrl+F2, Enter keeps the name): the same bytes.
    EXPECT_EQ(ReadFile(folder / "ANIM.KAF"), original);
}

TEST_F(LayerPanelRun, SoloHidesTheOthers)
{
    WriteKaf(folder / "ANIM.KAF", *Animation());
    RunResult run = Start("key PgUp\nkey LShift+H\nwait 2\nsnap solo.png\nkey LShift+H\nwait 2\nsnap all.png\n"
                          "key Esc\n",
                          {"ANIM"});
    ASSERT_EQ(run.status, 0) << run.err;
    IndexedPng solo = Snap("solo.png"), all = Snap("all.png");
    EXPECT_EQ(CountColour(solo, 0, 0, 640, 400, kSquareColour), 0);
    EXPECT_GT(CountColour(solo, 0, 0, 640, 400, kBarColour), 300);
    EXPECT_GT(CountColour(all, 0, 0, 640, 400, kSquareColour), 100 * 100);
}

}  // namespace
}  // namespace e2e
