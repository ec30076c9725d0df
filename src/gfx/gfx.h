// 2-D drawing: clipped pixels, lines, boxes, pictures and text on page 0 of
// the installed video driver, in the driver's current colour gColor. Every
// primitive is clipped once against the clip rectangle and handed to the
// driver as an ordered, on-screen operation.
#pragma once

#include <cstdint>

#include "gfx/formats.h"

extern Rect clipRect;                           // right and bottom exclusive
extern int32_t clipX0, clipY0, clipX1, clipY1;  // the same in 1/256 pixel, inclusive
extern const uint8_t* fontTable;                // the 8 x 8 character set, codes 0..127

void gfxSetClip(int32_t left, int32_t top, int32_t right, int32_t bottom);

void gfxPixel(int32_t x, int32_t y);
void gfxDrawPixel(int32_t x, int32_t y, int32_t color);
void gfxHLine(int32_t y, int32_t x0, int32_t x1);
void gfxVLine(int32_t x, int32_t y0, int32_t y1);
void gfxHLineROP(int32_t y, int32_t x0, int32_t x1);
void gfxVLineROP(int32_t x, int32_t y0, int32_t y1);
void gfxFillBox(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// The ends are in 1/256 pixel; the line is clipped Cohen-Sutherland style.
void gfxDrawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t color);
// BM_RAW and BM_TRAW pictures with their top-left corner at (x, y); other
// models draw nothing. A null picture is a fatal assertion.
void gfxDrawBitmap(const ZBITMAP* zbm, int32_t x, int32_t y);

// One 8 x 8 character from fontTable, unclipped: the caller has checked that
// the cell lies on the screen. Codes above 127 draw nothing.
void printChar(int32_t x, int32_t y, uint8_t ch);

// A null font in the text operations is the 8 x 8 set: advance 8, no baseline
// and no spacing.
int32_t gfxGetTextLen(const char* text, const ZFONT* font);
int32_t gfxGetTextNLen(const char* text, const ZFONT* font, int32_t n);
int32_t gfxGetLabelLen(const char* text, const ZFONT* font);
// How many leading characters fit in pos pixels (0 up to the text's length).
int32_t gfxFindTextPos(const char* text, const ZFONT* font, int32_t pos);
void gfxDrawText(int32_t x, int32_t y, int32_t color, const char* text, const ZFONT* font);
// As gfxDrawText; an '&' is not drawn and underlines the character after it.
void gfxDrawLabel(int32_t x, int32_t y, int32_t color, const char* text, const ZFONT* font);

// Checks of pictures and fonts that come from outside, given the bytes the
// resource holds: every glyph, row and run must lie within them. Callers check
// a resource once after locking it and do not draw with one that fails.
bool gfxFontValid(const ZFONT* font, int32_t size);
bool gfxBitmapValid(const ZBITMAP* bitmap, int32_t size);

// Test seam: the clip rectangle back to (0, 0, 320, 200), fontTable to the
// built-in set.
void gfxReset();
