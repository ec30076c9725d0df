/*
 * Draws push buttons and turns key and mouse events into activations. In Button and TextButton an
 * activation goes through Click, which runs clickProc and then ends the modal run with result;
 * ScrollButton calls clickProc itself, and ThumbButton only moves. The two halves meet in pressed:
 * the event handlers set it and the Paint methods choose the face by it. Button and TextButton set
 * the type of an event they have used to evNone.
 */
#include "gui/button.h"

#include "gfx/gfx.h"
#include "gui/draw.h"
#include "resource/resource.h"
#include "screen/screen.h"
#include "services/key.h"
#include "video/video.h"

namespace {

// The shifted table gives the upper-case letter whether or not Shift is held, which matches the
// upper-case result of GetHotKey. The test for 0 keeps a button without a hot key from matching
// keys that have no character.
bool IsHotKey(const GEVENT* event, char hotKey)
{
    return event->type == evKey && hotKey != 0 && ScanToAsciiShifted[event->keyCode] == static_cast<uint8_t>(hotKey);
}

}  // namespace

Button::Button(int left, int top, int width, int height, MODAL_RESULT result)
    : Widget(left, top, width, height),
      result(result)
{
}

void Button::Click()
{
    // The callback runs before the modal run is ended, so it still sees the dialog open.
    if (clickProc != nullptr)
        clickProc(this);
    if (result != mrNone)
        EndModal(result);
}

void Button::Activate()
{
    // A key has no release event here, so the look flips on each activation and a second one
    // brings it back.
    pressed = !pressed;
    Click();
}

void Button::Paint(int x, int y, uint8_t)
{
    // gfxHLine and gfxVLine include both end points, while DrawButtonFace takes edges one past the
    // last pixel. With x = 0 and width = 60 the top line covers 1 to 58, the side lines stand at 0
    // and 59, and the face fills 1 to 58.
    gColor = gStdColor[0];
    gfxHLine(y, x + 1, x + width - 2);
    gfxHLine(y + height - 1, x + 1, x + width - 2);
    gfxVLine(x, y + 1, y + height - 2);
    gfxVLine(x + width - 1, y + 1, y + height - 2);
    DrawButtonFace(x + 1, y + 1, x + width - 1, y + height - 1, pressed);
}

void Button::HandleEvent(GEVENT* event)
{
    if (event->type == evKey) {
        if (event->ascii == ' ' || IsHotKey(event, hotKey)) {
            Activate();
            event->type = evNone;
        }
        return;
    }
    if (!IsMouseEvent(event->type) || event->button != 0)
        return;
    switch (event->type) {
    case evMouseDown:
        pressed = 1;
        event->type = evNone;
        break;
    case evMouseUp:
        // The look is reset even when the release falls outside, but only a release inside clicks.
        pressed = 0;
        if (Contains(event->x, event->y))
            Click();
        event->type = evNone;
        break;
    case evMouseDrag:
        // Dragging off the button raises it and dragging back sinks it again, so the look shows
        // what a release would do.
        pressed = Contains(event->x, event->y);
        event->type = evNone;
        break;
    default: break;
    }
}

TextButton::TextButton(int left, int top, int width, int height, const char* caption, MODAL_RESULT result)
    : Button(left, top, width, height, result),
      caption(caption)
{
    canFocus = 1;
    hotKey = GetHotKey(caption);
}

void TextButton::Paint(int x, int y, uint8_t focus)
{
    // The outline lies one pixel further in than in Button::Paint, which leaves the outermost ring
    // free for the focus frame. The four extra pixels fill the outline's open corners when
    // focused.
    int x1 = x + width, y1 = y + height;
    gColor = gStdColor[0];
    gfxHLine(y + 1, x + 2, x1 - 3);
    gfxHLine(y1 - 2, x + 2, x1 - 3);
    gfxVLine(x + 1, y + 2, y1 - 3);
    gfxVLine(x1 - 2, y + 2, y1 - 3);
    if (focus) {
        gColor = gStdColor[15];
        gfxHLine(y, x + 1, x1 - 2);
        gfxHLine(y1 - 1, x + 1, x1 - 2);
        gfxVLine(x, y + 1, y1 - 2);
        gfxVLine(x1 - 1, y + 1, y1 - 2);
        gfxPixel(x + 1, y + 1);
        gfxPixel(x1 - 2, y + 1);
        gfxPixel(x + 1, y1 - 2);
        gfxPixel(x1 - 2, y1 - 2);
    }
    DrawButtonFace(x + 2, y + 2, x1 - 2, y1 - 2, pressed);
    int shift = pressed ? 1 : 0;
    CenterLabel(x + width / 2 + shift, y + height / 2 + shift, caption, gStdColor[0]);
}

void TextButton::HandleEvent(GEVENT* event)
{
    if (IsHotKey(event, hotKey)) {
        Activate();
        // Button::HandleEvent tests the same hot key; without this it would activate a second time
        // and flip pressed back.
        event->type = evNone;
    }
    Button::HandleEvent(event);
}

BitButton::BitButton(int left, int top, int width, int height, DICTNODE* picture)
    : Button(left, top, width, height, mrNone),
      picture(picture)
{
}

void BitButton::Paint(int x, int y, uint8_t focus)
{
    Button::Paint(x, y, focus);
    auto* bitmap = static_cast<ZBITMAP*>(gGuiRes.Load(picture));
    // Without a valid bitmap the plain face drawn above remains.
    if (!gfxBitmapValid(bitmap, picture->size))
        return;
    int shift = pressed ? 1 : 0;
    gfxDrawBitmap(bitmap, x + width / 2 - bitmap->cols / 2 + shift, y + height / 2 - bitmap->rows / 2 + shift);
}

ScrollButton::ScrollButton(int left, int top, int width, int height, DICTNODE* picture, void (*clickProc)(Widget*))
    : BitButton(left, top, width, height, picture)
{
    this->clickProc = clickProc;
}

// Unlike Button, this acts on the press and not on the release, and it leaves the event's type
// unchanged. Repeats count only while pressed is set, so dragging off the arrow pauses them and
// dragging back lets them go on.
void ScrollButton::HandleEvent(GEVENT* event)
{
    if (!IsMouseEvent(event->type) || event->button != 0)
        return;
    switch (event->type) {
    case evMouseDown:
        pressed = 1;
        if (clickProc != nullptr)
            clickProc(this);
        break;
    case evMouseUp: pressed = 0; break;
    case evMouseRepeat:
        if (pressed && clickProc != nullptr)
            clickProc(this);
        break;
    case evMouseDrag: pressed = Contains(event->x, event->y); break;
    default: break;
    }
}

ThumbButton::ThumbButton(int left, int top, int width, int height) : Button(left, top, width, height, mrNone) {}

void ThumbButton::HandleEvent(GEVENT* event)
{
    if (!IsMouseEvent(event->type) || event->button != 0)
        return;
    switch (event->type) {
    case evMouseDown: pressed = 1; break;
    case evMouseUp: pressed = 0; break;
    // event->y and top are both measured in the owner, so taking off half the height centres the
    // thumb on the mouse.
    case evMouseDrag: MoveTo(event->y - height / 2); break;
    default: break;
    }
}

// Needs an owner, whose height sets the lower limit. In an owner 100 pixels high, a thumb of
// height 20 stays between 10 and 70.
void ThumbButton::MoveTo(int newTop)
{
    constexpr int kArrowRoom = 10;
    top = newTop;
    if (top < kArrowRoom)
        top = kArrowRoom;
    else if (top > owner->height - kArrowRoom - height)
        top = owner->height - kArrowRoom - height;
}
