// Ranges of frames through the edit loop's dispatch: K and the range that
// follows the current frame, the layer commands over every frame of it as
// one undo step, the frame commands on its frames, the bounds of a paste,
// and W's tween; each undone and redone byte for byte.
#include <string>
#include <vector>

#include "editor/frame_range.h"
#include "editor/undo.h"
#include "editor_fixture.h"

namespace edtest {
namespace {

class Range : public RecordTest {
protected:
    void SetUp() override
    {
        RecordTest::SetUp();
        undoStart(editor);
    }

    void TearDown() override
    {
        undoForget(editor);
        RecordTest::TearDown();
    }

    // As the fixture's, with the duration a loaded record has.
    void Frames(int n)
    {
        RecordTest::Frames(n);
        k.duration = n * k.ticksPerFrame;
    }

    // One pass with a key, its step opened and closed as the loop does.
    void Pass(uint8_t key, const EditKeys& keys = kNone)
    {
        undoBeginKey(editor, editKeyTable(), key, keys.mods());
        ASSERT_TRUE(editCommand(editor, key, keys));
        undoEndPass(editor, false);
    }

    std::vector<uint8_t> Bytes() const
    {
        const auto* p = reinterpret_cast<const uint8_t*>(&k);
        return std::vector<uint8_t>(p, p + sizeof(KAF));
    }

    // Undo brings back before, with the message naming the step; redo after.
    void ExpectOneStep(const std::vector<uint8_t>& before, const std::string& name)
    {
        const std::vector<uint8_t> after = Bytes();
        Pass(kKeyZ, kCtrl);
        EXPECT_STREQ(scrMessageText(), ("Undo: " + name).c_str());
        const std::vector<uint8_t> undone = Bytes();
        for (size_t i = 0; i < undone.size(); i++)
            if (undone[i] != before[i]) {
                ADD_FAILURE() << "undo is not byte for byte: byte " << i;
                break;
            }
        Pass(kKeyZ, kShiftCtrl);
        EXPECT_STREQ(scrMessageText(), ("Redo: " + name).c_str());
        EXPECT_TRUE(Bytes() == after) << "redo is not byte for byte";
    }

    std::string Mark() { return statusRangeMark(editor); }
};

TEST_F(Range, KMarksTheAnchorAndTheRangeFollowsTheCurrentFrame)
{
    Frames(6);
    At(2);
    EXPECT_EQ(Mark(), "");
    Pass(kKeyK);
    EXPECT_EQ(Mark(), "RANGE 3-3");
    Pass(kKey2);
    Pass(kKey2);
    EXPECT_EQ(Mark(), "RANGE 3-5");
    Pass(kKeyHome);
    EXPECT_EQ(Mark(), "RANGE 1-3");
    // The place of the next frame is never in the range.
    Pass(kKeyEnd);
    EXPECT_EQ(Mark(), "RANGE 3-6");
    Pass(kKeyK);
    EXPECT_EQ(Mark(), "");
    EXPECT_STREQ(scrMessageText(), "Range cleared.");
    // An anchor on the place of the next frame holds no frame until the
    // current frame leaves it.
    Pass(kKeyK);
    EXPECT_EQ(Mark(), "");
    Pass(kKey1);
    EXPECT_EQ(Mark(), "RANGE 6-6");
    EXPECT_FALSE(Modified());
}

// Each of these over a range does what it does without one on each frame
// of the range whose layer is in use, and is one undo step named for it.
TEST_F(Range, LayerCommandsActOnEveryFrameOfTheRangeAsOneStep)
{
    struct Case {
        uint8_t key;
        EditKeys keys;
        const char* change;
    } cases[] = {
        {kKeyComma, kNone, "layer turned"},       {kKeyPeriod, kShift, "layer turned"},
        {kKeyPeriod, kShiftCtrl, "layer turned"}, {kKeyPadSlash, kNone, "layer zoomed"},
        {kKeyPadStar, kShift, "layer zoomed"},    {kKeyRightBracket, kShiftCtrl, "layer zoomed"},
        {kKeyPadMinus, kNone, "shade changed"},   {kKeyPadPlus, kCtrl, "shade changed"},
        {kKeySemicolon, kNone, "shade changed"},  {kKeyApostrophe, kCtrl, "shade changed"},
        {kKeyPad0, kNone, "shade changed"},       {kKeyX, kNone, "layer flipped"},
        {kKeyY, kNone, "layer flipped"},          {kKeyT, kNone, "translucency changed"},
        {kKeyC, kAlt, "placement changed"},       {kKeyP, kNone, "palette lookup changed"},
        {kKeyDel, kNone, "layer cleared"},        {kKeyDown, kNone, "layer moved"},
        {kKeyUp, kNone, "layer moved"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(keyName(c.key));
        std::memset(static_cast<void*>(&k), 0, sizeof(KAF));
        k.ResetHeader(160, 100);
        Frames(7);
        for (int f = 0; f < 7; f++) {
            L(f, 1) = Layer(2, f, -f, 65536 + 4000 * f);
            L(f, 1).angle = uint16_t(300 * f);
            L(f, 1).shade = int8_t(f - 3);
            L(f, 1).pal = uint8_t(f);
            L(f, 1).flags = f;
        }
        L(3, 1) = TILE_FRAME{};  // empty: left alone
        undoForget(editor);
        const std::vector<uint8_t> before = Bytes();

        // Without a range, frame by frame: what the range must give.
        rangeClear(editor);
        for (int f = 1; f <= 5; f++) {
            At(f, 1);
            if (f != 3)
                Pass(c.key, c.keys);
        }
        const std::vector<uint8_t> expected = Bytes();
        std::memcpy(static_cast<void*>(&k), before.data(), sizeof(KAF));
        undoForget(editor);

        At(5, 1);
        Pass(kKeyK);
        for (int i = 0; i < 4; i++)
            Pass(kKey1);
        ASSERT_EQ(Mark(), "RANGE 2-6");
        Pass(c.key, c.keys);
        EXPECT_TRUE(Bytes() == expected);
        EXPECT_EQ(editor.history.undoCount(), 1u);
        ExpectOneStep(before, std::string(c.change) + " in frames 2-6");
        rangeClear(editor);
    }
}

TEST_F(Range, TheArrowsMoveEveryLayerInUseByTheSameAmount)
{
    Frames(5);
    L(2, 0) = TILE_FRAME{};
    At(1);
    Pass(kKeyK);
    Pass(kKey2);
    Pass(kKey2);
    Pass(kKey2);
    const std::vector<uint8_t> before = Bytes();
    Pass(kKeyRight);
    const int xs[] = {0, 2, 0, 4, 5};  // frame 3's layer is empty
    for (int f = 0; f < 5; f++)
        EXPECT_EQ(L(f, 0).x, xs[f]) << f;
    ExpectOneStep(before, "layer moved in frames 2-5");
    // With no layer in use in the range, Up moves the origin as it does on
    // an empty layer; Left leaves the empty layers alone.
    Pass(kKeyPgUp);
    Pass(kKeyUp);
    EXPECT_EQ(k.originY, 99);
    const std::vector<uint8_t> still = Bytes();
    Pass(kKeyLeft);
    EXPECT_TRUE(Bytes() == still);
}

TEST_F(Range, AltDelDeletesTheRangesFramesAndClearsIt)
{
    Frames(6);
    At(4);
    Pass(kKeyK);
    Pass(kKey1);
    Pass(kKey1);
    const std::vector<uint8_t> before = Bytes();
    Pass(kKeyDel, kAlt);
    EXPECT_EQ(k.nFrames, 3);
    const int xs[] = {0, 1, 5};
    for (int f = 0; f < 3; f++)
        EXPECT_EQ(L(f, 0).x, xs[f]);
    EXPECT_EQ(Mark(), "");
    EXPECT_EQ(Position().frame, 2);
    EXPECT_STREQ(scrMessageText(), "Frames 3-5 deleted.");
    ExpectOneStep(before, "frames 3-5 deleted");
}

TEST_F(Range, CopyAndPasteOfTheRangesFrames)
{
    Frames(5);
    k.frames[2].triggerId = 7;
    At(1);
    Pass(kKeyK);
    Pass(kKey2);
    Pass(kKey2);
    Pass(kKeyC, kCtrl);
    EXPECT_STREQ(scrMessageText(), "Frames 2-4 copied.");
    EXPECT_FALSE(Modified());
    Pass(kKeyK);
    // From frame 4 on: frames 4 and 5 are pasted over, frame 6 is created.
    At(3);
    const std::vector<uint8_t> before = Bytes();
    Pass(kKeyB, kCtrl);
    EXPECT_STREQ(scrMessageText(), "Frames 4-6 pasted.");
    ASSERT_EQ(k.nFrames, 6);
    const int xs[] = {0, 1, 2, 1, 2, 3};
    for (int f = 0; f < 6; f++)
        EXPECT_EQ(L(f, 0).x, xs[f]) << f;
    EXPECT_EQ(k.frames[4].triggerId, 7);
    ExpectOneStep(before, "frames 4-6 pasted");

    // A single frame copied pastes as it always has.
    At(0);
    Pass(kKeyC, kCtrl);
    EXPECT_STREQ(scrMessageText(), "Frame 1 copied.");
    At(6);
    Pass(kKeyB, kCtrl);
    EXPECT_STREQ(scrMessageText(), "Frame 7 pasted.");
    EXPECT_EQ(k.nFrames, 7);
}

TEST_F(Range, APasteThatWouldNotFitIsRefusedBeforeAnythingChanges)
{
    Frames(3);
    At(0);
    Pass(kKeyK);
    Pass(kKey2);
    Pass(kKey2);
    Pass(kKeyC, kCtrl);
    Pass(kKeyK);
    struct Case {
        int nFrames;
        int32_t ticks;
        int at;
        const char* message;
    } cases[] = {
        {1023, 1, 1022, kAnimationFullMessage},  // frames 1023 to 1025
        {1024, 1, 1022, kAnimationFullMessage},
        {4, INT32_MAX / 4, 3, kAnimationTooLongMessage},  // 6 frames would be too long
        {4, INT32_MAX / 4, 1, nullptr},                   // 4 frames, all over old ones: fits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nFrames);
        k.nFrames = c.nFrames;
        k.ticksPerFrame = c.ticks;
        k.duration = int64_t(c.nFrames) * c.ticks;
        At(c.at);
        undoForget(editor);
        editor.document.clearModified();
        scrSetMessage("before");
        const std::vector<uint8_t> before = Bytes();
        Pass(kKeyB, kCtrl);
        if (c.message != nullptr) {
            EXPECT_STREQ(scrMessageText(), c.message);
            EXPECT_TRUE(Bytes() == before);
            EXPECT_FALSE(Modified());
        } else {
            EXPECT_EQ(k.nFrames, c.nFrames);
            EXPECT_TRUE(Modified());
        }
    }
}

TEST_F(Range, WTweensTheRangeBetweenItsEnds)
{
    // The example: x 0 in frame 1 and 40 in frame 5 gives 10, 20, 30 between.
    Frames(5);
    for (int f = 0; f < 5; f++)
        L(f, 0) = TILE_FRAME{};
    L(0, 0) = Layer(1, 0, -8, 65536);
    L(4, 0) = Layer(1, 40, 8, 262144);
    L(0, 0).angle = 2000;
    L(4, 0).angle = 48;
    L(0, 0).shade = -8;
    L(4, 0).shade = 8;
    L(0, 0).pal = 3;
    L(0, 0).flags = kLayerFlipX;
    L(0, 1) = Layer(2, 5, 5);  // only in the first key: copied
    L(4, 2) = Layer(2, 9, 9);  // only in the last key: empty until it
    k.frames[2].triggerId = 6;
    k.frames[3].sound.id = 11;
    At(0);
    Pass(kKeyK);
    Pass(kKeyEnd);
    const std::vector<uint8_t> before = Bytes();
    Pass(kKeyW);
    EXPECT_STREQ(scrMessageText(), "Tween of frames 1-5 (linear): 3 frames and 2 layers changed.");
    const int xs[] = {10, 20, 30}, ys[] = {-4, 0, 4}, angles[] = {2024, 0, 24}, shades[] = {-4, 0, 4};
    const int zooms[] = {92682, 131072, 185364};
    for (int i = 0; i < 3; i++) {
        const TILE_FRAME& l = L(i + 1, 0);
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(l.id, 1);
        EXPECT_EQ(l.x, xs[i]);
        EXPECT_EQ(l.y, ys[i]);
        EXPECT_EQ(l.angle, angles[i]);
        EXPECT_EQ(l.zoom, zooms[i]);
        EXPECT_EQ(l.shade, shades[i]);
        EXPECT_EQ(l.pal, 3);
        EXPECT_EQ(l.flags, kLayerFlipX);
        EXPECT_EQ(std::memcmp(&L(i + 1, 1), &L(0, 1), sizeof(TILE_FRAME)), 0);
        EXPECT_EQ(L(i + 1, 2).id, 0);
    }
    EXPECT_EQ(k.frames[2].triggerId, 6);
    EXPECT_EQ(k.frames[3].sound.id, 11);
    ExpectOneStep(before, "tween of frames 1-5");

    // Easing: in and out with Shift+W, in as Ctrl+W leaves it for W.
    Pass(kKeyW, kShift);
    EXPECT_EQ(L(1, 0).x, 6);  // 40 * 0.15625 = 6.25
    EXPECT_EQ(L(2, 0).x, 20);
    EXPECT_EQ(L(3, 0).x, 34);  // 40 * 0.84375 = 33.75
    editor.tween.ease = TweenEase::In;
    Pass(kKeyW);
    EXPECT_EQ(L(1, 0).x, 3);  // 2.5, rounded away from zero
    EXPECT_EQ(L(2, 0).x, 10);
    EXPECT_EQ(L(3, 0).x, 23);
    // An extra turn forwards: 2000 to 48 + 2048 over four steps.
    editor.tween = TweenOptions{TweenEase::Linear, 1};
    Pass(kKeyW);
    EXPECT_EQ(L(1, 0).angle, (2000 + 536) % 2048);
}

TEST_F(Range, WNeedsARangeOfThreeFrames)
{
    Frames(4);
    const std::vector<uint8_t> before = Bytes();
    At(1);
    Pass(kKeyW);
    EXPECT_STREQ(scrMessageText(), "A tween needs a range of at least three frames: K marks its first.");
    Pass(kKeyK);
    Pass(kKey2);
    Pass(kKeyW);
    EXPECT_STREQ(scrMessageText(), "A tween needs a range of at least three frames: K marks its first.");
    EXPECT_TRUE(Bytes() == before);
    EXPECT_EQ(editor.history.undoCount(), 0u);
}

}  // namespace
}  // namespace edtest
