// The editor's undo and redo through the edit loop's dispatch: the names on
// the message line, the jump to where the change was made, the unsaved state
// following the history, and drags as one step.
#include "editor/editor_context.h"
#include "editor/undo.h"

#include "editor_fixture.h"

namespace edtest {
namespace {

// Runs each key as one pass of the edit loop on a record of four frames, with an undo history that
// begins empty.
class Undo : public RecordTest {
protected:
    void SetUp() override
    {
        RecordTest::SetUp();
        Frames(4);
        // Comes after Frames, so making the four frames is not itself a step that could be undone.
        undoStart(editor);
    }

    void TearDown() override
    {
        undoForget(editor);
        RecordTest::TearDown();
    }

    // One pass with a key and the left button as given.
    void Pass(uint8_t key, const EditKeys& keys = kNone, bool leftDown = false)
    {
        // The order matters: undoBeginKey comes before the command changes anything, and
        // undoEndPass after it, so the change falls between the two. If the command is refused,
        // the ASSERT leaves Pass before undoEndPass is reached.
        undoBeginKey(editor, editKeyTable(), key, keys.mods());
        ASSERT_TRUE(editCommand(editor, key, keys));
        if (leftDown)
            undoMouse(editor, true);
        undoEndPass(editor, leftDown);
    }
    // Undo and redo go through the same pass as other keys, so they must not record steps of their
    // own.
    void UndoKey() { Pass(kKeyZ, kCtrl); }
    void RedoKey() { Pass(kKeyZ, kShiftCtrl); }
};

TEST_F(Undo, TheMessageNamesTheChangeAndTheEndsOfTheHistory)
{
    UndoKey();
    EXPECT_STREQ(scrMessageText(), "Nothing to undo.");
    At(2);
    Pass(kKeyDel, kAlt);
    ASSERT_EQ(k.nFrames, 3);
    UndoKey();
    EXPECT_STREQ(scrMessageText(), "Undo: frame deleted");
    EXPECT_EQ(k.nFrames, 4);
    RedoKey();
    EXPECT_STREQ(scrMessageText(), "Redo: frame deleted");
    EXPECT_EQ(k.nFrames, 3);
    RedoKey();
    EXPECT_STREQ(scrMessageText(), "Nothing to redo.");
}

TEST_F(Undo, TheArrowsNameWhatTheyMoved)
{
    Pass(kKeyRight);
    // With O held the arrow moves the origin and not the layer. The steps then come back newest
    // first.
    Pass(kKeyUp, kO);
    UndoKey();
    EXPECT_STREQ(scrMessageText(), "Undo: origin moved");
    EXPECT_EQ(k.originY, 100);
    UndoKey();
    EXPECT_STREQ(scrMessageText(), "Undo: layer moved");
    EXPECT_EQ(L(0, 0).x, 0);
}

TEST_F(Undo, UndoAndRedoGoWhereTheChangeWasMade)
{
    At(3, 0);
    Pass(kKeyPgUp, kShift);  // layer 0 and 1 swap, the position follows to layer 1
    ASSERT_EQ(Position().layer, 1);
    // Moves away first, so the position checked after the undo can only come from the step. The
    // step knows both ends: undo returns to layer 0, redo to layer 1.
    At(0, 5);
    UndoKey();
    EXPECT_EQ(Position().frame, 3);
    EXPECT_EQ(Position().layer, 0);
    EXPECT_EQ(L(3, 0).id, 1);
    At(1, 7);
    RedoKey();
    EXPECT_EQ(Position().frame, 3);
    EXPECT_EQ(Position().layer, 1);
    EXPECT_EQ(L(3, 1).id, 1);
}

TEST_F(Undo, TheUnsavedStateFollowsTheHistory)
{
    EXPECT_FALSE(Modified());
    Pass(kKeyX);
    EXPECT_TRUE(Modified());
    UndoKey();
    EXPECT_FALSE(Modified());
    RedoKey();
    EXPECT_TRUE(Modified());
    // Makes this point of the history the saved one. From here an undo leads away from the saved
    // state and sets the mark, and the redo back to it clears the mark.
    undoSaved(editor);
    editor.document.clearModified();
    UndoKey();
    EXPECT_TRUE(Modified());
    RedoKey();
    EXPECT_FALSE(Modified());
}

TEST_F(Undo, AWholeDragIsOneStep)
{
    const int32_t x = L(0, 0).x;
    for (int pass = 0; pass < 3; pass++) {
        // Key 0 stands for a pass without a key, so only the mouse makes the change.
        undoBeginKey(editor, editKeyTable(), 0, 0);
        undoMouse(editor, true);
        TILE_FRAME moved = L(0, 0);
        moved.x += 5;
        editor.document.setLayer(0, 0, moved);
        editor.document.markModified();
        undoEndPass(editor, true);
    }
    // The pass with the button up ends the drag. The three moves add up to 15, and one undo takes
    // all of them back.
    undoEndPass(editor, false);
    UndoKey();
    EXPECT_STREQ(scrMessageText(), "Undo: layer moved");
    EXPECT_EQ(L(0, 0).x, x);
    UndoKey();
    EXPECT_STREQ(scrMessageText(), "Nothing to undo.");
}

TEST_F(Undo, NavigationMakesNoStep)
{
    // These keys only change the position, which is not a change to the record.
    for (uint8_t key : {kKey2, kKeyPgUp, kKeyHome, kKeyEnd})
        Pass(key);
    UndoKey();
    EXPECT_STREQ(scrMessageText(), "Nothing to undo.");
}

}  // namespace
}  // namespace edtest
