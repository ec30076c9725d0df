// The toolkit's drawing routines: bevels, frames, button faces, centred
// labels and the mouse pointer, all in the standard colours gStdColor[k].
// x1 and y1 are one past the right and bottom edges.
#pragma once

#include <cstdint>

struct ZBITMAP;
struct ZFONT;

// The pointer picture and the toolkit's font; set only while ShowModal runs.
// A null font means the 8x8 character set.
extern ZBITMAP* pMouseCursor;
extern ZFONT* pFont;

// Light top and left edges, dark bottom and right edges; the top-right and
// bottom-left corner pixels are left alone. Dark first draws a sunken frame.
void DrawBevel(int x0, int y0, int x1, int y1, int lightColor, int darkColor);
// The outline of the box in one colour.
void DrawRect(int x0, int y0, int x1, int y1, int color);
// A filled button face, raised or pressed.
void DrawButtonFace(int x0, int y0, int x1, int y1, int pressed);
// A label (with '&' hot-key marks) centred on (cx, cy) in the toolkit's font.
void CenterLabel(int cx, int cy, const char* text, int color);
// The pointer with its hot spot (the picture's top-left corner) at (x, y).
void DrawMouseCursor(int x, int y);
// The upper-case character after the first '&', 0 when there is none.
char GetHotKey(const char* text);
