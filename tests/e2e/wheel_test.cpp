// The mouse wheel in the edit loop, checked by the saved file: it steps
// frames as 1 and 2 do, layers with Shift as PgUp and PgDn do, and zooms the
// current layer with Ctrl as Pad/ and Pad* do.
#include "e2e_fixture.h"

namespace e2e {
namespace {

using WheelRun = EditorRun;

TEST_F(WheelRun, StepsFramesLayersAndZoom)
{
    auto k = NewKaf(4);
    for (int f = 0; f < 4; f++)
        for (int l = 0; l < 3; l++)
            k->frames[f].layers[l] = Layer(kSquareTile, 0, 0);
    WriteKaf(folder / "ANIM.KAF", *k);
    // Down three frames and back one: frame 3; Shift and up twice: layer 3;
    // Ctrl up three steps and down one: two zoom steps in; with Shift and
    // Ctrl one step of 80 out.
    RunResult run = Start("wheel -3\nwait 2\nwheel 1\nwait 2\nhold LShift\nwheel 2\nwait 2\nrelease LShift\n"
                          "hold LCtrl\nwheel 3\nwait 2\nwheel -1\nwait 2\nhold LShift\nwheel -1\nwait 2\n"
                          "release LShift\nrelease LCtrl\nkey F2\nwait 2\nkey Esc\n",
                          {"ANIM"});
    ASSERT_EQ(run.status, 0) << run.err;
    KAF saved;
    ASSERT_TRUE(ReadKaf(folder / "ANIM.KAF", &saved));
    for (int f = 0; f < 4; f++)
        for (int l = 0; l < 3; l++)
            EXPECT_EQ(saved.frames[f].layers[l].zoom, f == 2 && l == 2 ? 65536 + 2 * 4096 - 80 : 65536)
                << f << "/" << l;
}

TEST_F(WheelRun, StopsWhereTheKeysStop)
{
    auto k = NewKaf(2);
    k->frames[0].layers[0] = Layer(kSquareTile, 0, 0);
    k->frames[1].layers[7] = Layer(kSquareTile, 0, 0, 8192);
    WriteKaf(folder / "ANIM.KAF", *k);
    // Up past the first frame, down past the last, past the top layer, and
    // the zoom never below its step.
    RunResult run = Start("wheel 5\nwait 2\nwheel -9\nwait 2\nwheel 1\nwait 2\nhold LShift\nwheel 20\nwait 2\n"
                          "release LShift\nhold LCtrl\nwheel -5\nwait 2\nrelease LCtrl\nkey F2\nwait 2\nkey Esc\n",
                          {"ANIM"});
    ASSERT_EQ(run.status, 0) << run.err;
    KAF saved;
    ASSERT_TRUE(ReadKaf(folder / "ANIM.KAF", &saved));
    EXPECT_EQ(saved.frames[1].layers[7].zoom, 4096);
    EXPECT_EQ(saved.frames[0].layers[0].zoom, 65536);
}

TEST_F(WheelRun, AZoomIsUndoneLikeThePadKeys)
{
    auto k = NewKaf(1);
    k->frames[0].layers[0] = Layer(kSquareTile, 0, 0);
    WriteKaf(folder / "ANIM.KAF", *k);
    // Two turns of the wheel with Ctrl, each one step; the last undone.
    RunResult run = Start("hold LCtrl\nwheel 2\nwait 2\nwheel 3\nwait 2\nrelease LCtrl\nkey LCtrl+Z\nkey F2\nwait 2\n"
                          "key Esc\n",
                          {"ANIM"});
    ASSERT_EQ(run.status, 0) << run.err;
    KAF saved;
    ASSERT_TRUE(ReadKaf(folder / "ANIM.KAF", &saved));
    EXPECT_EQ(saved.frames[0].layers[0].zoom, 65536 + 2 * 4096);
}

}  // namespace
}  // namespace e2e
