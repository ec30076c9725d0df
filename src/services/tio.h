// The start-up text console: the colour text screen with a window, a cursor
// and an attribute. Window operations take positions relative to the window;
// strings and tioPrint never wrap or clip at the window: a long text runs on
// into the following cells (but never past the end of the screen).
#pragma once

#include <cstdint>

extern int32_t tioScreenRows, tioScreenCols, tioStride;

// flags bit 0: clear the screen (cursor to 0, 0).
void tioInit(int32_t flags);
// The console has no visible hardware cursor; its shown/hidden state is kept.
void tioCursorOff();
void tioCursorOn();
bool tioCursorVisible();
void tioWindow(int32_t top, int32_t left, int32_t height, int32_t width);
void tioSetPos(int32_t row, int32_t col);
void tioGetPos(int32_t* row, int32_t* col);
// Blanks the window in the current attribute; cursor to 0, 0.
void tioClearWindow();
uint8_t tioSetAttribute(uint8_t attribute);
void tioFill(int32_t row, int32_t col, int32_t rows, int32_t cols, uint8_t ch, uint8_t attribute);
void tioFillChar(int32_t row, int32_t col, int32_t rows, int32_t cols, uint8_t ch);
void tioFillAttr(int32_t row, int32_t col, int32_t rows, int32_t cols, uint8_t attribute);
// Darkens the attributes of a rectangle (a drop shadow); characters stay.
void tioFillShadow(int32_t row, int32_t col, int32_t rows, int32_t cols);
void tioFrame(int32_t row, int32_t col, int32_t rows, int32_t cols, int32_t style, uint8_t attribute);
// Strings placed at a column (starting there, centred on it, ending on it);
// the cursor does not move.
void tioLeftString(int32_t row, int32_t col, const char* text, uint8_t attribute);
void tioCenterString(int32_t row, int32_t col, const char* text, uint8_t attribute);
void tioRightString(int32_t row, int32_t col, const char* text, uint8_t attribute);
// Strings in the field of columns left..right inclusive (at most the screen's
// width), blank-padded, cut at the end, in the middle or at the start.
void tioLeftString(int32_t row, int32_t left, int32_t right, const char* text, uint8_t attribute);
void tioCenterString(int32_t row, int32_t left, int32_t right, const char* text, uint8_t attribute);
void tioRightString(int32_t row, int32_t left, int32_t right, const char* text, uint8_t attribute);
// One line at the cursor, then the cursor to the start of the next line,
// scrolling the window when it was the last. Control characters show as
// glyphs. The line also goes to standard output.
void tioPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A 32-character progress bar and percentage at the cursor; returns 1 while
// done < total, otherwise ends the line and returns 0.
int32_t tioGauge(int32_t done, int32_t total);
void tioSaveWindow(uint16_t* buffer, int32_t row, int32_t col, int32_t rows, int32_t cols);
void tioRestoreWindow(const uint16_t* buffer, int32_t row, int32_t col, int32_t rows, int32_t cols);
// Stores the text with the attribute from an absolute cell on, running on
// into the following cells.
void WriteString(int32_t row, int32_t col, const char* text, uint8_t attribute);
// The attribute that tioFillShadow gives an attribute.
uint8_t tioShadeAttribute(uint8_t attribute);
