// The timeline strip on snapshots (Tab): a cell per frame with the current
// one highlighted, marks where a frame has a trigger or a sound, the place of
// the next frame empty; the cells follow the current frame through a long
// animation. A left click on a cell, with the pointer where the script puts
// it, goes to that frame; a drag elsewhere moves the layer with the pointer.
#include "e2e_fixture.h"

namespace e2e {
namespace {

using TimelineRun = EditorRun;

constexpr int kStripTop = 376, kCell = 40;
constexpr uint8_t kCurrentFace = 1, kCellFace = 20, kStripFace = 24;
constexpr uint8_t kTriggerMark = 142, kSoundMark = 94;

int InCell(const IndexedPng& png, int cell, uint8_t colour)
{
    return CountColour(png, cell * kCell, kStripTop, cell * kCell + kCell, 400, colour);
}

std::unique_ptr<KAF> Frames(int n)
{
    auto k = NewKaf(n);
    for (int f = 0; f < n; f++)
        k->frames[f].layers[0] = Layer(kSquareTile, 0, -40);
    return k;
}

TEST_F(TimelineRun, CellsMarksAndTheCurrentFrame)
{
    auto k = Frames(5);
    k->frames[1].triggerId = 4;
    k->frames[2].sound.id = 12;
    k->frames[3].triggerId = 1;
    k->frames[3].sound.id = 30;
    WriteKaf(folder / "ANIM.KAF", *k);
    RunResult run = Start("wait 2\nsnap off.png\nkey Tab\nwait 2\nsnap first.png\nkey End\nwait 2\nsnap place.png\n"
                          "key Tab\nwait 2\nsnap closed.png\nkey Esc\n",
                          {"ANIM"});
    ASSERT_EQ(run.status, 0) << run.err;
    IndexedPng off = Snap("off.png"), first = Snap("first.png"), place = Snap("place.png");
    EXPECT_EQ(CountColour(off, 0, kStripTop, 640, 400, kStripFace), 0);
    EXPECT_EQ(CountColour(Snap("closed.png"), 0, kStripTop, 640, 400, kStripFace), 0);

    // Five frames and the place of a sixth; the first is current.
    EXPECT_GT(InCell(first, 0, kCurrentFace), 600);
    for (int cell = 1; cell < 5; cell++) {
        EXPECT_EQ(InCell(first, cell, kCurrentFace), 0) << cell;
        EXPECT_GT(InCell(first, cell, kCellFace), 500) << cell;
    }
    EXPECT_LT(InCell(first, 5, kCellFace), 2 * (kCell + 22));  // an outline only
    EXPECT_GT(CountColour(first, 6 * kCell, kStripTop + 2, 640, 400, kStripFace), 400);
    // Marks in the cells of frames 2 to 4 only.
    const int triggers[] = {0, 1, 0, 1, 0, 0}, sounds[] = {0, 0, 1, 1, 0, 0};
    for (int cell = 0; cell < 6; cell++) {
        EXPECT_EQ(InCell(first, cell, kTriggerMark) > 0, triggers[cell] == 1) << cell;
        EXPECT_EQ(InCell(first, cell, kSoundMark) > 0, sounds[cell] == 1) << cell;
    }
    // On the place of the next frame its outline is the highlighted one.
    EXPECT_EQ(InCell(place, 0, kCurrentFace), 0);
    EXPECT_GT(InCell(place, 5, 15), 2 * kCell);
    EXPECT_EQ(InCell(place, 5, kCellFace), 0);
}

TEST_F(TimelineRun, TheCellsFollowTheCurrentFrame)
{
    WriteKaf(folder / "ANIM.KAF", *Frames(40));
    std::string script = "key Tab\n";
    for (int i = 0; i < 30; i++)
        script += "key 2\n";
    RunResult run = Start(script + "wait 2\nsnap middle.png\nkey End\nwait 2\nsnap end.png\nkey Esc\n", {"ANIM"});
    ASSERT_EQ(run.status, 0) << run.err;
    // Sixteen cells: frame 31 in the middle (cell 8), the place of the next
    // frame in the last cell.
    EXPECT_GT(InCell(Snap("middle.png"), 8, kCurrentFace), 600);
    IndexedPng end = Snap("end.png");
    EXPECT_GT(InCell(end, 15, 15), 2 * kCell);
    EXPECT_GT(InCell(end, 14, kCellFace), 500);
}

TEST_F(TimelineRun, AClickGoesToTheFrameAndADragElsewhereMovesTheLayer)
{
    WriteKaf(folder / "ANIM.KAF", *Frames(5));
    // A click on the fourth cell, then F gives that frame a trigger; a press
    // on the strip that moves on is no drag; a drag in the view moves the
    // layer by half the pointer's pixels.
    RunResult run = Start("key Tab\nwait 2\npointer 130 390\nbutton left down\nwait 2\nbutton left up\nwait 2\n"
                          "key F\ntype \"9\"\nkey Enter\nwait 2\n"
                          "pointer 10 390\nbutton left down\nwait 2\npointer 200 100\nwait 2\nbutton left up\n"
                          "wait 2\npointer 300 200\nbutton left down\nwait 2\npointer 340 220\nwait 2\n"
                          "button left up\nwait 2\nkey F2\nwait 2\nkey Esc\n",
                          {"ANIM"});
    ASSERT_EQ(run.status, 0) << run.err;
    KAF saved;
    ASSERT_TRUE(ReadKaf(folder / "ANIM.KAF", &saved));
    for (int f = 0; f < 5; f++) {
        EXPECT_EQ(saved.frames[f].triggerId, f == 3 ? 9 : 0) << f;
        EXPECT_EQ(saved.frames[f].layers[0].x, f == 0 ? 20 : 0) << f;
        EXPECT_EQ(saved.frames[f].layers[0].y, f == 0 ? -30 : -40) << f;
    }
}

}  // namespace
}  // namespace e2e
