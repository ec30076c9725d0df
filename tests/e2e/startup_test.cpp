// Start-up, the command line and leaving the editor.
#include "e2e_fixture.h"

namespace e2e {
namespace {

using StartupRun = EditorRun;

TEST_F(StartupRun, StartScreenThenEscQuits)
{
    RunResult run = Start("wait 3\nsnap start.png\nkey Esc\n");
    EXPECT_EQ(run.status, 0) << run.err;
    IndexedPng png = Snap("start.png");
    ASSERT_EQ(png.width, 640);
}

}  // namespace
}  // namespace e2e
