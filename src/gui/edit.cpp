/*
 * Keeps a line of text with a cursor, edits it from key and mouse events and draws it with a
 * blinking caret. EditNumber filters the typed characters, hands what remains to EditText and then
 * reads the text again into value. Both rely on text being terminated at length, so each edit
 * moves the terminator along with the characters.
 */
#include "gui/edit.h"

#include <cstdio>
#include <cstring>

#include "gfx/gfx.h"
#include "gui/blink.h"
#include "gui/draw.h"
#include "screen/screen.h"
#include "services/keycodes.h"
#include "video/video.h"

EditText::EditText(int left, int top, int width, int height, const char* text) : Widget(left, top, width, height)
{
    length = cursor = CopyText(this->text, text);
    // A width of 154 gives 154 / 8 - 1 = 18 characters. The cap leaves one byte of text for the
    // terminator.
    maxLength = width / 8 - 1;
    if (maxLength > kTextSize - 1)
        maxLength = kTextSize - 1;
    canFocus = 1;
}

void EditText::Paint(int x, int y, uint8_t focus)
{
    int x1 = x + width, y1 = y + height;
    DrawBevel(x, y, x1 - 1, y1 - 1, gStdColor[24], gStdColor[16]);
    DrawRect(x + 1, y + 1, x1 - 2, y1 - 2, gStdColor[0]);
    gColor = focus ? gStdColor[15] : gStdColor[20];
    gfxFillBox(x + 2, y + 2, x1 - 3, y1 - 3);
    int textY = y + height / 2 - 4;
    gfxDrawText(x + 3, textY, gStdColor[0], text, pFont);
    if (focus && IsBlinkOn()) {
        gColor = gStdColor[0];
        // The caret stands behind the first cursor characters and is eight rows high, both ends
        // included.
        gfxVLine(x + 3 + gfxGetTextNLen(text, pFont, cursor), textY, textY + 7);
    }
}

bool EditText::IsEditingKey(uint8_t code)
{
    switch (code) {
    case kKeyBackspace:
    case kKeyHome:
    case kKeyLeft:
    case kKeyRight:
    case kKeyEnd:
    case kKeyDel: return true;
    default: return false;
    }
}

void EditText::Insert(char ch)
{
    if (length >= maxLength)
        return;
    // The count includes the terminator. The check above guarantees the extra byte, as maxLength
    // is at most kTextSize - 1.
    std::memmove(text + cursor + 1, text + cursor, length - cursor + 1);
    text[cursor++] = ch;
    ++length;
}

void EditText::HandleEvent(GEVENT* event)
{
    if ((event->type == evMouseDown || event->type == evMouseDrag) && event->button == 0) {
        // A drag may run far outside the field; the cursor stays on the text.
        int pos = gfxFindTextPos(text, pFont, event->x - left);
        cursor = pos < 0 ? 0 : pos > length ? length : pos;
        SetBlinkOn();
        event->type = evNone;
        return;
    }
    if (event->type != evKey)
        return;

    // Restarting the visible phase keeps the caret in sight while it is being moved.
    SetBlinkOn();
    switch (event->keyCode) {
    case kKeyBackspace:
        if (cursor > 0) {
            // With "abc" and the cursor at 2, two bytes ("c" and the terminator) move to index 1,
            // giving "ac".
            std::memmove(text + cursor - 1, text + cursor, length - cursor + 1);
            --cursor;
            --length;
        }
        break;
    case kKeyHome: cursor = 0; break;
    case kKeyLeft:
        if (cursor > 0)
            --cursor;
        break;
    case kKeyRight:
        if (cursor < length)
            ++cursor;
        break;
    case kKeyEnd: cursor = length; break;
    case kKeyDel:
        if (cursor < length) {
            // The count is one less than for Backspace because the move starts behind the cursor,
            // yet it still takes in the terminator.
            std::memmove(text + cursor, text + cursor + 1, length - cursor);
            --length;
        }
        break;
    default:
        // A key without a character is left for the containers.
        if (event->ascii == 0)
            return;
        Insert(event->ascii);
        break;
    }
    event->type = evNone;
}

EditNumber::EditNumber(int left, int top, int width, int height, int32_t value)
    : EditText(left, top, width, height, ""),
      value(value)
{
    // The longest value, -2147483648, needs 11 characters and the terminator.
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", static_cast<int>(value));
    length = cursor = CopyText(text, digits);
}

void EditNumber::HandleEvent(GEVENT* event)
{
    // Digits and the minus keep the caret's blink phase while typing.
    if (event->type == evKey && !IsEditingKey(event->keyCode)) {
        // A minus is taken only at the start of a text that has none; elsewhere it is used up
        // without effect.
        if (event->keyCode == kKeyMinus) {
            if (cursor == 0 && text[0] != '-')
                Insert('-');
            event->type = evNone;
        } else if (event->ascii != 0) {
            if (event->ascii >= '0' && event->ascii <= '9')
                Insert(event->ascii);
            event->type = evNone;
        }
    }
    // Editing keys, mouse events and keys without a character arrive here with their type intact.
    if (event->type != evNone)
        EditText::HandleEvent(event);
    // Runs after every event, so value follows the text even when Backspace or Delete changed it.
    value = ParseNumber(text);
}

int32_t ParseNumber(const char* text)
{
    bool negative = *text == '-';
    if (negative)
        ++text;
    int64_t magnitude = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        magnitude = magnitude * 10 + (*text - '0');
        // Capping after each digit keeps the 64-bit product from overflowing however long the text
        // is. The cap is 2147483648, one above INT32_MAX, so that -2147483648 can still be
        // reached; a positive result is lowered to 2147483647 below.
        if (magnitude > int64_t{INT32_MAX} + 1)
            magnitude = int64_t{INT32_MAX} + 1;
    }
    int64_t result = negative ? -magnitude : magnitude;
    if (result > INT32_MAX)
        result = INT32_MAX;
    return static_cast<int32_t>(result);
}
