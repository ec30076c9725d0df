// The editor's text on the screen: the status lines' fixed-pitch text in the
// screen fonts, and the small 8 x 8 character set of the panels.
#include "editor/status_text.h"

#include <cstddef>
#include <cstring>

#include "gfx/gfx.h"
#include "video/video.h"

void myGfxDrawText(int x, int y, int colour, const char* text, const ZFONT* font, int pitch)
{
    if (font) {
        // One character at a time, so that each glyph keeps the baseline
        // offset and clipping of the library's text routine.
        char one[2] = {0, 0};
        for (const char* p = text; *p; p++) {
            one[0] = *p;
            gfxDrawText(x, y, colour, one, font);
            x += pitch > 0 ? pitch : font->glyphs[static_cast<uint8_t>(*p)].advance + font->charSpace;
        }
        return;
    }
    gColor = colour;
    for (const char* p = text; *p; p++, x += 6) {
        uint8_t ch = static_cast<uint8_t>(*p);
        if (ch >= 128 || x < clipRect.left || x + 6 > clipRect.right || y < clipRect.top || y + 6 > clipRect.bottom)
            continue;
        // The cell is 8 x 8 while only its 6 x 6 box was checked, so each
        // pixel is clipped on its own.
        const uint8_t* rows = fontTable + size_t(ch) * 8;
        for (int r = 0; r < 8; r++)
            for (int k = 0; k < 8; k++)
                if (rows[r] & (0x80 >> k))
                    gfxPixel(x + k, y + r);
    }
}

int myGfxGetTextLen(const char* text, const ZFONT* font, int pitch)
{
    int n = static_cast<int>(std::strlen(text));
    if (!font)
        return 6 * n;
    if (pitch > 0)
        return pitch * n;
    int len = 0;
    for (const char* p = text; *p; p++)
        len += font->glyphs[static_cast<uint8_t>(*p)].advance + font->charSpace;
    return len - font->charSpace;
}
