// The cell model shared by the two text screens (the start-up console and the
// debug screen): 80 x 25 cells, low byte the character (code page 437), high
// byte the attribute; a window on the screen; frames and aligned fields.
#pragma once

#include <cstdint>

// Code page 437 border characters of a frame style (0 single line, 1 double
// line, 2 solid block): top-left, top, top-right, left, interior, right,
// bottom-left, bottom, bottom-right.
extern const uint8_t kFrameChars[3][9];

constexpr uint16_t textCell(uint8_t ch, uint8_t attribute)
{
    return static_cast<uint16_t>(ch | (attribute << 8));
}

// A window on one screen. Rectangle operations take window-relative positions
// and clamp their counts to the window's size; their starting positions are
// not checked against the window, but cells off the screen are never touched.
struct TextWindow {
    uint16_t* (*screen)();  // the screen's 80 x 25 cells
    int32_t top = 0, left = 0, height = 0, width = 0;

    // The cell at an absolute position, or null off the screen.
    uint16_t* at(int32_t row, int32_t col) const;
    // The cell at a window-relative position, or null off the screen.
    uint16_t* cell(int32_t row, int32_t col) const { return at(top + row, left + col); }

    // Each cell becomes (cell & keep) | value.
    void fill(int32_t row, int32_t col, int32_t rows, int32_t cols, uint16_t keep, uint16_t value) const;
    void frame(int32_t row, int32_t col, int32_t rows, int32_t cols, int32_t style, uint8_t attribute) const;
    // Moves the window's lines up (down) by n; the n lines left behind keep
    // their old contents.
    void scrollUp(int32_t lines) const;
    void scrollDown(int32_t lines) const;
    // Copies a rectangle's cells to or from buffer, row by row, packed.
    void save(uint16_t* buffer, int32_t row, int32_t col, int32_t rows, int32_t cols) const;
    void restore(const uint16_t* buffer, int32_t row, int32_t col, int32_t rows, int32_t cols) const;

    int32_t clampRows(int32_t rows) const { return rows < height ? rows : height; }
    int32_t clampCols(int32_t cols) const { return cols < width ? cols : width; }
};

enum class FieldAlign { Left, Center, Right };

constexpr int32_t kFieldBufferSize = 256;

// Fills out[0..width-1] with text aligned in a field of width columns and
// terminates it. Blank padding goes on the right (Left), on both sides with
// half the free space, rounded down, on the left (Center) or on the left
// (Right). A text longer than the field is cut at its end (Left), loses half
// the excess, rounded down, at its start and the rest at its end (Center), or
// keeps its last characters (Right). width is clamped to 0..255.
void fieldBuild(char* out, int32_t width, const char* text, FieldAlign align);
