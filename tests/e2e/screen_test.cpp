// What a pass draws: status lines, the origin view, the highlight box, the
// message line, and where layers are held.
#include "e2e_fixture.h"

namespace e2e {
namespace {

using ScreenRun = EditorRun;

TEST_F(ScreenRun, Look)
{
    auto k = NewKaf(10);
    for (int f = 0; f < 10; f++) {
        k->frames[f].layers[0] = Layer(kSquareTile, 0, 0);
        k->frames[f].layers[1] = Layer(kBarTile, 40, -30, 32768);
    }
    k->frames[2].triggerId = 7;
    k->frames[2].sound.id = 12;
    k->frames[2].sound.range = 3;
    k->frames[2].sound.priority = 9;
    k->frames[2].sound.mute = 1;
    WriteKaf(folder / "ANIM.KAF", *k);
    RunResult run = Start("wait 3\nkey 2\nkey 2\nkey PgUp\nwait 2\nsnap frame.png\nhold O\nwait 2\nsnap origin.png\nrelease O\nkey Esc\n", {"ANIM"});
    EXPECT_EQ(run.status, 0) << run.err;
}

}  // namespace
}  // namespace e2e
