// Edit fields: typing, the editing keys, caret placement by the mouse, the
// fixed text field, and the number field's rules.
#include <string>

#include "gui/draw.h"
#include "gui/edit.h"
#include "gui/text.h"
#include "gui_fixture.h"

using namespace guitest;

namespace {

// Drives fields directly through HandleEvent, with no window around them. The fixture's SetUp
// resets the keys, the mouse, the clocks and the blink, so every test starts with the caret lit.
class EditTest : public GuiTest {
protected:
    // Feeds one key to the field, as its container would.
    static GEVENT Key(EditText* field, uint8_t code, std::initializer_list<uint8_t> held = {})
    {
        GEVENT e = KeyEvent(code, held);
        // The field changes the event in place, and the returned copy shows whether it was
        // consumed (type evNone). KeyEvent has already released the modifiers, so the field learns
        // of them from the event, not from the key table.
        field->HandleEvent(&e);
        return e;
    }
    static void Type(EditText* field, const char* codes)
    {
        for (const char* p = codes; *p; ++p)
            Key(field, static_cast<uint8_t>(keyCodeByName(std::string(1, *p).c_str())));
    }
};

TEST_F(EditTest, ConstructorSetsCursorLengthAndRoom)
{
    EditText field(4, 4, 154, 16, "abc");
    EXPECT_STREQ(field.text, "abc");
    EXPECT_EQ(field.length, 3);
    EXPECT_EQ(field.cursor, 3);
    // The limit follows from the width: 18 characters of 8 pixels take 144 of the 154 pixels.
    EXPECT_EQ(field.maxLength, 18);
    EXPECT_TRUE(field.canFocus);
}

TEST_F(EditTest, NineteenthCharacterIsRefused)
{
    EditText field(4, 4, 154, 16, "");
    for (int i = 0; i < 19; ++i) {
        // Put out before each key, so a lit caret afterwards proves that this very key restarted
        // it, the refused one included.
        SetBlinkOff();
        GEVENT e = Key(&field, kKeyA);
        EXPECT_EQ(e.type, evNone);  // consumed even when refused
        EXPECT_TRUE(IsBlinkOn());
    }
    EXPECT_EQ(field.length, 18);
    EXPECT_EQ(std::string(field.text), std::string(18, 'a'));
}

TEST_F(EditTest, InsertAndEditAtTheCursor)
{
    EditText field(0, 0, 154, 16, "ace");
    // The cursor starts at 3, behind the text. Two steps left put it at 1, so 'b' goes between 'a'
    // and 'c' and the cursor moves on to 2.
    Key(&field, kKeyLeft);
    Key(&field, kKeyLeft);
    Key(&field, kKeyB);
    EXPECT_STREQ(field.text, "abce");
    EXPECT_EQ(field.cursor, 2);
    // Del takes the 'c' behind the cursor and leaves the cursor at 2; Backspace then takes the 'b'
    // before it and moves it to 1.
    Key(&field, kKeyDel);
    EXPECT_STREQ(field.text, "abe");
    Key(&field, kKeyBackspace);
    EXPECT_STREQ(field.text, "ae");
    EXPECT_EQ(field.cursor, 1);
    Key(&field, kKeyEnd);
    EXPECT_EQ(field.cursor, 2);
    Key(&field, kKeyRight);
    EXPECT_EQ(field.cursor, 2);
    Key(&field, kKeyHome);
    EXPECT_EQ(field.cursor, 0);
    Key(&field, kKeyLeft);
    EXPECT_EQ(field.cursor, 0);
    Key(&field, kKeyA, {kKeyLShift});
    EXPECT_STREQ(field.text, "Aae");
    EXPECT_EQ(field.length, 3);
}

// Neither key finds a character to remove, yet both count as used: the event is consumed and the
// caret lights up again.
TEST_F(EditTest, BackspaceAtStartAndDeleteAtEndOnlyRestartTheCaret)
{
    EditText field(0, 0, 154, 16, "xy");
    Key(&field, kKeyHome);
    SetBlinkOff();
    GEVENT e = Key(&field, kKeyBackspace);
    EXPECT_EQ(e.type, evNone);
    EXPECT_TRUE(IsBlinkOn());
    EXPECT_STREQ(field.text, "xy");
    Key(&field, kKeyEnd);
    SetBlinkOff();
    e = Key(&field, kKeyDel);
    EXPECT_EQ(e.type, evNone);
    EXPECT_TRUE(IsBlinkOn());
    EXPECT_STREQ(field.text, "xy");
    EXPECT_EQ(field.cursor, 2);
}

TEST_F(EditTest, KeyWithoutCharacterIsLeftForTheContainers)
{
    EditText field(0, 0, 154, 16, "xy");
    SetBlinkOff();
    // With Ctrl held the event carries no character, so nothing is inserted and the event keeps
    // its type. The caret restarts all the same, so a lit caret does not mean that the key was
    // consumed.
    GEVENT e = Key(&field, kKeyA, {kKeyLCtrl});
    EXPECT_EQ(e.type, evKey);
    EXPECT_TRUE(IsBlinkOn());
    EXPECT_STREQ(field.text, "xy");
}

TEST_F(EditTest, MousePressPlacesTheCaretAfterWholeCharacters)
{
    // The 8x8 character set: 8 pixels per character.
    ASSERT_EQ(pFont, nullptr);
    EditText field(20, 0, 154, 16, "abcd");
    // Only characters wholly to the left of the pointer count, without rounding to the nearest
    // gap: 27 is 7 pixels into the field and gives 0, 28 is 8 pixels in and gives 1, 51 is 31
    // pixels in and gives 3. Beyond the text the cursor stops at its length, and left of the field
    // at 0.
    struct {
        int x;
        int cursor;
    } cases[] = {
        {20, 0}, {27, 0}, {28, 1}, {43, 2}, {51, 3}, {52, 4}, {150, 4}, {5, 0}, {-300, 0},
    };
    // x is relative to the owner; positions count from the field's left edge.
    for (auto c : cases) {
        GEVENT e = MouseEvent(evMouseDown, c.x, 5);
        field.HandleEvent(&e);
        EXPECT_EQ(field.cursor, c.cursor) << c.x;
        EXPECT_EQ(e.type, evNone);
    }
    // The last case left the cursor at 0, so the 3 comes from the drag: (44 - 20) / 8.
    GEVENT drag = MouseEvent(evMouseDrag, 44, 5, 1, 0);
    field.HandleEvent(&drag);
    EXPECT_EQ(field.cursor, 3);
    GEVENT right = MouseEvent(evMouseDown, 44, 5, 0, 0, 1);  // right button: ignored
    // The drag left the cursor at 3, which is also what x = 44 would give; from 0, a press that
    // was wrongly handled would show.
    field.cursor = 0;
    field.HandleEvent(&right);
    EXPECT_EQ(field.cursor, 0);
    EXPECT_EQ(right.type, evMouseDown);
}

TEST_F(EditTest, LongTextsStayInsideTheirField)
{
    std::string longText(400, 'q');
    EditText field(0, 0, 154, 16, longText.c_str());
    // The constructor cuts the text to the buffer, not to maxLength, so length may start far above
    // the limit of 18.
    EXPECT_EQ(field.length, kTextSize - 1);
    EXPECT_EQ(field.text[kTextSize - 1], 0);
    Key(&field, kKeyA);  // no room: maxLength is 18
    EXPECT_EQ(field.length, kTextSize - 1);
    // Only insertion is checked against the limit; removing works while the text is still too
    // long.
    Key(&field, kKeyBackspace);
    EXPECT_EQ(field.length, kTextSize - 2);

    // A field wider than the text can hold still stops at 255 characters.
    EditText wide(0, 0, 8 * 1000, 16, longText.c_str());
    EXPECT_EQ(wide.maxLength, kTextSize - 1);
    Key(&wide, kKeyA);
    EXPECT_EQ(wide.length, kTextSize - 1);
    EXPECT_EQ(wide.text[kTextSize - 1], 0);
}

TEST_F(EditTest, LongLabelAndTitleAreCutToTheirField)
{
    std::string longText(400, 'L');
    Label label(0, 0, longText.c_str());
    EXPECT_EQ(std::string(label.text), longText.substr(0, kTextSize - 1));
    // The width is measured after the cut: 255 characters of 8 pixels, not 400.
    EXPECT_EQ(label.width, 8 * (kTextSize - 1));
    EXPECT_EQ(label.height, 8);
    TitleBar title(0, 0, 100, 12, longText.c_str());
    EXPECT_EQ(std::string(title.text), longText.substr(0, kTextSize - 1));
    Label shortLabel(0, 0, "&Name");
    // The ampersand counts towards the width: five characters of 8 pixels, not four.
    EXPECT_EQ(shortLabel.width, 40);
}

TEST_F(EditTest, NumberFieldStartsWithTheValue)
{
    EditNumber n(0, 0, 154, 16, -42);
    EXPECT_STREQ(n.text, "-42");
    EXPECT_EQ(n.cursor, 3);
    EXPECT_EQ(n.value, -42);
    EXPECT_EQ(n.maxLength, 18);
}

TEST_F(EditTest, NumberFieldTakesDigitsAndOneLeadingMinus)
{
    EditNumber n(0, 0, 154, 16, 0);
    // The value 0 is shown as "0", which must go first or the digits would follow it. An empty
    // field is allowed and has the value 0.
    Key(&n, kKeyBackspace);
    EXPECT_STREQ(n.text, "");
    EXPECT_EQ(n.value, 0);
    Key(&n, kKey1);
    Key(&n, kKey5);
    EXPECT_EQ(n.value, 15);
    GEVENT e = Key(&n, kKeyMinus);  // not at the start: swallowed
    EXPECT_EQ(e.type, evNone);
    EXPECT_STREQ(n.text, "15");
    Key(&n, kKeyHome);
    Key(&n, kKeyMinus, {kKeyLShift});  // with Shift it is still the minus key
    EXPECT_STREQ(n.text, "-15");
    EXPECT_EQ(n.cursor, 1);
    EXPECT_EQ(n.value, -15);
    Key(&n, kKeyHome);
    // The cursor is at 0 again, so the place would be right; the minus already there is what
    // refuses this one.
    Key(&n, kKeyMinus);  // a second minus
    EXPECT_STREQ(n.text, "-15");
    Key(&n, kKeyEnd);
    Key(&n, kKeyPadMinus);  // the keypad's minus is a character, not the key
    Key(&n, kKeyA);
    Key(&n, kKeyA, {kKeyLShift});
    // Digits are told by their character, not by the key, so the 1 key with Shift is refused, but
    // still swallowed.
    e = Key(&n, kKey1, {kKeyLShift});  // '!'
    EXPECT_EQ(e.type, evNone);
    EXPECT_STREQ(n.text, "-15");
    Key(&n, kKeyBackspace);
    Key(&n, kKeyBackspace);
    EXPECT_STREQ(n.text, "-");
    EXPECT_EQ(n.value, 0);
}

TEST_F(EditTest, DigitsKeepTheBlinkPhase)
{
    EditNumber n(0, 0, 154, 16, 7);
    SetBlinkOff();
    // Unlike a character typed in a text field, an accepted digit leaves the caret's phase alone;
    // moving the cursor restarts it.
    Key(&n, kKey5);
    EXPECT_FALSE(IsBlinkOn());
    EXPECT_EQ(n.value, 75);
    Key(&n, kKeyLeft);
    EXPECT_TRUE(IsBlinkOn());
}

TEST_F(EditTest, NumberFieldIsLimitedLikeText)
{
    EditNumber n(0, 0, 154, 16, 0);
    Key(&n, kKeyBackspace);
    for (int i = 0; i < 20; ++i)
        Key(&n, kKey1);
    // Two of the twenty keys are refused. The eighteen ones left exceed the 32-bit range, so the
    // text and the value no longer agree.
    EXPECT_EQ(n.length, 18);
    EXPECT_EQ(n.value, INT32_MAX);  // saturates instead of overflowing
}

TEST(ParseNumberTest, Table)
{
    // Reading stops at the first character that is no digit, keeping what came before: "12a3"
    // gives 12, and "--5" stops at the second minus with 0. Both ends of the range are reached
    // exactly, and longer numbers stay there.
    struct {
        const char* text;
        int32_t value;
    } cases[] = {
        {"", 0},
        {"-", 0},
        {"0", 0},
        {"123", 123},
        {"-123", -123},
        {"12a3", 12},
        {"007", 7},
        {"--5", 0},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"99999999999999999", INT32_MAX},
        {"-99999999999999999", INT32_MIN},
    };
    for (auto c : cases)
        EXPECT_EQ(ParseNumber(c.text), c.value) << c.text;
}

}  // namespace
