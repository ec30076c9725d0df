// Undo and redo through the whole program: each kind of step made, saved,
// undone, saved, redone and saved again, the files compared byte for byte;
// the jump to the change, the unsaved state following the history, redo
// dropped by a new change, the history's bound, and F3 starting afresh.
#include "e2e_fixture.h"

namespace e2e {
namespace {

// Replaces a box's text and confirms it.
std::string Box(const std::string& text)
{
    std::string s;
    for (int i = 0; i < 12; i++)
        s += "key Backspace\n";
    return s + "type \"" + text + "\"\nkey Enter\n";
}

std::string SaveAs(const std::string& name)
{
    return "key LCtrl+F2\n" + Box(name);
}

const std::string kUndo = "key LCtrl+Z\n";
const std::string kRedo = "key LShift+LCtrl+Z\n";

// Three frames: layer 0 (tile 1) and layer 1 (tile 2) in each, layer 2
// (tile 3) in frame 0 only, a trigger and a sound in frame 0.
std::unique_ptr<KAF> Scene()
{
    auto k = NewKaf(3);
    for (int f = 0; f < 3; f++) {
        k->frames[f].layers[0] = Layer(kSquareTile, 10 * f, 5);
        k->frames[f].layers[1] = Layer(kBarTile, -4, 3 * f);
    }
    k->frames[0].layers[2] = Layer(kOffsetTile, 7, 7);
    k->frames[0].layers[2].angle = 100;
    k->frames[0].triggerId = 3;
    k->frames[0].sound = SOUNDINFO{20, 1, 1, 2, 0};
    return k;
}

struct StepCase {
    const char* name;
    std::string keys;  // one step, from frame 0, layer 0
};

const StepCase kSteps[] = {
    {"LayerMoved", "key Right\n"},
    {"LayerYEntered", "key LAlt+Up\n" + Box("-7")},
    {"LayerXEntered", "key LAlt+Left\n" + Box("33")},
    {"LayerTurned", "key .\n"},
    {"LayerZoomed", "key Pad/\n"},
    {"FlippedLeftToRight", "key X\n"},
    {"FlippedUpsideDown", "key Y\n"},
    {"Translucency", "key T\n"},
    {"Placement", "key LAlt+C\n"},
    {"ShadeStep", "key Pad-\n"},
    {"ShadeEntered", "key LAlt+Pad+\n" + Box("-50")},
    {"PaletteLookup", "key P\n"},
    {"PaletteLookupEntered", "key LAlt+P\n" + Box("9")},
    {"Trigger", "key F\n" + Box("42")},
    {"TriggerCreatesAFrame", "key End\nkey F\n" + Box("7")},
    {"Sound", "key S\n" + Box("12")},
    {"SoundRange", "key LCtrl+S\n" + Box("3")},
    {"Priority", "key R\n" + Box("200")},
    {"Mute", "key M\n"},
    {"LayerCopiedFromTheFrameBefore", "key 2\nkey PgUp\nkey PgUp\nkey Ins\n"},
    {"LayerCopiedOntoANewFrame", "key End\nkey Ins\n"},
    {"FrameInserted", "key 2\nkey LAlt+Ins\n"},
    {"FrameDeleted", "key 2\nkey LAlt+Del\n"},
    {"LayerCleared", "key Del\n"},
    {"LayerInsertedInEveryFrame", "key LCtrl+Ins\n"},
    {"LayerDeletedInEveryFrame", "key LCtrl+Del\n"},
    {"LayersSwapped", "key LShift+PgUp\n"},
    {"LayersSwappedInEveryFrame", "key LShift+LCtrl+PgUp\n"},
    {"TileChosen", "key V\nkey Right\nkey Enter\n"},
    {"TileChosenForANewFrame", "key End\nkey V\nkey Right\nkey Enter\n"},
    {"OriginMoved", "hold O\nwait 2\nkey Up\nrelease O\n"},
    {"OriginMovedUnderThePicture", "hold O\nwait 2\nkey LCtrl+Left\nrelease O\n"},
    {"OriginMovedForAnEmptyLayer", "key PgUp\nkey PgUp\nkey PgUp\nkey Down\n"},
    {"LayerDragged", "button left down\nmouse 30 16\nwait 2\nmouse -6 4\nwait 2\nbutton left up\nwait 2\n"},
    {"OriginDragged", "hold O\nbutton left down\nmouse 30 16\nwait 2\nmouse 8 8\nwait 2\nbutton left up\nrelease O\n"},
    {"TicksPerFrame", "key =\n"},
    {"TicksPerFrameInThePreview", "key Enter\nwait 4\nkey -\nwait 4\nkey Esc\n"},
};

class UndoStep : public EditorRun, public testing::WithParamInterface<StepCase> {};

TEST_P(UndoStep, UndoGivesBackTheSavedBytesAndRedoTheChange)
{
    WriteKaf(folder / "ANIM.KAF", *Scene());
    const std::string original = ReadFile(folder / "ANIM.KAF");
    RunResult run =
        Start(GetParam().keys + SaveAs("AFTER") + kUndo + SaveAs("UNDONE") + kRedo + SaveAs("REDONE") + "key Esc\n",
              {"ANIM"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const std::string after = ReadFile(folder / "AFTER.KAF");
    ASSERT_FALSE(after.empty());
    EXPECT_NE(after, original) << "the keys changed nothing";
    EXPECT_EQ(ReadFile(folder / "UNDONE.KAF"), original);
    EXPECT_EQ(ReadFile(folder / "REDONE.KAF"), after);
}

INSTANTIATE_TEST_SUITE_P(Steps, UndoStep, testing::ValuesIn(kSteps),
                         [](const testing::TestParamInfo<StepCase>& info) { return info.param.name; });

using UndoRun = EditorRun;

TEST_F(UndoRun, UndoAndRedoGoToTheFrameAndLayerOfTheChange)
{
    WriteKaf(folder / "ANIM.KAF", *Scene());
    // Frame 2's layer 1 cleared; back at frame 0, layer 0 the undo returns
    // there, and X flips the layer it brought back. Then frame 1 deleted;
    // from frame 0 the undo returns to frame 1, and from frame 0 again the
    // redo deletes it and stays on frame 1 (the former frame 2), layer 1,
    // where Y flips the layer that X flipped.
    RunResult run =
        Start("key 2\nkey 2\nkey PgUp\nkey Del\nkey Home\nkey PgDn\n" + kUndo + "key X\n" +
                  "key 1\nkey LAlt+Del\nkey Home\n" + kUndo + "key Home\n" + kRedo + "key Y\n" + "key F2\nkey Esc\n",
              {"ANIM"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    KAF saved;
    ASSERT_TRUE(ReadKaf(folder / "ANIM.KAF", &saved));
    ASSERT_EQ(saved.nFrames, 2);
    EXPECT_EQ(saved.frames[0].layers[0].flags, 0);
    EXPECT_EQ(saved.frames[1].layers[1].id, kBarTile);
    EXPECT_EQ(saved.frames[1].layers[1].flags, kLayerFlipX | kLayerFlipY);
}

TEST_F(UndoRun, EscQuitsWithoutAskingOnceUndoReachesTheSavedState)
{
    struct Case {
        const char* script;
        int status;  // 4: the question was asked (and cancelled) and the script ran out
    };
    const Case cases[] = {
        {"key Right\nkey Down\nkey LCtrl+Z\nkey LCtrl+Z\nkey Esc\n", 0},
        {"key Right\nkey LCtrl+Z\nkey LShift+LCtrl+Z\nkey Esc\nkey C\n", 4},
        {"key Right\nkey F2\nkey Down\nkey LCtrl+Z\nkey Esc\n", 0},
        {"key Right\nkey F2\nkey LCtrl+Z\nkey Esc\nkey C\n", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        WriteKaf(folder / "ANIM.KAF", *Scene());
        RunResult run = Start(c.script, {"ANIM"});
        EXPECT_EQ(run.status, c.status) << run.out << run.err;
    }
}

TEST_F(UndoRun, ANewChangeDropsTheRedoSteps)
{
    WriteKaf(folder / "ANIM.KAF", *Scene());
    RunResult run = Start("key Right\nkey Right\n" + kUndo + "key Down\n" + kRedo + "key F2\nkey Esc\n", {"ANIM"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    KAF saved;
    ASSERT_TRUE(ReadKaf(folder / "ANIM.KAF", &saved));
    EXPECT_EQ(saved.frames[0].layers[0].x, 1);
    EXPECT_EQ(saved.frames[0].layers[0].y, 6);
}

// The picker over an empty layer: left on tile 0 in frame 0, nothing
// changes; cancelled in a later frame, the layer takes the frame before's
// settings as one step, which undo takes back.
TEST_F(UndoRun, ThePickerOnAnEmptyLayerMakesAStepOrNothing)
{
    const char* scripts[] = {
        "key PgUp\nkey PgUp\nkey PgUp\nkey V\nkey Enter\nkey F2\nkey Esc\n",
        "key 2\nkey PgUp\nkey PgUp\nkey V\nkey Esc\nkey LCtrl+Z\nkey F2\nkey Esc\n",
    };
    for (const char* script : scripts) {
        SCOPED_TRACE(script);
        WriteKaf(folder / "ANIM.KAF", *Scene());
        const std::string original = ReadFile(folder / "ANIM.KAF");
        RunResult run = Start(script, {"ANIM"});
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_EQ(ReadFile(folder / "ANIM.KAF"), original);
    }
}

TEST_F(UndoRun, LoadingStartsAnEmptyHistory)
{
    WriteKaf(folder / "ANIM.KAF", *Scene());
    const std::string original = ReadFile(folder / "ANIM.KAF");
    // F3, "Save Changes?" answered No, the name box confirmed: ANIM again.
    RunResult run = Start("key Right\nkey F3\nkey N\nkey Enter\n" + kUndo + "key F2\nkey Esc\n", {"ANIM"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(ReadFile(folder / "ANIM.KAF"), original);
}

TEST_F(UndoRun, TheHistoryKeepsTheLast1000Steps)
{
    WriteKaf(folder / "ANIM.KAF", *Scene());
    std::string script;
    for (int i = 0; i < 1001; i++)
        script += "key Pad/\n";
    for (int i = 0; i < 1001; i++)
        script += kUndo;
    RunResult run = Start(script + "key F2\nkey Esc\n", {"ANIM"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    KAF saved;
    ASSERT_TRUE(ReadKaf(folder / "ANIM.KAF", &saved));
    // The first zoom step was dropped; every later one was undone.
    EXPECT_EQ(saved.frames[0].layers[0].zoom, 65536 + 4096);
}

}  // namespace
}  // namespace e2e
