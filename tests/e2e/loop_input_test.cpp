// The mouse in the loops of their own (the tile picker, a dialog, an
// overlay): what comes in while one runs belongs to it and never reaches the
// edit loop after it; the picker scrolls with the wheel, takes a tile on a
// click and names the tile under the pointer; a dialog opened while the mouse
// is not captured takes the system's pointer, so a click lands where it is.
#include "e2e_fixture.h"

namespace e2e {
namespace {

using LoopInputRun = EditorRun;

// Frame f (0 to 3) holds tile 4 + f in layer 1, so the saved file tells
// which frame Alt+Del removed.
void WriteFourFrames(const fs::path& file)
{
    auto k = NewKaf(4);
    for (int f = 0; f < 4; f++)
        k->frames[f].layers[0] = Layer(4 + f, 0, 0);
    WriteKaf(file, *k);
}

TEST_F(LoopInputRun, WheelTurnsInALoopStayThere)
{
    struct Case {
        const char* loop;
        const char* opens;
    };
    for (const Case& c : {Case{"the tile picker", "V"}, Case{"a number box", "S"}, Case{"the key help", "F1"}}) {
        WriteFourFrames(folder / "ANIM.KAF");
        // Two turns towards the user inside the loop, Esc; then the current
        // frame is deleted and the file saved.
        RunResult run =
            Start(std::string("key ") + c.opens +
                      "\nwait 2\nwheel -2\nwait 2\nkey Esc\nwait 2\nkey LAlt+Del\nkey F2\nwait 2\n" + "key Esc\n",
                  {"ANIM"});
        ASSERT_EQ(run.status, 0) << c.loop << ": " << run.err;
        KAF saved;
        ASSERT_TRUE(ReadKaf(folder / "ANIM.KAF", &saved)) << c.loop;
        ASSERT_EQ(saved.nFrames, 3) << c.loop;
        EXPECT_EQ(saved.frames[0].layers[0].id, 5) << c.loop << ": the first frame is the one deleted";
        EXPECT_EQ(saved.frames[0].layers[0].zoom, 65536) << c.loop;
    }
}

TEST_F(LoopInputRun, PickerClickChoosesTheTileUnderThePointer)
{
    auto k = NewKaf(1);
    k->frames[0].layers[0] = Layer(kSquareTile, 0, 0);
    WriteKaf(folder / "ANIM.KAF", *k);
    // Cells of 80 pixels: tile 2 in the third cell of the first row. The
    // press chooses; the edit loop after it sees no drag.
    RunResult run = Start("key V\nwait 2\nsnap none.png\npointer 200 40\nwait 2\nsnap pointed.png\n"
                          "button left down\nwait 2\nmouse 30 30\nwait 2\nbutton left up\nwait 2\nkey F2\nwait 2\n"
                          "key Esc\n",
                          {"ANIM"});
    ASSERT_EQ(run.status, 0) << run.err;
    KAF saved;
    ASSERT_TRUE(ReadKaf(folder / "ANIM.KAF", &saved));
    EXPECT_EQ(saved.frames[0].layers[0].id, kBarTile);
    EXPECT_EQ(saved.frames[0].layers[0].x, 0) << "the press of the picker dragged the layer";
    EXPECT_EQ(saved.frames[0].layers[0].y, 0);
    // "TILE 2  40 x 10" in white across the bottom while the pointer is in
    // the upper half; nothing before the pointer came.
    EXPECT_GT(CountColour(Snap("pointed.png"), 0, 390, 130, 400, 15), 30);
    EXPECT_EQ(CountColour(Snap("none.png"), 0, 390, 130, 400, 15), 0);
}

TEST_F(LoopInputRun, DialogTakesTheSystemsPointer)
{
    auto k = NewKaf(1);
    k->frames[0].layers[0] = Layer(kSquareTile, 0, 0);
    WriteKaf(folder / "ANIM.KAF", *k);
    // The mouse is not captured (the system's pointer is over the window, on
    // "Yes" of the question Esc asks); a click there saves (Enter keeps the
    // name Save As offers) and leaves.
    RunResult run = Start("key X\npointer 256 206\nwait 2\nkey Esc\nwait 2\nsnap question.png\nbutton left down\n"
                          "wait 2\nbutton left up\nwait 2\nkey Enter\nwait 2\n",
                          {"ANIM"});
    ASSERT_EQ(run.status, 0) << run.err;
    KAF saved;
    ASSERT_TRUE(ReadKaf(folder / "ANIM.KAF", &saved));
    EXPECT_EQ(saved.frames[0].layers[0].flags & kLayerFlipX, kLayerFlipX) << "Yes did not save";
    // The drawn pointer (outlined in black, white inside) starts at the
    // system's pointer, not in the middle of the screen over "No".
    IndexedPng question = Snap("question.png");
    EXPECT_EQ(question.at(256, 206), 0);
    EXPECT_EQ(question.at(257, 210), 15);
    EXPECT_NE(question.at(321, 205), 15);
}

TEST_F(LoopInputRun, PickerWheelScrollsTheRows)
{
    auto k = NewKaf(1);
    k->frames[0].layers[0] = Layer(kSquareTile, 0, 0);
    WriteKaf(folder / "ANIM.KAF", *k);
    // Tile 1 in the first row; three rows down and one back: the selection
    // moves with the rows, onto tile 17 in the first row shown.
    RunResult run = Start("key V\nwait 2\nwheel -3\nwait 2\nwheel 1\nwait 2\nsnap scrolled.png\nkey Esc\nwait 2\n"
                          "key Esc\nwait 2\nkey N\nwait 2\n",
                          {"ANIM"});
    ASSERT_EQ(run.status, 0) << run.err;
    // The first row shown is row 2 (tiles 16 to 23): tile 1 is gone from
    // the top, the cursor is around the second cell.
    IndexedPng scrolled = Snap("scrolled.png");
    EXPECT_EQ(CountColour(scrolled, 80, 0, 160, 80, kSquareColour), 0);
    EXPECT_GT(CountColour(scrolled, 80, 0, 160, 80, 15), 100) << "the cursor moved with the rows";
}

}  // namespace
}  // namespace e2e
