/*
 * Builds bevelled panels, windows and scroll bars out of smaller widgets. The constructors create
 * the parts with new and insert them, which leaves their deletion to the Container destructor.
 * Painting lays down the frame and background first and then calls Container::Paint, so the
 * children end up on top.
 */
#include "gui/panel.h"

#include <cstdlib>

#include "gfx/gfx.h"
#include "gui/draw.h"
#include "resource/resource.h"
#include "screen/screen.h"
#include "video/video.h"

Panel::Panel(int left, int top, int width, int height, int outerBevel, int bevelGap, int innerBevel)
    : Container(left, top, width, height),
      outerBevel(outerBevel),
      bevelGap(bevelGap),
      innerBevel(innerBevel)
{
}

void Panel::Paint(int x, int y, uint8_t focus)
{
    gColor = gStdColor[20];
    gfxFillBox(x, y, x + width, y + height);
    int i = 0;
    // i is the inset reached so far and carries over between the two calls. A Window's 1, 1, -1
    // gives a raised ring at inset 0, a gap at 1 and a sunken ring at 2, so its contents start at
    // 3.
    auto rings = [&](int count) {
        int light = count > 0 ? gStdColor[16] : gStdColor[24];
        int dark = count > 0 ? gStdColor[24] : gStdColor[16];
        for (int n = std::abs(count); n > 0; --n, ++i)
            DrawBevel(x + i, y + i, x + width - i, y + height - i, light, dark);
    };
    rings(outerBevel);
    i += bevelGap;
    rings(innerBevel);
    Container::Paint(x, y, focus);
}

Window::Window(int left, int top, int width, int height, const char* title) : Panel(left, top, width, height, 1, 1, -1)
{
    titleBar = new TitleBar(3, 3, width - 6, 12, title);
    // The 18 is 3 pixels of frame above, 12 of title bar and 3 of frame below.
    client = new Container(3, 15, width - 6, height - 18);
    Insert(titleBar);
    Insert(client);
}

ScrollBar::ScrollBar(int left, int top, int height, int a, int b, int c)
    : Container(left, top, 13, height),
      a(a),
      b(b),
      c(c)
{
    upButton = new ScrollButton(1, 1, 11, 10, gGuiRes.Lookup("UPARROW", "ZBM"), ScrollLineUp);
    downButton = new ScrollButton(1, height - 11, 11, 10, gGuiRes.Lookup("DNARROW", "ZBM"), ScrollLineDown);
    thumb = new ThumbButton(1, 10, 11, 20);
    Insert(upButton);
    Insert(downButton);
    Insert(thumb);
}

void ScrollBar::Paint(int x, int y, uint8_t focus)
{
    DrawBevel(x, y, x + width, y + height, gStdColor[24], gStdColor[16]);
    DrawRect(x + 1, y + 1, x + width - 1, y + height - 1, gStdColor[0]);
    gColor = gStdColor[24];
    gfxFillBox(x + 2, y + 2, x + width - 2, y + height - 2);
    Container::Paint(x, y, focus);
}

void ScrollBar::ScrollRelative(int delta)
{
    thumb->MoveTo(thumb->top + delta);
}

void ScrollLineUp(Widget* w)
{
    // The cast is unchecked: w must be a direct child of a ScrollBar.
    static_cast<ScrollBar*>(w->owner)->ScrollRelative(-1);
}

void ScrollLineDown(Widget* w)
{
    static_cast<ScrollBar*>(w->owner)->ScrollRelative(+1);
}
