// The monochrome debug screen: 80 x 25 cells of character and attribute, with
// a window, a logical cursor, an attribute, fills, frames, scrolling and
// aligned strings. Coordinates are relative to the window unless named
// absolute; rectangle counts are clamped to the window's size.
#pragma once

#include <cstdint>

void monoWindow(int32_t top, int32_t left, int32_t height, int32_t width);
void monoClearWindow();
void monoSetPos(int32_t row, int32_t col);
uint8_t monoSetAttribute(uint8_t attribute);
void monoFill(int32_t row, int32_t col, int32_t rows, int32_t cols, uint8_t ch, uint8_t attribute);
void monoFillChar(int32_t row, int32_t col, int32_t rows, int32_t cols, uint8_t ch);
void monoFillAttr(int32_t row, int32_t col, int32_t rows, int32_t cols, uint8_t attribute);
// style 0 single line, 1 double line, 2 solid block; the interior is untouched.
void monoFrame(int32_t row, int32_t col, int32_t rows, int32_t cols, int32_t style, uint8_t attribute);
void monoScrollUp(int32_t lines);
void monoScrollDown(int32_t lines);
void monoNewLine();
void monoPrint(const char* text, uint8_t attribute);
void monoPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Strings placed at a column: starting there, centred on it, ending on it.
void monoLeftString(int32_t row, int32_t col, const char* text, uint8_t attribute);
void monoCenterString(int32_t row, int32_t col, const char* text, uint8_t attribute);
void monoRightString(int32_t row, int32_t col, const char* text, uint8_t attribute);
// Strings in the field of columns left..right inclusive, blank-padded; a text
// that is too long is cut at its end, in its middle or at its start.
void monoLeftString(int32_t row, int32_t left, int32_t right, const char* text, uint8_t attribute);
void monoCenterString(int32_t row, int32_t left, int32_t right, const char* text, uint8_t attribute);
void monoRightString(int32_t row, int32_t left, int32_t right, const char* text, uint8_t attribute);
// Cells of a rectangle, row by row, packed (rows x cols entries).
void monoSaveWindow(uint16_t* buffer, int32_t row, int32_t col, int32_t rows, int32_t cols);
void monoRestoreWindow(const uint16_t* buffer, int32_t row, int32_t col, int32_t rows, int32_t cols);
// The cell at an absolute position.
uint16_t* VideoAddress(int32_t row, int32_t col);

// Test seam: window 0,0,25,80, cursor 0,0, attribute 7 (the screen is kept).
void monoReset();
