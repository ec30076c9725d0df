// The edit loop's commands on a record: navigation, frames and layers,
// placement, timing, and the mouse.
#include <string>
#include <vector>

#include "editor/editloop.h"
#include "editor/editor_context.h"
#include "editor_fixture.h"

namespace edtest {
namespace {

using Commands = RecordTest;

// The position may stand one past the last frame, where the next frame would go, so 10 frames
// allow frame 10. A record of 1024 frames has no such place and stops at 1023.
struct NavCase {
    int nFrames, frame;
    uint8_t key;
    int expected;
    bool full;  // the "animation is full" message
};

TEST_F(Commands, NavigationStaysWithinTheFramesAndTheRecord)
{
    const NavCase cases[] = {
        {10, 0, kKey1, 0, false},       {10, 5, kKey1, 4, false},         {10, 9, kKey2, 10, false},
        {10, 10, kKey2, 10, false},     {10, 3, kKeyHome, 0, false},      {10, 3, kKeyEnd, 10, false},
        {0, 0, kKeyEnd, 0, false},      {1024, 1022, kKey2, 1023, false}, {1024, 1023, kKey2, 1023, true},
        {1024, 5, kKeyEnd, 1023, true},
    };
    for (const NavCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nFrames << " frames, frame " << c.frame << ", key " << int(c.key));
        // Each case starts from a reset screen; otherwise the last one could pass on the full
        // message that the case before it put up.
        scrReset();
        // Only the count is set and the frames stay blank, since these keys go by the number of
        // frames and not by what they hold.
        k.nFrames = c.nFrames;
        At(c.frame);
        Do(c.key);
        EXPECT_EQ(Position().frame, c.expected);
        EXPECT_EQ(std::string(scrMessageText()) == kAnimationFullMessage, c.full);
        EXPECT_FALSE(Modified());
    }
}

TEST_F(Commands, PageKeysMoveAndSwapLayers)
{
    Frames(3);
    L(0, 1) = Layer(2);
    L(1, 1) = Layer(2, 7);
    At(1);

    Do(kKeyPgDn);  // at layer 0 already
    EXPECT_EQ(Position().layer, 0);
    Do(kKeyPgUp, kShift);  // swaps layers 0 and 1 of frame 1 only
    EXPECT_EQ(Position().layer, 1);
    EXPECT_EQ(L(1, 1).id, 1);
    EXPECT_EQ(L(1, 0).id, 2);
    EXPECT_EQ(L(0, 0).id, 1);
    EXPECT_TRUE(Modified());

    Do(kKeyPgDn, kShiftCtrl);  // swaps layers 1 and 0 of every frame
    EXPECT_EQ(Position().layer, 0);
    // Frame 1 is swapped a second time and is back as it began. Frames 0 and 2 are swapped once;
    // frame 2 had nothing on layer 1, so its tile just changes places with an empty layer.
    EXPECT_EQ(L(1, 0).id, 1);
    EXPECT_EQ(L(0, 0).id, 2);
    EXPECT_EQ(L(2, 1).id, 1);

    At(Position().frame, 7);
    // The swaps above marked the animation modified. With the mark cleared, the check below shows
    // that a swap upwards from layer 7, the top one, does nothing.
    editor.document.clearModified();
    Do(kKeyPgUp, kShift);
    EXPECT_EQ(Position().layer, 7);
    EXPECT_FALSE(Modified());
}

TEST_F(Commands, FramesInsertedAndDeleted)
{
    Frames(3);
    At(1);
    Do(kKeyIns, kAlt);
    ASSERT_EQ(k.nFrames, 4);
    EXPECT_EQ(L(1, 0).id, 0);
    EXPECT_EQ(L(2, 0).x, 1);
    EXPECT_EQ(L(3, 0).x, 2);

    // The first Del removes the blank frame just inserted and the second the old frame 1, because
    // the position stays at 1. The frames left have x 0 and 2.
    Do(kKeyDel, kAlt);
    Do(kKeyDel, kAlt);
    ASSERT_EQ(k.nFrames, 2);
    EXPECT_EQ(L(1, 0).x, 2);
    EXPECT_EQ(L(2, 0).id, 0);  // the frame past the end is cleared

    At(2);  // the place of the next frame: nothing to delete
    editor.document.clearModified();
    Do(kKeyDel, kAlt);
    EXPECT_EQ(k.nFrames, 2);
    EXPECT_FALSE(Modified());
}

TEST_F(Commands, AltInsOnAFullRecordAddsNothing)
{
    Frames(1024);
    At(1023);
    Do(kKeyIns, kAlt);
    EXPECT_EQ(k.nFrames, 1024);
    // Had the insertion gone ahead, the frames from 1023 on would have moved up and the last one
    // been lost, so its x shows that nothing moved.
    EXPECT_EQ(L(1023, 0).x, 1023);
    EXPECT_STREQ(scrMessageText(), kAnimationFullMessage);
    EXPECT_FALSE(Modified());
}

TEST_F(Commands, CtrlInsAndDelShiftLayersInEveryFrame)
{
    Frames(2);
    // Each x tells the frame and layer it came from, so 13 is layer 3 of frame 1, and the checks
    // can follow a layer wherever it is shifted.
    for (int f = 0; f < 2; f++)
        for (int l = 0; l < 8; l++)
            L(f, l) = Layer(1, 10 * f + l);
    At(Position().frame, 2);
    Do(kKeyIns, kCtrl);
    for (int f = 0; f < 2; f++) {
        EXPECT_EQ(L(f, 1).x, 10 * f + 1);
        EXPECT_EQ(L(f, 2).id, 0);
        EXPECT_EQ(L(f, 3).x, 10 * f + 2);
        EXPECT_EQ(L(f, 7).x, 10 * f + 6);  // the old layer 7 is gone
    }
    // In frame 0 the x values now run 0, 1, blank, 2 to 6. The first Del takes out the blank and
    // the second the layer with x 2, which leaves 0, 1, 3, 4, 5, 6 and two blank layers at the
    // top.
    Do(kKeyDel, kCtrl);
    Do(kKeyDel, kCtrl);
    for (int f = 0; f < 2; f++) {
        EXPECT_EQ(L(f, 2).x, 10 * f + 3);
        EXPECT_EQ(L(f, 5).x, 10 * f + 6);
        EXPECT_EQ(L(f, 6).id, 0);
        EXPECT_EQ(L(f, 7).id, 0);
    }
}

TEST_F(Commands, InsCopiesThePreviousFramesLayer)
{
    Frames(2);
    // The layer counts as empty by its id alone: Layer gives it the default zoom of 65536, and Ins
    // fills it all the same.
    L(1, 3) = Layer(0);
    L(0, 3) = Layer(2, 5, 6, 1234);
    L(0, 3).angle = 99;
    At(1, 3);
    Do(kKeyIns);
    // Comparing the bytes covers the angle, the zoom and every other field, so a copy that left
    // one out would fail here.
    EXPECT_EQ(std::memcmp(&L(1, 3), &L(0, 3), sizeof(TILE_FRAME)), 0);
    EXPECT_EQ(k.nFrames, 2);

    // On the place of the next frame it creates the frame.
    At(2, 0);
    Do(kKeyIns);
    EXPECT_EQ(k.nFrames, 3);
    EXPECT_EQ(L(2, 0).x, 1);

    // A layer in use, or frame 0, is left alone.
    editor.document.clearModified();
    At(1, 0);
    Do(kKeyIns);
    At(0, 4);
    Do(kKeyIns);
    EXPECT_FALSE(Modified());
    EXPECT_EQ(L(0, 4).id, 0);
}

TEST_F(Commands, DelClearsALayerInUse)
{
    Frames(1);
    Do(kKeyDel);
    EXPECT_EQ(L(0, 0).id, 0);
    // The zoom was 65536, so a zero here shows that Del clears more of the layer than its id.
    EXPECT_EQ(L(0, 0).zoom, 0);
    EXPECT_TRUE(Modified());
}

TEST_F(Commands, AnglesGoToMultiplesOfTheStep)
{
    // The step is 128, 4 with Shift and 1 with Shift and Ctrl. An angle between two multiples goes
    // to the nearest one in the key's direction, so 100 becomes 0 or 128, while one already on a
    // multiple moves a whole step. Angles wrap at 2048: 0 less 128 is 1920, and 1920 plus 128 is
    // 0.
    struct Case {
        uint16_t angle;
        uint8_t key;
        EditKeys keys;
        uint16_t expected;
    } cases[] = {
        {0, kKeyComma, kNone, 1920},      {1920, kKeyPeriod, kNone, 0},      {100, kKeyComma, kNone, 0},
        {100, kKeyPeriod, kNone, 128},    {5, kKeyComma, kShift, 4},         {5, kKeyPeriod, kShift, 8},
        {0, kKeyComma, kShiftCtrl, 2047}, {2047, kKeyPeriod, kShiftCtrl, 0},
    };
    Frames(1);
    for (const Case& c : cases) {
        L(0, 0).angle = c.angle;
        Do(c.key, c.keys);
        EXPECT_EQ(L(0, 0).angle, c.expected) << c.angle;
    }
}

TEST_F(Commands, ZoomStepsAndItsFloor)
{
    // The step is 4096, 256 with Shift and 80 with Shift and Ctrl, and it is also the floor for
    // that key: 6000 less 4096 would be 1904, so the zoom becomes 4096. Unlike angles, zooms are
    // not rounded to multiples: 1000 less 256 is 744. At the top the sum stops at INT32_MAX
    // instead of overflowing.
    struct Case {
        int32_t zoom;
        uint8_t key;
        EditKeys keys;
        int32_t expected;
    } cases[] = {
        {4096, kKeyPadStar, kNone, 4096},
        {6000, kKeyPadStar, kNone, 4096},
        {65536, kKeyPadStar, kNone, 61440},
        {100, kKeyPadStar, kShiftCtrl, 80},
        {1000, kKeyPadStar, kShift, 744},
        {65536, kKeyPadSlash, kNone, 69632},
        {65536, kKeyPadSlash, kShift, 65792},
        {65536, kKeyPadSlash, kShiftCtrl, 65616},
        {INT32_MAX - 10, kKeyPadSlash, kNone, INT32_MAX},
    };
    Frames(1);
    for (const Case& c : cases) {
        L(0, 0).zoom = c.zoom;
        Do(c.key, c.keys);
        EXPECT_EQ(L(0, 0).zoom, c.expected) << c.zoom;
    }
}

TEST_F(Commands, FlagsFlipsAndTranslucency)
{
    Frames(1);
    L(0, 0).flags = 64;
    Do(kKeyX);
    EXPECT_EQ(L(0, 0).flags, 64 | 256);
    Do(kKeyY);
    EXPECT_EQ(L(0, 0).flags, 64 | 256 | 4);
    L(0, 0).flags = 64 | 32;  // 32 alone counts as state 0
    // T goes round three states: neither bit, 1, then 1 with 32. Starting from 32 alone, the first
    // press gives 1 and drops the 32; the fourth shows that the round starts again. Bit 64 has no
    // part in it and must survive each press.
    const int32_t states[] = {64 | 1, 64 | 1 | 32, 64, 64 | 1};
    for (int32_t s : states) {
        Do(kKeyT);
        EXPECT_EQ(L(0, 0).flags, s);
    }
    Do(kKeyC);  // without Alt nothing
    EXPECT_EQ(L(0, 0).flags, 64 | 1);
    Do(kKeyC, kAlt);
    EXPECT_EQ(L(0, 0).flags, 64 | 1 | 16);
    EXPECT_STREQ(scrMessageText(), "Positioning from corner is enabled.");
    Do(kKeyC, kAlt);
    EXPECT_STREQ(scrMessageText(), "Positioning from origin is enabled.");

    // An empty layer ignores them all.
    L(0, 1).flags = 0;
    At(Position().frame, 1);
    for (uint8_t key : {kKeyX, kKeyY, kKeyT, kKeyComma, kKeyPeriod, kKeyPadStar, kKeyPadSlash})
        Do(key);
    Do(kKeyC, kAlt);
    EXPECT_EQ(L(0, 1).flags, 0);
    EXPECT_EQ(L(0, 1).angle, 0);
    // The keys would have left a trace: from a zoom of 0, the star key on a layer in use stops at
    // its floor of 4096.
    EXPECT_EQ(L(0, 1).zoom, 0);
}

TEST_F(Commands, ArrowsMoveTheLayerOrTheOrigin)
{
    Frames(1);
    L(0, 0) = Layer(1, 5, 5);
    Do(kKeyUp);
    Do(kKeyRight);
    EXPECT_EQ(L(0, 0).x, 6);
    EXPECT_EQ(L(0, 0).y, 4);
    // The layer took both moves, so the origin is still where ResetHeader put it, at 160, 100.
    EXPECT_EQ(k.originY, 100);

    Do(kKeyDown, kO);
    Do(kKeyLeft, kO);
    EXPECT_EQ(k.originX, 159);
    EXPECT_EQ(k.originY, 101);

    // An empty layer: Up and Down move the origin, Left and Right the layer,
    // which marks the animation modified.
    At(Position().frame, 1);
    Do(kKeyUp);
    EXPECT_EQ(k.originY, 100);
    editor.document.clearModified();
    Do(kKeyLeft);
    EXPECT_EQ(L(0, 1).x, -1);
    EXPECT_EQ(L(0, 1).id, 0);
    EXPECT_EQ(k.originX, 159);
    EXPECT_TRUE(Modified());
}

TEST_F(Commands, OriginsFromAFileAtTheEndsOfTheRangeMoveIntoTheView)
{
    struct Case {
        int32_t x, y;
        uint8_t key;
        EditKeys keys;
        int32_t ex, ey;
    } cases[] = {
        {INT32_MIN, INT32_MIN, kKeyUp, kO, 0, 0},
        {INT32_MAX, INT32_MAX, kKeyDown, kO, 319, 199},
        {INT32_MIN, INT32_MAX, kKeyLeft, kO, 0, 199},
        {INT32_MAX, INT32_MIN, kKeyRight, Keys(false, true, false, true), 319, 0},  // Ctrl: the picture stays
        {INT32_MAX, INT32_MIN, kKeyUp, kNone, 319, 0},                              // an empty layer
    };
    Frames(1);
    // Both coordinates are brought into 0 to 319 and 0 to 199, also the one the key does not move:
    // Up with O held corrects x as well as y.
    for (const Case& c : cases) {
        k.originX = c.x;
        k.originY = c.y;
        k.frames[0].layers[0] = Layer(1, 0, 0);
        // With O held the arrows move the origin even on the layer in use. Without it, only an
        // empty layer lets Up reach the origin, hence layer 1.
        At(0, c.keys.oHeld ? 0 : 1);
        Do(c.key, c.keys);
        EXPECT_EQ(k.originX, c.ex) << c.x << ", " << c.y;
        EXPECT_EQ(k.originY, c.ey) << c.x << ", " << c.y;
        if (c.keys.ctrl) {
            // The layer moved the other way, as far as an int reaches.
            EXPECT_EQ(L(0, 0).x, INT32_MAX - 319);
            // The origin went from INT32_MIN up to 0, which is 2^31, so the layer goes down from 0
            // by as much, and that is exactly INT32_MIN.
            EXPECT_EQ(L(0, 0).y, INT32_MIN);
        }
    }
}

TEST_F(Commands, TicksPerFrameNeverBelowOne)
{
    k.ticksPerFrame = 2;
    Do(kKeyMinus);
    Do(kKeyMinus);
    Do(kKeyMinus);
    EXPECT_EQ(k.ticksPerFrame, 1);
    // One press is enough to get from 1 to 2, so the extra presses of minus were not counted below
    // the floor.
    Do(kKeyEquals);
    EXPECT_EQ(k.ticksPerFrame, 2);
    EXPECT_TRUE(Modified());
}

TEST_F(Commands, NoCommandMakesTheAnimationLongerThan32BitsOfTicks)
{
    constexpr int32_t kThird = INT32_MAX / 3;  // three frames of it fit, just
    // Two frames of 2^30 ticks make 2^31, one more than INT32_MAX, so the first three cases are
    // refused. Two frames of 2^30 - 1 still fit. Without frames the length is 0 whatever the
    // ticks, so the last case is accepted although the ticks can't go higher.
    struct Case {
        const char* what;
        int nFrames;
        int32_t ticks;
        int frame;
        uint8_t key;
        EditKeys keys;
        bool refused;
    } cases[] = {
        {"Ins on the next place", 1, 1 << 30, 1, kKeyIns, kNone, true},
        {"Alt+Ins", 1, 1 << 30, 0, kKeyIns, kAlt, true},
        {"=", 2, (1 << 30) - 1, 0, kKeyEquals, kNone, true},
        {"= on the last tick that fits", 2, (1 << 30) - 2, 0, kKeyEquals, kNone, false},
        {"Ins up to the limit", 2, kThird, 2, kKeyIns, kNone, false},
        {"Alt+Ins up to the limit", 2, kThird, 1, kKeyIns, kAlt, false},
        {"= at the limit of ticks, without frames", 0, INT32_MAX, 0, kKeyEquals, kNone, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case needs a blank record, since the one before may have added frames or changed
        // the ticks.
        std::memset(static_cast<void*>(&k), 0, sizeof(KAF));
        k.ResetHeader(160, 100);
        Frames(c.nFrames);
        k.ticksPerFrame = c.ticks;
        At(c.frame);
        editor.document.clearModified();
        // A known text tells the outcomes apart: a refusal must replace it, and a command that
        // succeeds must leave it.
        scrSetMessage("before");
        std::vector<uint8_t> before(sizeof(KAF));
        std::memcpy(before.data(), &k, sizeof(KAF));
        Do(c.key, c.keys);
        // The product is taken in 64 bits; in 32 bits it could overflow and hide the very length
        // this looks for.
        EXPECT_LE(int64_t(k.nFrames) * k.ticksPerFrame, INT32_MAX);
        if (c.refused) {
            // A refused command must leave the whole record as it was, not just the count and the
            // ticks, so it has to decide before it writes anything.
            EXPECT_EQ(std::memcmp(before.data(), &k, sizeof(KAF)), 0);
            EXPECT_FALSE(Modified());
            EXPECT_STREQ(scrMessageText(), kAnimationTooLongMessage);
        } else {
            EXPECT_TRUE(Modified());
            EXPECT_STREQ(scrMessageText(), "before");
        }
    }
}

}  // namespace
}  // namespace edtest
