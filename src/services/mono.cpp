#include "services/mono.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "services/textfield.h"

namespace {

struct MonoState {
    int32_t top = 0, left = 0, height = kPlatTextRows, width = kPlatTextCols;
    int32_t row = 0, col = 0;
    uint8_t attribute = 7;

    void reset() { *this = MonoState(); }
};

MonoState gMono;

constexpr uint16_t makeCell(uint8_t ch, uint8_t attribute)
{
    return static_cast<uint16_t>(ch | (attribute << 8));
}

// The cell at a window-relative position, or null when it falls off the
// screen: positions are not checked against the window, but nothing is ever
// written outside the 80 x 25 screen.
uint16_t* windowCell(int32_t row, int32_t col)
{
    return VideoAddress(gMono.top + row, gMono.left + col);
}

int32_t clampRows(int32_t rows) { return rows < gMono.height ? rows : gMono.height; }
int32_t clampCols(int32_t cols) { return cols < gMono.width ? cols : gMono.width; }

// Applies op to every on-screen cell of a clamped window rectangle.
template <typename Op>
void forEachCell(int32_t row, int32_t col, int32_t rows, int32_t cols, Op op)
{
    rows = clampRows(rows);
    cols = clampCols(cols);
    for (int32_t r = 0; r < rows; r++)
        for (int32_t c = 0; c < cols; c++)
            if (uint16_t* cell = windowCell(row + r, col + c))
                op(*cell);
}

void copyRow(int32_t toRow, int32_t fromRow)
{
    for (int32_t c = 0; c < gMono.width; c++) {
        uint16_t* to = windowCell(toRow, c);
        uint16_t* from = windowCell(fromRow, c);
        if (to && from)
            *to = *from;
    }
}

} // namespace

uint16_t* VideoAddress(int32_t row, int32_t col)
{
    if (row < 0 || row >= kPlatTextRows || col < 0 || col >= kPlatTextCols)
        return nullptr;
    return platMonoText() + row * kPlatTextCols + col;
}

void monoReset()
{
    gMono.reset();
}

void monoWindow(int32_t top, int32_t left, int32_t height, int32_t width)
{
    gMono.top = top;
    gMono.left = left;
    gMono.height = height;
    gMono.width = width;
}

void monoClearWindow()
{
    monoFill(0, 0, gMono.height, gMono.width, ' ', 7);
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
    forEachCell(row, col, rows, cols, [=](uint16_t& cell) { cell = makeCell(ch, attribute); });
    platMonoChanged();
}

void monoFillChar(int32_t row, int32_t col, int32_t rows, int32_t cols, uint8_t ch)
{
    forEachCell(row, col, rows, cols, [=](uint16_t& cell) { cell = (cell & 0xFF00) | ch; });
    platMonoChanged();
}

void monoFillAttr(int32_t row, int32_t col, int32_t rows, int32_t cols, uint8_t attribute)
{
    forEachCell(row, col, rows, cols,
                [=](uint16_t& cell) { cell = (cell & 0x00FF) | (attribute << 8); });
    platMonoChanged();
}

void monoFrame(int32_t row, int32_t col, int32_t rows, int32_t cols, int32_t style, uint8_t attribute)
{
    if (style < 0 || style > 2)
        style = 0;
    const uint8_t* chars = kFrameChars[style];
    rows = clampRows(rows);
    cols = clampCols(cols);
    if (rows <= 0 || cols <= 0)
        return;
    auto put = [&](int32_t r, int32_t c, uint8_t ch) {
        if (uint16_t* cell = windowCell(row + r, col + c))
            *cell = makeCell(ch, attribute);
    };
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
    platMonoChanged();
}

void monoScrollUp(int32_t lines)
{
    lines = clampRows(lines);
    if (lines <= 0)
        return;
    for (int32_t r = 0; r + lines < gMono.height; r++)
        copyRow(r, r + lines);
    platMonoChanged();
}

void monoScrollDown(int32_t lines)
{
    lines = clampRows(lines);
    if (lines <= 0)
        return;
    for (int32_t r = gMono.height - 1; r - lines >= 0; r--)
        copyRow(r, r - lines);
    platMonoChanged();
}

void monoNewLine()
{
    gMono.col = 0;
    gMono.row++;
    if (gMono.row >= gMono.height) {
        monoScrollUp(1);
        gMono.row = gMono.height - 1;
        monoFill(gMono.row, 0, 1, gMono.width, ' ', gMono.attribute);
    }
}

void monoPrint(const char* text, uint8_t attribute)
{
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; p++) {
        if (*p == '\n')
            monoNewLine();
        if (*p < ' ')
            continue;
        if (uint16_t* cell = windowCell(gMono.row, gMono.col))
            *cell = makeCell(*p, attribute);
        if (++gMono.col >= gMono.width)
            monoNewLine();
    }
    platMonoChanged();
}

void monoPrintf(const char* format, ...)
{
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
    monoLeftString(row, col - static_cast<int32_t>(strlen(text)) / 2, text, attribute);
}

void monoRightString(int32_t row, int32_t col, const char* text, uint8_t attribute)
{
    monoLeftString(row, col - static_cast<int32_t>(strlen(text)) + 1, text, attribute);
}

static void printField(int32_t row, int32_t left, int32_t right, const char* text,
                       uint8_t attribute, FieldAlign align)
{
    char field[kFieldBufferSize];
    fieldBuild(field, right - left + 1, text, align);
    monoLeftString(row, left, field, attribute);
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
    rows = clampRows(rows);
    cols = clampCols(cols);
    for (int32_t r = 0; r < rows; r++)
        for (int32_t c = 0; c < cols; c++) {
            uint16_t* cell = windowCell(row + r, col + c);
            *buffer++ = cell ? *cell : makeCell(' ', 7);
        }
}

void monoRestoreWindow(const uint16_t* buffer, int32_t row, int32_t col, int32_t rows, int32_t cols)
{
    rows = clampRows(rows);
    cols = clampCols(cols);
    for (int32_t r = 0; r < rows; r++)
        for (int32_t c = 0; c < cols; c++, buffer++)
            if (uint16_t* cell = windowCell(row + r, col + c))
                *cell = *buffer;
    platMonoChanged();
}
