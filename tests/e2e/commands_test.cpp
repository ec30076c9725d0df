// Commands through the whole program: a table of scripts run on an animation,
// each checked by the file it saves (F2 under the name given on the command
// line), its exit status and, where the screen is the point, a snapshot.
#include <functional>

#include "e2e_fixture.h"

namespace e2e {
namespace {

// Replaces a number box's text and confirms it.
std::string Box(const std::string& text)
{
    // The box opens with the current value, so it is emptied first. Twelve Backspaces cover the
    // longest 32-bit number, the 11 characters of -2147483648, and the surplus ones must do
    // nothing on an empty box.
    std::string s;
    for (int i = 0; i < 12; i++)
        s += "key Backspace\n";
    return s + "type \"" + text + "\"\nkey Enter\n";
}

// One row of the table. The check reads the file from disk, so a script without F2 is checked
// against the animation that setup wrote, and the proof is then mainly that the run ends with the
// expected status.
struct CommandCase {
    const char* name;
    std::function<void(KAF&)> setup;  // the animation ANIM.KAF before the run
    std::string script;               // ends by quitting; "F2" saves
    int status;
    // A failed ASSERT in here leaves only this function, not the test that called it; the test
    // makes this call last.
    std::function<void(const KAF& saved, const fs::path& folder)> check;
};

// Two frames with a 64 x 64 layer 0 (x = frame number) and nothing else.
void TwoFrames(KAF& k)
{
    k.nFrames = 2;
    // The differing x shows later which frame is which after frames were inserted or deleted.
    for (int f = 0; f < 2; f++)
        k.frames[f].layers[0] = Layer(kSquareTile, f, 0);
}

const CommandCase kCases[] = {
    {"InsOnThePlaceOfTheNextFrameCopiesAndCreates",
     [](KAF& k) {
         // Position, zoom and angle are all set to unusual values, so comparing the bytes shows
         // that the whole layer was copied and not just its tile.
         k.nFrames = 1;
         k.frames[0].layers[0] = Layer(kBarTile, 5, 6, 40000);
         k.frames[0].layers[0].angle = 300;
     },
     "key End\nkey Ins\nkey F2\nkey Esc\n", 0,
     [](const KAF& s, const fs::path&) {
         ASSERT_EQ(s.nFrames, 2);
         EXPECT_EQ(std::memcmp(&s.frames[1].layers[0], &s.frames[0].layers[0], sizeof(TILE_FRAME)), 0);
     }},
    {"CommaAndFullStopWrapTheAngle",
     [](KAF& k) {
         TwoFrames(k);
         // Each key turns by 128 in a circle of 2048, so both frames cross the end: 0 - 128
         // becomes 1920 and 1920 + 128 becomes 0.
         k.frames[1].layers[0].angle = 1920;
     },
     "key ,\nkey 2\nkey .\nkey F2\nkey Esc\n", 0,
     [](const KAF& s, const fs::path&) {
         EXPECT_EQ(s.frames[0].layers[0].angle, 1920);
         EXPECT_EQ(s.frames[1].layers[0].angle, 0);
     }},
    {"PadStarStopsAtTheStep",
     [](KAF& k) {
         k.nFrames = 3;
         // The plain key never takes zoom below 4096, so 4096 stays and 6000 ends there. With
         // Shift and Ctrl the bound is 80, which is where 100 ends. Without the bounds a step
         // could reach zero or less.
         const int zooms[] = {4096, 6000, 100};
         for (int f = 0; f < 3; f++)
             k.frames[f].layers[0] = Layer(kSquareTile, 0, 0, zooms[f]);
     },
     "key Pad*\nkey 2\nkey Pad*\nkey 2\nkey LShift+LCtrl+Pad*\nkey F2\nkey Esc\n", 0,
     [](const KAF& s, const fs::path&) {
         EXPECT_EQ(s.frames[0].layers[0].zoom, 4096);
         EXPECT_EQ(s.frames[1].layers[0].zoom, 4096);
         EXPECT_EQ(s.frames[2].layers[0].zoom, 80);
     }},
    {"TicksPerFrameStaysAtOne",
     [](KAF& k) {
         TwoFrames(k);
         k.ticksPerFrame = 2;
     },
     "key -\nkey -\nkey -\nkey F2\nkey Esc\n", 0,
     [](const KAF& s, const fs::path&) {
         // The first press goes from 2 to 1 and the other two do nothing. The duration follows the
         // ticks: 2 frames of 1 tick make 2.
         EXPECT_EQ(s.ticksPerFrame, 1);
         EXPECT_EQ(s.duration, 2);
     }},
    {"UpOnAnEmptyLayerMovesTheOriginLeftMovesTheLayer", TwoFrames, "key PgUp\nkey Up\nkey Left\nkey F2\nkey Esc\n", 0,
     [](const KAF& s, const fs::path&) {
         // The origin starts at 160, 100. Up finds no tile on layer 2 and moves the origin to 99,
         // but Left still changes that layer's own x to -1, although its id stays 0.
         EXPECT_EQ(s.originX, 160);
         EXPECT_EQ(s.originY, 99);
         EXPECT_EQ(s.frames[0].layers[1].id, 0);
         EXPECT_EQ(s.frames[0].layers[1].x, -1);
         EXPECT_EQ(s.frames[0].layers[0].x, 0);
     }},
    {"AltArrowsOpenPositionBoxes", TwoFrames,
     "key LAlt+Up\n" + Box("-40") + "key LAlt+Right\n" + Box("25") + "key F2\nkey Esc\n", 0,
     [](const KAF& s, const fs::path&) {
         // The direction of the arrow picks only the axis: Up opens the box for y and Right the
         // one for x, and the number typed is taken as it stands, sign included.
         EXPECT_EQ(s.frames[0].layers[0].y, -40);
         EXPECT_EQ(s.frames[0].layers[0].x, 25);
     }},
    {"DragWithOMovesTheOrigin", TwoFrames,
     "hold O\nbutton left down\nmouse 30 16\nwait 2\nbutton left up\nrelease O\nkey F2\nkey Esc\n", 0,
     [](const KAF& s, const fs::path&) {
         // Only the direction of the move is checked, not the distance. The layer must stay at 0,
         // 0, since O has to send the drag to the origin alone.
         EXPECT_GT(s.originX, 160);
         EXPECT_GT(s.originY, 100);
         EXPECT_EQ(s.frames[0].layers[0].x, 0);
         EXPECT_EQ(s.frames[0].layers[0].y, 0);
     }},
    {"DragWithoutOMovesTheLayer", TwoFrames, "button left down\nmouse 30 16\nwait 2\nbutton left up\nkey F2\nkey Esc\n",
     0,
     [](const KAF& s, const fs::path&) {
         EXPECT_EQ(s.originX, 160);
         EXPECT_EQ(s.originY, 100);
         EXPECT_GT(s.frames[0].layers[0].x, 0);
         EXPECT_GT(s.frames[0].layers[0].y, 0);
         // The second frame keeps its starting x of 1, so the drag changes only the frame being
         // shown.
         EXPECT_EQ(s.frames[1].layers[0].x, 1);
     }},
    {"DraggingTheOriginFarClampsItToTheView", TwoFrames,
     "hold O\nbutton left down\nmouse 4000 -4000\nwait 2\nbutton left up\nrelease O\nkey F2\nkey Esc\n", 0,
     [](const KAF& s, const fs::path&) {
         // The view is 320 by 200, so the last column is 319 and the top row is 0. The origin
         // stops at the edge instead of leaving the view.
         EXPECT_EQ(s.originX, 319);
         EXPECT_EQ(s.originY, 0);
     }},
    {"LayersAreHeldWithOneColumnInView",
     [](KAF& k) {
         k.nFrames = 2;
         // No key here moves a layer. With the origin at 160 and a tile 64 wide, x = -191 puts the
         // right edge at 160 - 191 + 32 = 1, leaving one column in view. On the other side 160 +
         // 191 - 32 = 319 is the last column.
         k.frames[0].layers[0] = Layer(kSquareTile, -500, 0);
         k.frames[1].layers[0] = Layer(kSquareTile, 500, 0);
     },
     "wait 2\nkey 2\nwait 2\nkey F2\nkey Esc\n", 0,
     [](const KAF& s, const fs::path&) {
         EXPECT_EQ(s.frames[0].layers[0].x, -191);
         EXPECT_EQ(s.frames[1].layers[0].x, 191);
     }},
    {"TileShadeBoxClampsTheEntry", TwoFrames,
     "key LAlt+Pad-\n" + Box("200") + "key 2\nkey LAlt+Pad+\n" + Box("-300") + "key F2\nkey Esc\n", 0,
     [](const KAF& s, const fs::path&) {
         // Shade is a signed byte. The entry is clamped before it is stored, because 200 cut down
         // to a byte would turn up as -56.
         EXPECT_EQ(s.frames[0].layers[0].shade, 127);
         EXPECT_EQ(s.frames[1].layers[0].shade, -128);
     }},
    {"PalookupWrapsAndSkipsEmptyLayers",
     [](KAF& k) {
         TwoFrames(k);
         // One press on 14 goes round to 0, not on to 15. The second P falls on the empty layer 2,
         // whose pal must stay 0.
         k.frames[0].layers[0].pal = 14;
     },
     "key P\nkey PgUp\nkey P\nkey 2\nkey PgDn\nkey LAlt+P\n" + Box("260") + "key F2\nkey Esc\n", 0,
     [](const KAF& s, const fs::path&) {
         EXPECT_EQ(s.frames[0].layers[0].pal, 0);
         EXPECT_EQ(s.frames[0].layers[1].pal, 0);
         EXPECT_EQ(s.frames[1].layers[0].pal, 4);  // 260 as a byte
     }},
    {"TriggerZeroOnTheNextPlaceChangesNothing", TwoFrames,
     // Esc then quits without a question: nothing was changed.
     "key End\nkey F\n" + Box("0") + "key Esc\n", 0,
     [](const KAF& s, const fs::path& folder) {
         // The script never saves, so this count comes from the file that setup wrote. What proves
         // the case is that the run ends: a changed animation would bring up the question about
         // saving and Esc would not quit.
         EXPECT_EQ(s.nFrames, 2);
         EXPECT_FALSE(fs::exists(folder / "ANIM.BAK"));
     }},
    {"TriggerSevenOnTheNextPlaceCreatesTheFrame", TwoFrames, "key End\nkey F\n" + Box("7") + "key F2\nkey Esc\n", 0,
     [](const KAF& s, const fs::path&) {
         ASSERT_EQ(s.nFrames, 3);
         EXPECT_EQ(s.frames[2].triggerId, 7);
         // The new frame takes only the trigger from the box; unlike a frame made with Ins, it
         // gets no copy of the layer before it.
         EXPECT_EQ(s.frames[2].layers[0].id, 0);
     }},
    {"RandomRangeIsAByteAtMostFifteen",
     [](KAF& k) {
         TwoFrames(k);
         // This frame already has a sound, so Ctrl+S asks only for the range and 9 goes there. The
         // first frame has none and is asked for the sound first, then the range: 300 as a byte is
         // 44, which is cut to 15.
         k.frames[1].sound.id = 5;
     },
     "key LCtrl+S\n" + Box("12") + Box("300") + "key 2\nkey LCtrl+S\n" + Box("9") + "key F2\nkey Esc\n", 0,
     [](const KAF& s, const fs::path&) {
         EXPECT_EQ(s.frames[0].sound.id, 12);
         EXPECT_EQ(s.frames[0].sound.range, 15);
         EXPECT_EQ(s.frames[1].sound.id, 5);
         EXPECT_EQ(s.frames[1].sound.range, 9);
     }},
    {"CtrlSWithoutASoundAsksOnlyForTheSound", TwoFrames,
     // Were a second box open, "2" would go into it and the run would not end.
     "key LCtrl+S\nkey Enter\nkey 2\nkey F2\nkey Esc\n", 0,
     [](const KAF& s, const fs::path&) {
         // Enter accepts the 0 that the box opened with, so there is still no sound and no range
         // is asked for.
         EXPECT_EQ(s.frames[0].sound.id, 0);
         EXPECT_EQ(s.frames[0].sound.range, 0);
     }},
    {"SoundIdPriorityAndMute",
     [](KAF& k) {
         TwoFrames(k);
         // A value outside the normal cycle: one press must bring 5 to 1, while the first frame
         // goes from 0 through 1 to 2. Priority takes the low byte of the entry, so 300 becomes
         // 44, with no cap at 15 as for the range.
         k.frames[1].sound.mute = 5;
     },
     "key S\n" + Box("33") + "key R\n" + Box("300") + "key M\nkey M\nkey 2\nkey M\nkey F2\nkey Esc\n", 0,
     [](const KAF& s, const fs::path&) {
         EXPECT_EQ(s.frames[0].sound.id, 33);
         EXPECT_EQ(s.frames[0].sound.priority, 300 & 0xFF);
         EXPECT_EQ(s.frames[0].sound.mute, 2);
         EXPECT_EQ(s.frames[1].sound.mute, 1);
     }},
    {"FullRecordRefusesFrame1025",
     [](KAF& k) {
         // At 1024 frames there is no next place, so End and 2 stay on the last frame and both
         // inserts are refused. F still works, and it acts on that last frame.
         k.nFrames = 1024;
         for (int f = 0; f < 1024; f++)
             k.frames[f].layers[0] = Layer(kSquareTile, f % 100, 0);
     },
     "key End\nkey 2\nkey LAlt+Ins\nkey Ins\nkey F\n" + Box("9") + "key F2\nkey Esc\n", 0,
     [](const KAF& s, const fs::path&) {
         ASSERT_EQ(s.nFrames, 1024);
         EXPECT_EQ(s.frames[1023].layers[0].x, 1023 % 100);
         EXPECT_EQ(s.frames[1023].triggerId, 9);  // the trigger went to the last frame
     }},
    {"UnsavedChangesCancelKeepsEditing", TwoFrames, "key =\nkey Esc\nkey Esc\nkey =\nkey F2\nkey Esc\n", 0,
     [](const KAF& s, const fs::path&) { EXPECT_EQ(s.ticksPerFrame, 7); }},
    {"UnsavedChangesNoQuitsWithoutSaving", TwoFrames, "key =\nkey Esc\nkey N\nwait 10\n", 0,
     [](const KAF& s, const fs::path&) { EXPECT_EQ(s.ticksPerFrame, 5); }},
    {"AltInsAndAltDelOnTheRecord", TwoFrames, "key 2\nkey LAlt+Ins\nkey Home\nkey LAlt+Del\nkey F2\nkey Esc\n", 0,
     [](const KAF& s, const fs::path&) {
         // Alt+Ins puts the empty frame before the current one, giving frame 1, empty, frame 2.
         // Deleting the first then leaves the empty frame followed by the one with x = 1.
         ASSERT_EQ(s.nFrames, 2);
         EXPECT_EQ(s.frames[0].layers[0].id, 0);  // the inserted empty frame
         EXPECT_EQ(s.frames[1].layers[0].x, 1);
     }},
    {"PickingATileOnTheNextPlaceCreatesTheFrame",
     [](KAF& k) {
         // The new frame starts from this layer, so the picker opens on its tile and Enter keeps
         // it. Position and zoom come along too, which the values 12 and 50000 make visible.
         k.nFrames = 1;
         k.frames[0].layers[0] = Layer(kBarTile, 12, -7, 50000);
     },
     "key End\nkey V\nwait 2\nkey Enter\nkey F2\nkey Esc\n", 0,
     [](const KAF& s, const fs::path&) {
         ASSERT_EQ(s.nFrames, 2);
         EXPECT_EQ(s.frames[1].layers[0].id, kBarTile);
         EXPECT_EQ(s.frames[1].layers[0].x, 12);
         EXPECT_EQ(s.frames[1].layers[0].zoom, 50000);
     }},
    {"CancelledPickerCreatesNoFrame", TwoFrames, "key End\nkey V\nwait 2\nkey Esc\nkey Esc\n", 0,
     [](const KAF& s, const fs::path&) { EXPECT_EQ(s.nFrames, 2); }},
    // Were V or F not refused, the picker or the box would take the keys
    // that follow and the run would not end.
    {"NoCommandMakesTheAnimationLongerThan32BitsOfTicks",
     [](KAF& k) {
         k.nFrames = 1;
         // One frame of 2^30 ticks fits, but two make 2^31, one more than a signed 32-bit duration
         // can hold. Every command that would add a frame has to refuse before changing anything.
         k.ticksPerFrame = 1 << 30;
         k.frames[0].layers[0] = Layer(kSquareTile, 0, 0);
     },
     "key 2\nkey Ins\nkey 2\nkey Ins\nkey LAlt+Ins\nkey V\nkey F\nkey SpaceBar\nwait 3\nkey Esc\nkey F2\nkey Esc\n", 0,
     [](const KAF& s, const fs::path&) {
         EXPECT_EQ(s.nFrames, 1);
         EXPECT_EQ(s.ticksPerFrame, 1 << 30);
         EXPECT_EQ(s.duration, 1 << 30);
     }},
    // Every pass draws the origin cross, with O held and without.
    {"OriginsAtTheEndsOfTheRangeAreDrawnAndMovedIntoTheView",
     [](KAF& k) {
         TwoFrames(k);
         // The ends of the 32-bit range would overflow in plain additions while drawing. Right
         // adds its step before the clamp: INT32_MIN + 1 is still far left and becomes 0. The y
         // value is pulled in to 199 by the same key, although Right does not move it.
         k.originX = INT32_MIN;
         k.originY = INT32_MAX;
     },
     "wait 2\nhold O\nwait 2\nkey Right\nrelease O\nkey F2\nkey Esc\n", 0,
     [](const KAF& s, const fs::path&) {
         EXPECT_EQ(s.originX, 0);
         EXPECT_EQ(s.originY, 199);
     }},
    {"EqualsStopsAtTheLastTickThatFits",
     [](KAF& k) {
         TwoFrames(k);
         k.nFrames = 8;
         // 8 * 268435455 is 2147483640, just below the limit of 2147483647; one tick more per
         // frame gives 2147483648. The six frames without layers count as much as the others.
         k.ticksPerFrame = 268435455;  // 8 frames of it fit; of one tick more, not
     },
     "key =\nkey F2\nkey Esc\n", 0,
     [](const KAF& s, const fs::path&) {
         EXPECT_EQ(s.ticksPerFrame, 268435455);
         EXPECT_EQ(s.duration, 8 * 268435455);
     }},
};

// Joins the fixture that runs the editor with a row of the table, so each row becomes a test of
// its own and can fail or be run alone.
class CommandRun : public EditorRun, public testing::WithParamInterface<CommandCase> {};

TEST_P(CommandRun, SavesWhatTheKeysMade)
{
    const CommandCase& c = GetParam();
    // The record starts with no frames, so each setup has to set nFrames itself, directly or
    // through TwoFrames.
    auto k = NewKaf(0);
    c.setup(*k);
    WriteKaf(folder / "ANIM.KAF", *k);
    RunResult run = Start(c.script, {"ANIM"});
    // The status is checked before the file is read, because a run that broke off would leave the
    // starting animation there and the later checks would mislead.
    ASSERT_EQ(run.status, c.status) << run.out << run.err;
    KAF saved;
    size_t size = 0;
    ASSERT_TRUE(ReadKaf(folder / "ANIM.KAF", &saved, &size)) << size;
    c.check(saved, folder);
}

// The row's name becomes part of the test's name. GoogleTest accepts only letters, digits and
// underscores there, and each name once, so a new row needs a unique name without blanks.
INSTANTIATE_TEST_SUITE_P(Keys, CommandRun, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<CommandCase>& info) { return info.param.name; });

}  // namespace
}  // namespace e2e
