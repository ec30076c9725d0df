/*
 * Works on 16-bit text cells through a window that holds only a position, a size and a function
 * giving the screen. The rectangle operations clamp their counts, then reach each cell through
 * cell() and at(), whose null result makes them skip cells off the screen. The window itself
 * stores no text, so its methods are const though they change the screen.
 */
#include "services/textscreen.h"

#include <cstring>

#include "platform/platform.h"

const uint8_t kFrameChars[3][9] = {
    {0xDA, 0xC4, 0xBF, 0xB3, 0x20, 0xB3, 0xC0, 0xC4, 0xD9},
    {0xC9, 0xCD, 0xBB, 0xBA, 0x20, 0xBA, 0xC8, 0xCD, 0xBC},
    {0xDB, 0xDF, 0xDB, 0xDB, 0x20, 0xDB, 0xDB, 0xDC, 0xDB},
};

uint16_t* TextWindow::at(int32_t row, int32_t col) const
{
    if (row < 0 || row >= kPlatTextRows || col < 0 || col >= kPlatTextCols)
        return nullptr;
    return screen() + row * kPlatTextCols + col;
}

void TextWindow::fill(int32_t row, int32_t col, int32_t rows, int32_t cols, uint16_t keep, uint16_t value) const
{
    rows = clampRows(rows);
    cols = clampCols(cols);
    for (int32_t r = 0; r < rows; r++)
        for (int32_t c = 0; c < cols; c++)
            if (uint16_t* p = cell(row + r, col + c))
                *p = (*p & keep) | value;
}

void TextWindow::frame(int32_t row, int32_t col, int32_t rows, int32_t cols, int32_t style, uint8_t attribute) const
{
    // An unknown style falls back to the single line, which keeps the table index in range.
    if (style < 0 || style > 2)
        style = 0;
    const uint8_t* chars = kFrameChars[style];
    rows = clampRows(rows);
    cols = clampCols(cols);
    if (rows <= 0 || cols <= 0)
        return;
    auto put = [&](int32_t r, int32_t c, uint8_t ch) {
        if (uint16_t* p = cell(row + r, col + c))
            *p = textCell(ch, attribute);
    };
    // The edges leave out the corners, which are written last. In a frame of one row or column the
    // corners share cells and the later write stays.
    for (int32_t c = 1; c < cols - 1; c++) {
        put(0, c, chars[1]);
        put(rows - 1, c, chars[7]);
    }
    for (int32_t r = 1; r < rows - 1; r++) {
        put(r, 0, chars[3]);
        put(r, cols - 1, chars[5]);
    }
    put(0, 0, chars[0]);
    put(0, cols - 1, chars[2]);
    put(rows - 1, 0, chars[6]);
    put(rows - 1, cols - 1, chars[8]);
}

// Copies one line across the window's width; a column is left alone if either cell is off the
// screen.
static void copyRow(const TextWindow& window, int32_t toRow, int32_t fromRow)
{
    for (int32_t c = 0; c < window.width; c++) {
        uint16_t* to = window.cell(toRow, c);
        uint16_t* from = window.cell(fromRow, c);
        if (to && from)
            *to = *from;
    }
}

void TextWindow::scrollUp(int32_t lines) const
{
    lines = clampRows(lines);
    // Going from the top down reads each line before it is overwritten. With height 25 and 3
    // lines, row 0 takes row 3 and row 21 takes row 24. Counts of 0 or less do nothing.
    for (int32_t r = 0; lines > 0 && r + lines < height; r++)
        copyRow(*this, r, r + lines);
}

void TextWindow::scrollDown(int32_t lines) const
{
    lines = clampRows(lines);
    // Going from the bottom up keeps each source line intact until it has been copied.
    for (int32_t r = height - 1; lines > 0 && r - lines >= 0; r--)
        copyRow(*this, r, r - lines);
}

void TextWindow::save(uint16_t* buffer, int32_t row, int32_t col, int32_t rows, int32_t cols) const
{
    rows = clampRows(rows);
    cols = clampCols(cols);
    for (int32_t r = 0; r < rows; r++)
        for (int32_t c = 0; c < cols; c++) {
            // A cell off the screen is stored as a blank with attribute 7, so the buffer keeps its
            // full row-by-row layout.
            uint16_t* p = cell(row + r, col + c);
            *buffer++ = p ? *p : textCell(' ', 7);
        }
}

// The buffer advances for skipped cells too, which keeps it in step with save. The counts are
// clamped to the current window, so a window of another size between save and restore can change
// the layout.
void TextWindow::restore(const uint16_t* buffer, int32_t row, int32_t col, int32_t rows, int32_t cols) const
{
    rows = clampRows(rows);
    cols = clampCols(cols);
    for (int32_t r = 0; r < rows; r++)
        for (int32_t c = 0; c < cols; c++, buffer++)
            if (uint16_t* p = cell(row + r, col + c))
                *p = *buffer;
}

void fieldBuild(char* out, int32_t width, const char* text, FieldAlign align)
{
    if (width < 0)
        width = 0;
    // The terminator needs the last place of the 256-byte buffer.
    if (width > kFieldBufferSize - 1)
        width = kFieldBufferSize - 1;
    memset(out, ' ', width);
    out[width] = '\0';

    int32_t length = static_cast<int32_t>(strlen(text));
    int32_t start = 0;   // first character of the text shown
    int32_t column = 0;  // where it lands in the field
    if (length > width) {
        // For a width of 4, "ABCDEFG" becomes "BCDE" centred and "DEFG" aligned right.
        if (align == FieldAlign::Center)
            start = (length - width) / 2;
        else if (align == FieldAlign::Right)
            start = length - width;
        length = width;
    } else if (align == FieldAlign::Center) {
        column = (width - length) / 2;
    } else if (align == FieldAlign::Right) {
        column = width - length;
    }
    memcpy(out + column, text + start, length);
}
