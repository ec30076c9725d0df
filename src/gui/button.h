// Push buttons: the plain face, captioned buttons that take the focus and
// hot keys, picture buttons, and the arrow and thumb buttons of scroll bars.
#pragma once

#include "gui/widget.h"

struct DICTNODE;

class Button : public Widget {
public:
    MODAL_RESULT result = mrNone;          // ends the modal run when not mrNone
    void (*clickProc)(Widget*) = nullptr;  // called on activation, or null
    uint8_t pressed = 0;

    ~Button() override {}
    // An outline without its corner pixels around a button face.
    void Paint(int x, int y, uint8_t focus) override;
    // Space or the hot key activate (and toggle the pressed look); a left
    // press, drag and release inside activates on the release.
    void HandleEvent(GEVENT* event) override;

protected:
    Button(int left, int top, int width, int height, MODAL_RESULT result);
    // Toggles the pressed look, runs clickProc, ends the run with result.
    void Activate();
    // Runs clickProc and ends the run with result.
    void Click();
};

class TextButton : public Button {
public:
    const char* caption;  // the caller's text; it must outlive the button

    // Takes the focus; the hot key is the character after '&' in caption.
    TextButton(int left, int top, int width, int height, const char* caption, MODAL_RESULT result);
    ~TextButton() override {}
    void Paint(int x, int y, uint8_t focus) override;
    void HandleEvent(GEVENT* event) override;
};

class BitButton : public Button {
public:
    DICTNODE* picture;  // a "ZBM" entry of gGuiRes

    ~BitButton() override {}
    // The button with its picture centred on the face.
    void Paint(int x, int y, uint8_t focus) override;

protected:
    BitButton(int left, int top, int width, int height, DICTNODE* picture);
};

// A scroll bar's arrow: clickProc runs on the press and then at the mouse
// repeat rate while the button is held down over it.
class ScrollButton : public BitButton {
public:
    ScrollButton(int left, int top, int width, int height, DICTNODE* picture, void (*clickProc)(Widget*));
    ~ScrollButton() override {}
    void HandleEvent(GEVENT* event) override;
};

// A scroll bar's thumb: its centre follows the mouse between the arrows.
class ThumbButton : public Button {
public:
    ThumbButton(int left, int top, int width, int height);
    ~ThumbButton() override {}
    void HandleEvent(GEVENT* event) override;
    // Puts the thumb's top at newTop, kept 10 pixels clear of the owner's
    // ends (the arrows).
    void MoveTo(int newTop);
};
