// The editor's text on the screen, for the status lines and the panels.
#pragma once

struct ZFONT;

// Text at a fixed pitch (pitch above 0) or the font's own advances; without a
// font, the 8 x 8 character set at an advance of 6.
void myGfxDrawText(int x, int y, int colour, const char* text, const ZFONT* font, int pitch);
int myGfxGetTextLen(const char* text, const ZFONT* font, int pitch);
