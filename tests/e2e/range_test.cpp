// Ranges of frames through the whole program: the boxes and V over a
// range, Ctrl+W's box for W, F3 clearing the range, and a range marked
// with the mouse on the timeline (a drag over its cells, Shift+click) and
// then edited, undone and redone; each checked by the file F2 saves, and
// the status mark and the timeline's shading on snapshots.
#include "e2e_fixture.h"

namespace e2e {
namespace {

class RangeRun : public EditorRun {
protected:
    // Runs the script on k as ANIM.KAF; what F2 saved.
    KAF RunAndRead(const KAF& k, const std::string& script)
    {
        WriteKaf(folder / "ANIM.KAF", k);
        RunResult run = Start(script, {"ANIM"});
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        KAF saved{};
        EXPECT_TRUE(ReadKaf(folder / "ANIM.KAF", &saved));
        return saved;
    }
};

constexpr int kStripTop = 376, kCell = 40;
constexpr uint8_t kRangeFace = 3, kCellFace = 20, kLightCyan = 11;

// Replaces a number box's text and confirms it.
std::string Box(const std::string& text)
{
    std::string s;
    for (int i = 0; i < 12; i++)
        s += "key Backspace\n";
    return s + "type \"" + text + "\"\nkey Enter\n";
}

// n frames, layer 0 of the square tile at x = frame number; frame 3's empty.
std::unique_ptr<KAF> Frames(int n)
{
    auto k = NewKaf(n);
    for (int f = 0; f < n; f++)
        k->frames[f].layers[0] = Layer(kSquareTile, f, 0);
    k->frames[2].layers[0] = TILE_FRAME{};
    return k;
}

TEST_F(RangeRun, TheBoxesSetTheTypedValueOnEveryFrameOfTheRange)
{
    // Frames 2 to 4 (the third empty); a cancelled box changes nothing.
    const KAF s = RunAndRead(*Frames(5), "key 2\nkey K\nkey 2\nkey 2\nkey LAlt+Right\n" + Box("25") + "key LAlt+Up\n" +
                                             Box("-40") + "key LAlt+Pad-\n" + Box("200") + "key LAlt+P\n" + Box("7") +
                                             "key LAlt+Left\nkey 9\nkey Esc\nkey F2\nkey Esc\n");
    for (int f = 0; f < 5; f++) {
        SCOPED_TRACE(f);
        const TILE_FRAME& l = s.frames[f].layers[0];
        const bool edited = f == 1 || f == 3;
        EXPECT_EQ(l.x, edited ? 25 : f == 2 ? 0 : f);
        EXPECT_EQ(l.y, edited ? -40 : 0);
        EXPECT_EQ(l.shade, edited ? 127 : 0);
        EXPECT_EQ(l.pal, edited ? 7 : 0);
    }
    EXPECT_EQ(s.frames[2].layers[0].id, 0);
}

TEST_F(RangeRun, VChoosesTheTileInEveryFrameOfTheRange)
{
    auto k = NewKaf(4);
    k->frames[0].layers[1] = Layer(kBarTile, 12, -30, 40000);
    k->frames[2].layers[1] = Layer(kSquareTile, 3, 4);
    // Layer 2 of frames 1 to 4: the picker opens on the bar and Enter takes it.
    const KAF s = RunAndRead(*k, "key PgUp\nkey K\nkey End\nkey V\nwait 2\nkey Enter\nkey F2\nkey Esc\n");
    for (int f = 0; f < 4; f++) {
        SCOPED_TRACE(f);
        const TILE_FRAME& l = s.frames[f].layers[1];
        EXPECT_EQ(l.id, kBarTile);
        // The empty ones take the frame before's place and zoom, as V does.
        EXPECT_EQ(l.x, f == 2 || f == 3 ? 3 : 12);
        EXPECT_EQ(l.zoom, f == 2 || f == 3 ? 65536 : 40000);
    }
}

TEST_F(RangeRun, CtrlWChoosesTheEasingThatWUses)
{
    auto k = NewKaf(5);
    k->frames[0].layers[0] = Layer(kSquareTile, 0, 0);
    k->frames[4].layers[0] = Layer(kSquareTile, 40, 0);
    k->frames[4].layers[0].angle = 0;
    // Ease in with one extra turn; the boxes refuse an easing of 9.
    const KAF s = RunAndRead(*k, "key LCtrl+W\n" + Box("9") + "key LCtrl+W\n" + Box("1") + Box("1") +
                                     "key K\nkey End\nkey W\nkey F2\nkey Esc\n");
    const int xs[] = {3, 10, 23}, angles[] = {128, 512, 1152};  // t^2 of 40 and of 2048
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(s.frames[i + 1].layers[0].x, xs[i]) << i;
        EXPECT_EQ(s.frames[i + 1].layers[0].angle, angles[i]) << i;
    }
}

TEST_F(RangeRun, F3ClearsTheRange)
{
    // The load box cancelled (which keeps the animation and the frame
    // shown): Right on frame 4 then moves its layer alone.
    const KAF s = RunAndRead(*Frames(5), "key K\nkey 2\nkey 2\nkey F3\nwait 2\nkey Esc\nkey 2\n"
                                         "key Right\nkey F2\nkey Esc\n");
    for (int f = 0; f < 5; f++)
        EXPECT_EQ(s.frames[f].layers[0].x, f == 3 ? 4 : f == 2 ? 0 : f) << f;
}

TEST_F(RangeRun, ADragOverTheTimelineMarksARangeThatTheMouseThenMoves)
{
    // Press on the second cell, move to the fifth: frames 2 to 5. Then a drag
    // in the view moves every layer of the range by (20, 10), as one step:
    // undone, redone, saved.
    auto k = Frames(6);
    WriteKaf(folder / "ANIM.KAF", *k);
    RunResult run = Start("key Tab\nwait 2\npointer 50 390\nbutton left down\nwait 2\npointer 90 390\nwait 2\n"
                          "pointer 170 390\nwait 2\nbutton left up\nwait 2\nsnap range.png\n"
                          "pointer 300 200\nbutton left down\nwait 2\npointer 340 220\nwait 2\nbutton left up\n"
                          "wait 2\nkey LCtrl+Z\nwait 2\nsnap undone.png\nkey LShift+LCtrl+Z\nwait 2\n"
                          "key F2\nwait 2\nkey Esc\n",
                          {"ANIM"});
    ASSERT_EQ(run.status, 0) << run.err;
    KAF saved;
    ASSERT_TRUE(ReadKaf(folder / "ANIM.KAF", &saved));
    for (int f = 0; f < 6; f++) {
        SCOPED_TRACE(f);
        const bool moved = f >= 1 && f <= 4 && f != 2;
        EXPECT_EQ(saved.frames[f].layers[0].x, f == 2 ? 0 : f + (moved ? 20 : 0));
        EXPECT_EQ(saved.frames[f].layers[0].y, moved ? 10 : 0);
    }
    // The range's cells are shaded (the current fifth is highlighted), the
    // others are not; the status line shows RANGE 2-5.
    const IndexedPng range = Snap("range.png");
    for (int cell = 0; cell < 6; cell++)
        EXPECT_EQ(CountColour(range, cell * kCell, kStripTop, cell * kCell + kCell, 400, kRangeFace) > 500,
                  cell >= 1 && cell <= 3)
            << cell;
    EXPECT_GT(CountColour(range, 0, kStripTop, kCell, 400, kCellFace), 500);
    EXPECT_GT(CountColour(range, 392, 22, 567, 32, kLightCyan), 20);
    EXPECT_GT(CountColour(Snap("undone.png"), 392, 22, 567, 32, kLightCyan), 20);  // undo keeps the range
}

TEST_F(RangeRun, ShiftClickOnTheTimelineMarksARangeFromTheCurrentFrame)
{
    // From frame 2, Shift+click on the fourth cell: Del clears frames 2 to 4.
    const KAF s =
        RunAndRead(*Frames(5), "key Tab\nkey 2\nwait 2\npointer 130 390\nhold LShift\nwait 2\nbutton left down\n"
                               "wait 2\nbutton left up\nrelease LShift\nwait 2\nkey Del\nkey F2\nwait 2\nkey Esc\n");
    for (int f = 0; f < 5; f++)
        EXPECT_EQ(s.frames[f].layers[0].id, f >= 1 && f <= 3 ? 0 : kSquareTile) << f;
}

}  // namespace
}  // namespace e2e
