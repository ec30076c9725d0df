/*
 * Paints fixed text and lets a title bar drag the window that owns it.
 */
#include "gui/text.h"

#include "gfx/gfx.h"
#include "gui/draw.h"
#include "screen/screen.h"
#include "video/video.h"

Label::Label(int left, int top, const char* text) : Widget(left, top, 0, 8)
{
    // CopyText returns the length after cutting, so the width is at most 255 * 8 = 2040 pixels.
    width = 8 * CopyText(this->text, text);
}

void Label::Paint(int x, int y, uint8_t)
{
    gfxDrawLabel(x, y, gStdColor[0], text, pFont);
}

TitleBar::TitleBar(int left, int top, int width, int height, const char* title) : Widget(left, top, width, height)
{
    CopyText(text, title);
}

void TitleBar::Paint(int x, int y, uint8_t)
{
    gColor = gStdColor[1];
    gfxFillBox(x, y, x + width, y + height);
    DrawBevel(x, y, x + width, y + height, gStdColor[9], gStdColor[30]);
    CenterLabel(x + width / 2, y + height / 2, text, gStdColor[15]);
}

void TitleBar::HandleEvent(GEVENT* event)
{
    if (event->type == evMouseDrag && event->button == 0 && owner != nullptr) {
        // Children are painted relative to their owner, so shifting the owner alone carries the
        // whole window along, this bar included.
        owner->left += event->dx;
        owner->top += event->dy;
        event->type = evNone;
    }
}
