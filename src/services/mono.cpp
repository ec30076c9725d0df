/*
 * Writes text into a window on the platform's monochrome cells, with one shared state, gMono,
 * holding the window, the cursor and the default attribute. Fills, frames and scrolling go through
 * TextWindow; strings all end in monoPrint, which moves the cursor and wraps and scrolls inside
 * the window. Operations that write cells call platMonoChanged afterwards; saving only reads, so
 * it does not.
 */
#include "services/mono.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "services/textscreen.h"

namespace {

struct MonoState {
    TextWindow window{platMonoText, 0, 0, kPlatTextRows, kPlatTextCols};
    int32_t row = 0, col = 0;  // the cursor, relative to the window
    uint8_t attribute = 7;

    void reset() { *this = MonoState(); }
};

MonoState gMono;

// Pads the text to the full field before printing, so blanks overwrite whatever the field showed
// before. Columns 10 to 19 give a width of 10.
void printField(int32_t row, int32_t left, int32_t right, const char* text, uint8_t attribute, FieldAlign align)
{
    char field[kFieldBufferSize];
    fieldBuild(field, right - left + 1, text, align);
    monoLeftString(row, left, field, attribute);
}

}  // namespace

// The result is null off the 80 x 25 screen. Writing through it does not call platMonoChanged.
uint16_t* VideoAddress(int32_t row, int32_t col)
{
    return gMono.window.at(row, col);
}

void monoReset()
{
    gMono.reset();
}

// The cursor keeps its numbers and so now counts from the new window's corner, until monoSetPos or
// monoClearWindow moves it.
void monoWindow(int32_t top, int32_t left, int32_t height, int32_t width)
{
    gMono.window.top = top;
    gMono.window.left = left;
    gMono.window.height = height;
    gMono.window.width = width;
}

void monoClearWindow()
{
    // Clearing uses attribute 7, whatever monoSetAttribute has set.
    monoFill(0, 0, gMono.window.height, gMono.window.width, ' ', 7);
    gMono.row = 0;
    gMono.col = 0;
}

void monoSetPos(int32_t row, int32_t col)
{
    gMono.row = row;
    gMono.col = col;
}

uint8_t monoSetAttribute(uint8_t attribute)
{
    uint8_t previous = gMono.attribute;
    gMono.attribute = attribute;
    return previous;
}

void monoFill(int32_t row, int32_t col, int32_t rows, int32_t cols, uint8_t ch, uint8_t attribute)
{
    gMono.window.fill(row, col, rows, cols, 0, textCell(ch, attribute));
    platMonoChanged();
}

void monoFillChar(int32_t row, int32_t col, int32_t rows, int32_t cols, uint8_t ch)
{
    // The mask 0xFF00 keeps each cell's attribute byte while the character is replaced.
    gMono.window.fill(row, col, rows, cols, 0xFF00, ch);
    platMonoChanged();
}

void monoFillAttr(int32_t row, int32_t col, int32_t rows, int32_t cols, uint8_t attribute)
{
    gMono.window.fill(row, col, rows, cols, 0x00FF, textCell(0, attribute));
    platMonoChanged();
}

void monoFrame(int32_t row, int32_t col, int32_t rows, int32_t cols, int32_t style, uint8_t attribute)
{
    gMono.window.frame(row, col, rows, cols, style, attribute);
    platMonoChanged();
}

void monoScrollUp(int32_t lines)
{
    gMono.window.scrollUp(lines);
    platMonoChanged();
}

void monoScrollDown(int32_t lines)
{
    gMono.window.scrollDown(lines);
    platMonoChanged();
}

void monoNewLine()
{
    gMono.col = 0;
    gMono.row++;
    if (gMono.row >= gMono.window.height) {
        // Scrolling leaves the old contents in the bottom line, so the line is blanked after the
        // scroll, not before it.
        gMono.row = gMono.window.height - 1;
        monoScrollUp(1);
        monoFill(gMono.row, 0, 1, gMono.window.width, ' ', gMono.attribute);
    }
}

void monoPrint(const char* text, uint8_t attribute)
{
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; p++) {
        if (*p == '\n')
            monoNewLine();
        // A newline has done its work above and is dropped here with the other control characters.
        if (*p < ' ')
            continue;
        if (uint16_t* cell = gMono.window.cell(gMono.row, gMono.col))
            *cell = textCell(*p, attribute);
        // The wrap happens as soon as the last column is written: in a window 80 wide, a character
        // in column 79 leaves the cursor at column 0 of the next line, after a scroll if it was on
        // the bottom line.
        if (++gMono.col >= gMono.window.width)
            monoNewLine();
    }
    platMonoChanged();
}

void monoPrintf(const char* format, ...)
{
    // Longer output is cut to 255 characters.
    char buffer[256];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    monoPrint(buffer, gMono.attribute);
}

void monoLeftString(int32_t row, int32_t col, const char* text, uint8_t attribute)
{
    monoSetPos(row, col);
    monoPrint(text, attribute);
}

void monoCenterString(int32_t row, int32_t col, const char* text, uint8_t attribute)
{
    // Five characters centred on column 40 start at column 38.
    monoLeftString(row, col - static_cast<int32_t>(strlen(text)) / 2, text, attribute);
}

void monoRightString(int32_t row, int32_t col, const char* text, uint8_t attribute)
{
    // Five characters ending on column 40 start at column 36.
    monoLeftString(row, col - static_cast<int32_t>(strlen(text)) + 1, text, attribute);
}

void monoLeftString(int32_t row, int32_t left, int32_t right, const char* text, uint8_t attribute)
{
    printField(row, left, right, text, attribute, FieldAlign::Left);
}

void monoCenterString(int32_t row, int32_t left, int32_t right, const char* text, uint8_t attribute)
{
    printField(row, left, right, text, attribute, FieldAlign::Center);
}

void monoRightString(int32_t row, int32_t left, int32_t right, const char* text, uint8_t attribute)
{
    printField(row, left, right, text, attribute, FieldAlign::Right);
}

void monoSaveWindow(uint16_t* buffer, int32_t row, int32_t col, int32_t rows, int32_t cols)
{
    gMono.window.save(buffer, row, col, rows, cols);
}

void monoRestoreWindow(const uint16_t* buffer, int32_t row, int32_t col, int32_t rows, int32_t cols)
{
    gMono.window.restore(buffer, row, col, rows, cols);
    platMonoChanged();
}
