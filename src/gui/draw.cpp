/*
 * Builds the toolkit's bevels, frames, button faces and labels from single lines and filled boxes.
 * Row and Column set the global gColor before each line, so callers must set it again before
 * drawing on their own.
 */
#include "gui/draw.h"

#include <cctype>
#include <cstring>

#include "gfx/gfx.h"
#include "screen/screen.h"
#include "services/debug.h"
#include "video/video.h"

ZBITMAP* pMouseCursor = nullptr;
ZFONT* pFont = nullptr;

namespace {

void Row(int color, int y, int x0, int x1)
{
    gColor = color;
    gfxHLine(y, x0, x1);
}

void Column(int color, int x, int y0, int y1)
{
    gColor = color;
    gfxVLine(x, y0, y1);
}

}  // namespace

void DrawBevel(int x0, int y0, int x1, int y1, int lightColor, int darkColor)
{
    // For a box from 0 to 10 the light row covers 0 to 8 and the dark row 1 to 9, which leaves the
    // two corners where light meets dark untouched.
    Row(lightColor, y0, x0, x1 - 2);
    Column(lightColor, x0, y0 + 1, y1 - 2);
    Row(darkColor, y1 - 1, x0 + 1, x1 - 1);
    Column(darkColor, x1 - 1, y0 + 1, y1 - 2);
}

void DrawRect(int x0, int y0, int x1, int y1, int color)
{
    Row(color, y0, x0, x1 - 1);
    Row(color, y1 - 1, x0, x1 - 1);
    Column(color, x0, y0 + 1, y1 - 2);
    Column(color, x1 - 1, y0 + 1, y1 - 2);
}

void DrawButtonFace(int x0, int y0, int x1, int y1, int pressed)
{
    gColor = gStdColor[20];
    gfxFillBox(x0, y0, x1, y1);
    if (!pressed) {
        DrawBevel(x0, y0, x1, y1, gStdColor[16], gStdColor[24]);
        DrawBevel(x0 + 1, y0 + 1, x1 - 1, y1 - 1, gStdColor[18], gStdColor[22]);
    } else {
        // Pressed, two dark lines along the top and left push the bevel in by two pixels there,
        // while its right and bottom edges stay in place.
        Row(gStdColor[26], y0, x0, x1 - 1);
        Column(gStdColor[26], x0, y0 + 1, y1 - 1);
        Row(gStdColor[24], y0 + 1, x0 + 1, x1 - 1);
        Column(gStdColor[24], x0 + 1, y0 + 2, y1 - 1);
        DrawBevel(x0 + 2, y0 + 2, x1, y1, gStdColor[19], gStdColor[22]);
    }
}

void CenterLabel(int cx, int cy, const char* text, int color)
{
    if (pFont != nullptr)
        cy -= pFont->height / 2;
    gfxDrawLabel(cx - gfxGetLabelLen(text, pFont) / 2, cy, color, text, pFont);
}

void DrawMouseCursor(int x, int y)
{
    dassert(pMouseCursor != NULL);
    gfxDrawBitmap(pMouseCursor, x, y);
}

char GetHotKey(const char* text)
{
    const char* mark = std::strchr(text, '&');
    if (mark == nullptr)
        return 0;
    // An '&' at the very end yields the terminator and so 0, no hot key. The cast is needed
    // because toupper is undefined for negative char values.
    return static_cast<char>(std::toupper(static_cast<unsigned char>(mark[1])));
}
