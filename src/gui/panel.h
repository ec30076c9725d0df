// Containers with a look of their own: bevelled panels, windows with a title
// bar and a client area, and vertical scroll bars.
#pragma once

#include "gui/button.h"
#include "gui/text.h"
#include "gui/widget.h"

class Panel : public Container {
public:
    // Ring counts of the frame: rings at the edge, a gap, rings further in;
    // a positive count draws raised rings, a negative count sunken ones.
    int32_t outerBevel = 0;
    int32_t bevelGap = 0;
    int32_t innerBevel = 0;

    void Paint(int x, int y, uint8_t focus) override;

protected:
    Panel(int left, int top, int width, int height, int outerBevel, int bevelGap, int innerBevel);
};

class Window : public Panel {
public:
    Container* client;  // callers insert their widgets here; it starts at (3, 15)
    TitleBar* titleBar;

    // A raised ring, a gap and a sunken ring, a 12-pixel title bar across the
    // top and the client container below it. The window owns both.
    Window(int left, int top, int width, int height, const char* title);
};

class ScrollBar : public Container {
public:
    ScrollButton* upButton;
    ScrollButton* downButton;
    ThumbButton* thumb;
    // Kept as given; nothing maps the thumb's position to them.
    int32_t a, b, c;

    // 13 pixels wide, arrows "UPARROW" and "DNARROW" of gGuiRes at the ends.
    ScrollBar(int left, int top, int height, int a, int b, int c);
    void Paint(int x, int y, uint8_t focus) override;
    // Moves the thumb by delta pixels, kept between the arrows.
    void ScrollRelative(int delta);
};

// The arrows' click procedures: one pixel up or down on the owning scroll bar.
void ScrollLineUp(Widget* w);
void ScrollLineDown(Widget* w);
