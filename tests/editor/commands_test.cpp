// The edit loop's commands on a record: navigation, frames and layers,
// placement, timing, and the mouse.
#include <string>

#include "editor/editloop.h"
#include "editor_fixture.h"

namespace edtest {
namespace {

using Commands = RecordTest;

struct NavCase {
    int nFrames, frame;
    uint8_t key;
    int expected;
    bool full;  // the "animation is full" message
};

TEST_F(Commands, NavigationStaysWithinTheFramesAndTheRecord)
{
    const NavCase cases[] = {
        {10, 0, k1, 0, false},       {10, 5, k1, 4, false},         {10, 9, k2, 10, false},
        {10, 10, k2, 10, false},     {10, 3, kHome, 0, false},      {10, 3, kEnd, 10, false},
        {0, 0, kEnd, 0, false},      {1024, 1022, k2, 1023, false}, {1024, 1023, k2, 1023, true},
        {1024, 5, kEnd, 1023, true},
    };
    for (const NavCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nFrames << " frames, frame " << c.frame << ", key " << int(c.key));
        scrReset();
        k.nFrames = c.nFrames;
        gEdit.frame = c.frame;
        Do(c.key);
        EXPECT_EQ(gEdit.frame, c.expected);
        EXPECT_EQ(std::string(scrMessageText()) == kAnimationFullMessage, c.full);
        EXPECT_EQ(isModified, 0);
    }
}

TEST_F(Commands, PageKeysMoveAndSwapLayers)
{
    Frames(3);
    L(0, 1) = Layer(2);
    L(1, 1) = Layer(2, 7);
    gEdit.frame = 1;

    Do(kPgDn);  // at layer 0 already
    EXPECT_EQ(gEdit.layer, 0);
    Do(kPgUp, kShift);  // swaps layers 0 and 1 of frame 1 only
    EXPECT_EQ(gEdit.layer, 1);
    EXPECT_EQ(L(1, 1).id, 1);
    EXPECT_EQ(L(1, 0).id, 2);
    EXPECT_EQ(L(0, 0).id, 1);
    EXPECT_EQ(isModified, 1);

    Do(kPgDn, kShiftCtrl);  // swaps layers 1 and 0 of every frame
    EXPECT_EQ(gEdit.layer, 0);
    EXPECT_EQ(L(1, 0).id, 1);
    EXPECT_EQ(L(0, 0).id, 2);
    EXPECT_EQ(L(2, 1).id, 1);

    gEdit.layer = 7;
    isModified = 0;
    Do(kPgUp, kShift);
    EXPECT_EQ(gEdit.layer, 7);
    EXPECT_EQ(isModified, 0);
}

TEST_F(Commands, FramesInsertedAndDeleted)
{
    Frames(3);
    gEdit.frame = 1;
    Do(kIns, kAlt);
    ASSERT_EQ(k.nFrames, 4);
    EXPECT_EQ(L(1, 0).id, 0);
    EXPECT_EQ(L(2, 0).x, 1);
    EXPECT_EQ(L(3, 0).x, 2);

    Do(kDel, kAlt);
    Do(kDel, kAlt);
    ASSERT_EQ(k.nFrames, 2);
    EXPECT_EQ(L(1, 0).x, 2);
    EXPECT_EQ(L(2, 0).id, 0);  // the frame past the end is cleared

    gEdit.frame = 2;  // the place of the next frame: nothing to delete
    isModified = 0;
    Do(kDel, kAlt);
    EXPECT_EQ(k.nFrames, 2);
    EXPECT_EQ(isModified, 0);
}

TEST_F(Commands, AltInsOnAFullRecordAddsNothing)
{
    Frames(1024);
    gEdit.frame = 1023;
    Do(kIns, kAlt);
    EXPECT_EQ(k.nFrames, 1024);
    EXPECT_EQ(L(1023, 0).x, 1023);
    EXPECT_STREQ(scrMessageText(), kAnimationFullMessage);
    EXPECT_EQ(isModified, 0);
}

TEST_F(Commands, CtrlInsAndDelShiftLayersInEveryFrame)
{
    Frames(2);
    for (int f = 0; f < 2; f++)
        for (int l = 0; l < 8; l++)
            L(f, l) = Layer(1, 10 * f + l);
    gEdit.layer = 2;
    Do(kIns, kCtrl);
    for (int f = 0; f < 2; f++) {
        EXPECT_EQ(L(f, 1).x, 10 * f + 1);
        EXPECT_EQ(L(f, 2).id, 0);
        EXPECT_EQ(L(f, 3).x, 10 * f + 2);
        EXPECT_EQ(L(f, 7).x, 10 * f + 6);  // the old layer 7 is gone
    }
    Do(kDel, kCtrl);
    Do(kDel, kCtrl);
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
    L(1, 3) = Layer(0);
    L(0, 3) = Layer(2, 5, 6, 1234);
    L(0, 3).angle = 99;
    gEdit = {1, 3};
    Do(kIns);
    EXPECT_EQ(std::memcmp(&L(1, 3), &L(0, 3), sizeof(TILE_FRAME)), 0);
    EXPECT_EQ(k.nFrames, 2);

    // On the place of the next frame it creates the frame.
    gEdit = {2, 0};
    Do(kIns);
    EXPECT_EQ(k.nFrames, 3);
    EXPECT_EQ(L(2, 0).x, 1);

    // A layer in use, or frame 0, is left alone.
    isModified = 0;
    gEdit = {1, 0};
    Do(kIns);
    gEdit = {0, 4};
    Do(kIns);
    EXPECT_EQ(isModified, 0);
    EXPECT_EQ(L(0, 4).id, 0);
}

TEST_F(Commands, DelClearsALayerInUse)
{
    Frames(1);
    Do(kDel);
    EXPECT_EQ(L(0, 0).id, 0);
    EXPECT_EQ(L(0, 0).zoom, 0);
    EXPECT_EQ(isModified, 1);
}

TEST_F(Commands, AnglesGoToMultiplesOfTheStep)
{
    struct Case {
        uint16_t angle;
        uint8_t key;
        EditKeys keys;
        uint16_t expected;
    } cases[] = {
        {0, kComma, kNone, 1920},      {1920, kPeriod, kNone, 0},      {100, kComma, kNone, 0},
        {100, kPeriod, kNone, 128},    {5, kComma, kShift, 4},         {5, kPeriod, kShift, 8},
        {0, kComma, kShiftCtrl, 2047}, {2047, kPeriod, kShiftCtrl, 0},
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
    struct Case {
        int32_t zoom;
        uint8_t key;
        EditKeys keys;
        int32_t expected;
    } cases[] = {
        {4096, kPadStar, kNone, 4096},
        {6000, kPadStar, kNone, 4096},
        {65536, kPadStar, kNone, 61440},
        {100, kPadStar, kShiftCtrl, 80},
        {1000, kPadStar, kShift, 744},
        {65536, kPadSlash, kNone, 69632},
        {65536, kPadSlash, kShift, 65792},
        {65536, kPadSlash, kShiftCtrl, 65616},
        {INT32_MAX - 10, kPadSlash, kNone, INT32_MAX},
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
    Do(kX);
    EXPECT_EQ(L(0, 0).flags, 64 | 256);
    Do(kY);
    EXPECT_EQ(L(0, 0).flags, 64 | 256 | 4);
    L(0, 0).flags = 64 | 32;  // 32 alone counts as state 0
    const int32_t states[] = {64 | 1, 64 | 1 | 32, 64, 64 | 1};
    for (int32_t s : states) {
        Do(kT);
        EXPECT_EQ(L(0, 0).flags, s);
    }
    Do(kC);  // without Alt nothing
    EXPECT_EQ(L(0, 0).flags, 64 | 1);
    Do(kC, kAlt);
    EXPECT_EQ(L(0, 0).flags, 64 | 1 | 16);
    EXPECT_STREQ(scrMessageText(), "Positioning from corner is enabled.");
    Do(kC, kAlt);
    EXPECT_STREQ(scrMessageText(), "Positioning from origin is enabled.");

    // An empty layer ignores them all.
    L(0, 1).flags = 0;
    gEdit.layer = 1;
    for (uint8_t key : {kX, kY, kT, kComma, kPeriod, kPadStar, kPadSlash})
        Do(key);
    Do(kC, kAlt);
    EXPECT_EQ(L(0, 1).flags, 0);
    EXPECT_EQ(L(0, 1).angle, 0);
    EXPECT_EQ(L(0, 1).zoom, 0);
}

TEST_F(Commands, ArrowsMoveTheLayerOrTheOrigin)
{
    Frames(1);
    L(0, 0) = Layer(1, 5, 5);
    Do(kUp);
    Do(kRight);
    EXPECT_EQ(L(0, 0).x, 6);
    EXPECT_EQ(L(0, 0).y, 4);
    EXPECT_EQ(k.originY, 100);

    Do(kDown, kO);
    Do(kLeft, kO);
    EXPECT_EQ(k.originX, 159);
    EXPECT_EQ(k.originY, 101);

    // An empty layer: Up and Down move the origin, Left and Right the layer.
    gEdit.layer = 1;
    Do(kUp);
    EXPECT_EQ(k.originY, 100);
    Do(kLeft);
    EXPECT_EQ(L(0, 1).x, -1);
    EXPECT_EQ(k.originX, 159);
}

TEST_F(Commands, TicksPerFrameNeverBelowOne)
{
    k.ticksPerFrame = 2;
    Do(kMinus);
    Do(kMinus);
    Do(kMinus);
    EXPECT_EQ(k.ticksPerFrame, 1);
    Do(kEquals);
    EXPECT_EQ(k.ticksPerFrame, 2);
    EXPECT_EQ(isModified, 1);
}

}  // namespace
}  // namespace edtest
