// The document: every change goes through its operations, which name the part
// of the record they touch and keep duration; the edit position and the
// record's limits.
#include "editor_fixture.h"

namespace edtest {
namespace {

using DocumentTest = RecordTest;

TEST_F(DocumentTest, EveryOperationNamesThePartItChanges)
{
    // The count is of before and after pairs, not of fields or frames: an operation on every frame
    // is still one change, and one that finds nothing to do must not announce any.
    struct Case {
        const char* what;
        std::function<void()> change;
        int changes;
    } cases[] = {
        {"new animation", [&] { editor.document.newAnimation(10, 20); }, 1},
        {"header reset", [&] { editor.document.resetHeader(1, 2); }, 1},
        {"prepared for saving", [&] { editor.document.prepareSave(); }, 1},
        {"frame inserted", [&] { editor.document.insertFrame(1); }, 1},
        {"frame inserted at the end", [&] { editor.document.insertFrame(4); }, 1},
        {"frame deleted", [&] { editor.document.deleteFrame(1); }, 1},
        {"last frame deleted", [&] { editor.document.deleteFrame(3); }, 1},
        {"frame created", [&] { editor.document.createFrame(4); }, 1},
        {"existing frame not created", [&] { editor.document.createFrame(2); }, 0},
        {"ticks", [&] { editor.document.setTicksPerFrame(9); }, 1},
        {"origin", [&] { editor.document.setOrigin(3, 4); }, 1},
        {"layer", [&] { editor.document.setLayer(2, 5, Layer(7, 1, 1)); }, 1},
        {"trigger", [&] { editor.document.setTrigger(3, 12); }, 1},
        {"sound",
         [&] {
             editor.document.setSound(0, SOUNDINFO{5, 1, 2, 3, 0});
         },
         1},
        {"layers swapped", [&] { editor.document.swapLayers(1, 0, 7); }, 1},
        {"layers swapped everywhere", [&] { editor.document.swapLayersEverywhere(0, 3); }, 1},
        {"layer inserted everywhere", [&] { editor.document.insertLayerEverywhere(0); }, 1},
        {"layer deleted everywhere", [&] { editor.document.deleteLayerEverywhere(0); }, 1},
        {"every layer", [&] { editor.document.changeEveryLayer([&](TILE_FRAME& l) { l.x += 3; }); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Frames(4);
        k.ticksPerFrame = 5;
        k.duration = 20;
        // Data on the unused place lets the watcher see an operation that clears or moves that
        // frame without naming it. On a blank place the clearing would change no byte and go
        // unnoticed.
        L(4, 0) = Layer(2, 9, 9);  // on the place of the next frame
        // The watcher copies the record when it is made, so it has to come after the direct writes
        // above, or it would report them as changes made outside the document.
        HonestParts watcher(k);
        editor.document.setWatcher(&watcher);
        c.change();
        // The watcher ends with this round of the loop, so the document must let go of it first.
        editor.document.setWatcher(nullptr);
        EXPECT_EQ(watcher.changes, c.changes);
        // This catches a write made after the pair was closed, or with no pair at all, which
        // matters most for the case that expects no change.
        watcher.ExpectUnchangedSince(k);
    }
}

TEST_F(DocumentTest, FramesMoveAndTheLengthFollows)
{
    Frames(3);
    // Writing the field directly leaves duration as it was. The insertion has to work it out again
    // from the new count, 4 frames of 4 ticks, which gives 16.
    k.ticksPerFrame = 4;
    ASSERT_EQ(editor.document.insertFrame(1), Refusal::None);
    EXPECT_EQ(k.nFrames, 4);
    EXPECT_EQ(L(1, 0).id, 0);
    EXPECT_EQ(L(2, 0).x, 1);
    EXPECT_EQ(k.duration, 16);
    EXPECT_EQ(editor.document.length(), 16);
    EXPECT_TRUE(editor.document.deleteFrame(0));
    EXPECT_FALSE(editor.document.deleteFrame(3));  // the place of the next frame
    EXPECT_EQ(k.nFrames, 3);
    // The blank frame inserted at 1 has moved down to 0, in the place of the frame deleted.
    EXPECT_EQ(L(0, 0).id, 0);
    EXPECT_EQ(k.frames[3].layers[0].id, 0);  // cleared past the end
    EXPECT_EQ(k.duration, 12);
    EXPECT_FALSE(editor.document.isModified());  // marking is the commands' part

    struct Rate {
        int64_t asked;
        int32_t kept;
    } rates[] = {{0, 1}, {-5, 1}, {7, 7}, {int64_t(INT32_MAX) + 1, INT32_MAX}};
    // Without frames the length is 0 for any rate, so the range of the rate is tested alone. With
    // the three frames still there, INT32_MAX ticks would be refused as too long.
    k.nFrames = 0;
    for (const Rate& r : rates) {
        editor.document.setTicksPerFrame(r.asked);
        EXPECT_EQ(k.ticksPerFrame, r.kept) << r.asked;
    }
}

TEST_F(DocumentTest, AFullRecordTakesNoMoreFrames)
{
    Frames(1024);
    EXPECT_EQ(editor.document.canAddFrame(), Refusal::Full);
    EXPECT_EQ(editor.document.insertFrame(5), Refusal::Full);
    // In a full record the last place is the last frame itself; with fewer frames it is one past
    // the last.
    EXPECT_EQ(editor.document.lastFramePlace(), 1023);
    EXPECT_EQ(k.nFrames, 1024);
    EXPECT_STREQ(refusalMessage(Refusal::Full), kAnimationFullMessage);
    EXPECT_STREQ(refusalMessage(Refusal::None), "");
}

TEST_F(DocumentTest, TheLengthStaysWithin32Bits)
{
    Frames(2);
    k.ticksPerFrame = 1 << 29;
    EXPECT_EQ(editor.document.canAddFrame(), Refusal::None);  // 3 x 2^29 fits
    // Two frames of 2^30 ticks would be one tick over INT32_MAX. The rate is refused and the old
    // one stays; it is not lowered to the highest that fits.
    EXPECT_EQ(editor.document.setTicksPerFrame(1 << 30), Refusal::TooLong);
    EXPECT_EQ(k.ticksPerFrame, 1 << 29);
    EXPECT_EQ(editor.document.setTicksPerFrame((1 << 30) - 1), Refusal::None);
    EXPECT_EQ(editor.document.length(), INT32_MAX - 1);
    // The length is now one tick below the limit, so any further frame is too much, although the
    // record has plenty of room for it.
    EXPECT_EQ(editor.document.canAddFrame(), Refusal::TooLong);
    EXPECT_EQ(editor.document.insertFrame(0), Refusal::TooLong);
    EXPECT_EQ(editor.document.createFrame(2), Refusal::TooLong);
    // Asking for a frame that exists adds no length, so it succeeds even where a new frame would
    // be refused.
    EXPECT_EQ(editor.document.createFrame(1), Refusal::None);  // an existing frame
    EXPECT_EQ(k.nFrames, 2);
    EXPECT_STREQ(refusalMessage(Refusal::TooLong), kAnimationTooLongMessage);
}

TEST_F(DocumentTest, AttachStartsAFreshDocument)
{
    std::strcpy(editor.document.nameBuffer(), "WALK");
    editor.document.markModified();
    Frames(2);
    At(2, 3);
    // Attaching the very same record is enough to clear the name, the modified mark and the
    // position; the document does not check whether the record is a new one.
    editor.document.attach(record.get());
    EXPECT_STREQ(editor.document.name(), "");
    EXPECT_FALSE(editor.document.isModified());
    EXPECT_EQ(Position().frame, 0);
    EXPECT_EQ(Position().layer, 0);
    // The document only borrows the record and hands the pointer back; the fixture's unique_ptr
    // owns it throughout.
    EXPECT_EQ(editor.document.detach(), record.get());
    EXPECT_FALSE(editor.document.attached());
    // TearDown expects an attached document, as SetUp left it, and detaches it itself.
    editor.document.attach(record.get());
}

}  // namespace
}  // namespace edtest
