// The event source: key events with modifiers and characters, and the mouse
// presses, releases, repeats and drags made from the mouse state.
#include <cstring>

#include "gui_fixture.h"

using namespace guitest;

namespace {

using EventTest = GuiTest;

// One key press and what its event must carry; an ascii of 0 means no character. The list only
// refers to its elements, so copying a case does not keep them alive.
struct KeyCase {
    std::initializer_list<uint8_t> held;
    uint8_t code;
    char ascii;
    bool shift, ctrl, alt;
};

TEST_F(EventTest, KeyEventsCarryModifiersAndCharacters)
{
    // Shift selects the other character, but Ctrl or Alt suppresses it even when Shift is held
    // too. Enter has a character, 13, while the cursor key has none.
    const KeyCase cases[] = {
        {{}, kKeyA, 'a', false, false, false},
        {{kKeyLShift}, kKeyA, 'A', true, false, false},
        {{kKeyRShift}, kKey1, '!', true, false, false},
        {{kKeyLCtrl}, kKeyA, 0, false, true, false},
        {{kKeyRCtrl, kKeyLShift}, kKeyA, 0, true, true, false},
        {{kKeyLAlt}, kKeyA, 0, false, false, true},
        {{kKeyRAlt, kKeyLShift}, kKeyY, 0, true, false, true},
        {{}, kKeyEnter, 13, false, false, false},
        {{}, kKeyLeft, 0, false, false, false},
    };
    for (const KeyCase& c : cases) {
        GEVENT e = KeyEvent(c.code, c.held);
        SCOPED_TRACE(testing::Message() << "code " << int(c.code));
        EXPECT_EQ(e.type, evKey);
        EXPECT_EQ(e.keyCode, c.code);
        EXPECT_EQ(e.ascii, c.ascii);
        EXPECT_EQ(e.shift, c.shift);
        EXPECT_EQ(e.ctrl, c.ctrl);
        EXPECT_EQ(e.alt, c.alt);
    }
}

TEST_F(EventTest, SideFlagsNameTheKeyHeld)
{
    GEVENT e = KeyEvent(kKeyA, {kKeyRShift, kKeyLCtrl, kKeyRAlt});
    EXPECT_FALSE(e.lShift);
    EXPECT_TRUE(e.rShift);
    EXPECT_TRUE(e.lCtrl);
    EXPECT_FALSE(e.rCtrl);
    EXPECT_FALSE(e.lAlt);
    EXPECT_TRUE(e.rAlt);
    uint16_t flags;
    // Pins the layout: the flags are 16 bits at byte 4 of the event. Three general modifier bits
    // and three side bits are set, and the exact comparison also proves the others clear.
    std::memcpy(&flags, reinterpret_cast<const uint8_t*>(&e) + 4, 2);
    EXPECT_EQ(flags, 0x1 | 0x2 | 0x4 | 0x10 | 0x20 | 0x100);
}

TEST_F(EventTest, EscClearsItsKeyTableEntry)
{
    // Set by hand, so the zero below can only come from making the event; the fixture releases
    // just the modifiers.
    keystatus[kKeyEsc] = 1;
    GEVENT e = KeyEvent(kKeyEsc);
    EXPECT_EQ(e.ascii, 27);
    EXPECT_EQ(keystatus[kKeyEsc], 0);
}

TEST_F(EventTest, KeyComesBeforeTheMouse)
{
    // Key and button are both pending, but each call gives one event. The press is not lost: the
    // next pass reports it.
    Press(kKeyA);
    MouseAt(100, 50);
    Mouse::buttons = 1;
    GEVENT e = Next(2);
    EXPECT_EQ(e.type, evKey);
    EXPECT_EQ(e.x, 0);  // the mouse was not examined
    e = Next(2);
    EXPECT_EQ(e.type, evMouseDown);
    EXPECT_EQ(e.x, 100);
    EXPECT_EQ(e.y, 50);
    EXPECT_EQ(Next(2).type, evNone);
}

TEST_F(EventTest, DoubleClickWithinSixtyTicks)
{
    // The presses fall at ticks 1000, 1059 and 1119. The gaps are 59 and 60, and only a gap below
    // 60 makes a double click. The third is measured from the second press, although that was
    // itself a double click.
    gFrameClock = 1000;
    Mouse::buttons = 1;
    GEVENT first = Next(0);
    EXPECT_EQ(first.type, evMouseDown);
    EXPECT_FALSE(first.doubleClick);
    Mouse::buttons = 0;
    EXPECT_EQ(Next(10).type, evMouseUp);

    Mouse::buttons = 1;  // 59 ticks after the first press
    GEVENT second = Next(49);
    EXPECT_EQ(second.type, evMouseDown);
    EXPECT_TRUE(second.doubleClick);
    Mouse::buttons = 0;
    Next(1);

    Mouse::buttons = 1;  // exactly 60 ticks after the second press
    GEVENT third = Next(59);
    EXPECT_EQ(third.type, evMouseDown);
    EXPECT_FALSE(third.doubleClick);
}

// The clock reads 0 here, so a reset state that looked like a press at tick 0 would make this
// first press a double click.
TEST_F(EventTest, FirstPressAtClockStartIsNoDoubleClick)
{
    Mouse::buttons = 1;
    EXPECT_FALSE(Next(0).doubleClick);
}

// A repeat needs more than 60 ticks of holding and takes 6 off the count, so with passes of 2
// ticks it comes at 62 and then on every third pass.
TEST_F(EventTest, HeldStillButtonRepeatsAfterSixtyTicksThenEverySix)
{
    Mouse::buttons = 1;
    ASSERT_EQ(Next(0).type, evMouseDown);
    // Held 60 ticks: not yet.
    for (int i = 0; i < 30; ++i)
        ASSERT_EQ(Next(2).type, evNone) << i;
    // 62 ticks: the first repeat, leaving 56.
    EXPECT_EQ(Next(2).type, evMouseRepeat);
    // 58, 60: none; 62 again: the second repeat.
    EXPECT_EQ(Next(2).type, evNone);
    EXPECT_EQ(Next(2).type, evNone);
    EXPECT_EQ(Next(2).type, evMouseRepeat);
}

TEST_F(EventTest, MovementWhileHeldDragsAndKeepsCountingTime)
{
    Mouse::buttons = 1;
    Next(0);
    MouseAt(10, 10, 3, -1);
    GEVENT e = Next(40);
    EXPECT_EQ(e.type, evMouseDrag);
    EXPECT_EQ(e.dx, 3);
    EXPECT_EQ(e.dy, -1);
    // Clears the movement; with dx and dy still set the next pass would be a drag again. The 40
    // ticks of the drag count, and 22 more make 62.
    MouseAt(10, 10);
    EXPECT_EQ(Next(22).type, evMouseRepeat);  // 62 ticks held in all
}

TEST_F(EventTest, LowerButtonWinsAndEachIsReportedInTurn)
{
    // Bits 1 and 2 are down together. The button number is the bit's index, and two changes take
    // two passes, the lower first.
    Mouse::buttons = 0b110;
    GEVENT e = Next(0);
    EXPECT_EQ(e.type, evMouseDown);
    EXPECT_EQ(e.button, 1);
    e = Next(0);
    EXPECT_EQ(e.type, evMouseDown);
    EXPECT_EQ(e.button, 2);
    // Bit 2 stays down, so only button 1 is released. After that no time passes, so the held
    // button gives no event.
    Mouse::buttons = 0b100;
    e = Next(0);
    EXPECT_EQ(e.type, evMouseUp);
    EXPECT_EQ(e.button, 1);
    EXPECT_EQ(Next(0).type, evNone);
}

TEST(BlinkTest, CycleOfSixtyOnFortyOff)
{
    // These tests run without the fixture, so they set the phase themselves. Phases 0 to 59 are
    // lit and 60 to 99 dark; the hundredth tick wraps to 0.
    SetBlinkOn();
    UpdateBlinkClock(59);
    EXPECT_TRUE(IsBlinkOn());
    UpdateBlinkClock(1);
    EXPECT_FALSE(IsBlinkOn());
    UpdateBlinkClock(39);
    EXPECT_FALSE(IsBlinkOn());
    UpdateBlinkClock(1);
    EXPECT_TRUE(IsBlinkOn());
    EXPECT_EQ(blinkPhase(), 0);
    // Jumps to the start of the dark part, so the caret lights again after 40 ticks.
    SetBlinkOff();
    EXPECT_EQ(blinkPhase(), 60);
    EXPECT_FALSE(IsBlinkOn());
}

TEST(BlinkTest, SlowFrameStaysInRange)
{
    SetBlinkOn();
    // One frame may span many cycles, so taking off 100 once would not do: 12345 ticks from phase
    // 0 leave 45.
    UpdateBlinkClock(12345);
    EXPECT_EQ(blinkPhase(), 45);
    UpdateBlinkClock(0x7FFFFF00);
    EXPECT_GE(blinkPhase(), 0);
    EXPECT_LT(blinkPhase(), 100);
}

}  // namespace
