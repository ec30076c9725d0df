// The idle edit loop shows a screen it kept when that screen's key comes
// round again (an animated tile's cycle, the blink of the highlight) instead
// of drawing the pass: such a screen must be the one a pass draws at that
// moment.
#include "e2e_fixture.h"

namespace e2e {
namespace {

class KeptScreensRun : public EditorRun {
protected:
    // FIRE.KAF's first frame with the ghosts of the frames before and after:
    // the ghost of frame 2 shows a tile animated on the editor's clock.
    // ending: the script's last commands before the snap of the moment.
    IndexedPng SnapAfter(const std::string& ending, int flips)
    {
        fs::remove_all(folder / "config");  // the onion setting starts off in each run
        RunResult run = Start("key N\nkey N\nwait " + std::to_string(flips) + "\n" + ending +
                                  "snap moment.png\nrelease LShift\nwait 1\nkey Esc\n",
                              {"FIRE.KAF"});
        EXPECT_EQ(run.status, 0) << run.err;
        return Snap("moment.png");
    }
};

TEST_F(KeptScreensRun, AKeptScreenIsThePassDrawnAtThatMoment)
{
    ASSERT_TRUE(fs::exists(fs::path(KAF_DEMO_DIR) / "KAFEDIT.CNF")) << "no demo folder at " << KAF_DEMO_DIR;
    fs::remove_all(folder);
    fs::copy(KAF_DEMO_DIR, folder, fs::copy_options::recursive);
    // Left idle, the loop copies kept screens once the tile's first cycle is
    // over; a Shift pressed makes the moment a whole pass (input drops the
    // kept screens) and changes nothing the screen shows. That run shows a
    // moment one flip later (the pass that takes the key draws it), so it
    // waits one flip more to show the same moment of the clock.
    for (int flips : {45, 79, 80, 121}) {
        SCOPED_TRACE(flips);
        const IndexedPng idle = SnapAfter("wait 1\n", flips);
        const IndexedPng drawn = SnapAfter("hold LShift\n", flips + 1);
        ASSERT_EQ(idle.pixels.size(), drawn.pixels.size());
        EXPECT_TRUE(idle.pixels == drawn.pixels);
    }
}

}  // namespace
}  // namespace e2e
