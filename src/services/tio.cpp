/*
 * Draws the colour text screen through one shared state, gTio, which holds the window, the cursor,
 * the attribute and a cursor flag. Fills, frames and saved rectangles go through TextWindow, while
 * strings are offset by the window's corner and written by WriteString, which neither clips to the
 * window nor moves the cursor. tioPrint adds the line-by-line flow: it writes at the cursor,
 * echoes the text and steps down, scrolling at the bottom. tioGauge redraws a progress bar in
 * place until the work is done.
 */
#include "services/tio.h"

#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "services/textscreen.h"

// WriteString uses these sizes as its bounds, so they must match the real cell array. The stride
// is in bytes, two for each cell.
int32_t tioScreenRows = kPlatTextRows;
int32_t tioScreenCols = kPlatTextCols;
int32_t tioStride = 2 * kPlatTextCols;

namespace {

constexpr int32_t kGaugeWidth = 32;
constexpr uint8_t kGaugeDot = 0xF9;
constexpr uint8_t kGaugeBlock = 0xDB;
constexpr uint8_t kGaugeHalf = 0xDD;

struct TioState {
    TextWindow window{platColorText, 0, 0, kPlatTextRows, kPlatTextCols};
    int32_t row = 0, col = 0;  // the cursor, relative to the window
    uint8_t attribute = 7;
    bool cursorVisible = true;
};

TioState gTio;

// Colours 0-6 go black, light grey goes dark grey, bright colours go dark.
constexpr uint8_t shadeColor(uint8_t color)
{
    // For example 12 becomes 4, 7 becomes 8 and 3 becomes 0.
    return color < 7 ? 0 : (color == 7 ? 8 : color - 8);
}

// Shades background and foreground apart: 0x1F has background 1, which goes to 0, and foreground
// 15, which goes to 7, giving 0x07.
constexpr std::array<uint8_t, 256> makeShadeTable()
{
    std::array<uint8_t, 256> table{};
    for (int i = 0; i < 256; i++)
        table[i] = static_cast<uint8_t>(shadeColor(i >> 4) << 4 | shadeColor(i & 15));
    return table;
}

constexpr std::array<uint8_t, 256> ShadeTable = makeShadeTable();

void writeField(int32_t row, int32_t left, int32_t right, const char* text, uint8_t attribute, FieldAlign align)
{
    // A field is at most as wide as the screen.
    int32_t width = right - left + 1;
    if (width > tioScreenCols)
        width = tioScreenCols;
    char field[kFieldBufferSize];
    fieldBuild(field, width, text, align);
    tioLeftString(row, left, field, attribute);
}

}  // namespace

uint8_t tioShadeAttribute(uint8_t attribute)
{
    return ShadeTable[attribute];
}

// Takes absolute positions and writes each byte as a cell, control characters included. The index
// runs on through the screen, so text from row 2, column 78 (index 238) goes on at row 3, column 0
// (index 240). Cells before the first or after the last are skipped.
void WriteString(int32_t row, int32_t col, const char* text, uint8_t attribute)
{
    int32_t index = row * tioScreenCols + col;
    uint16_t* screen = gTio.window.screen();
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; p++, index++)
        if (index >= 0 && index < tioScreenRows * tioScreenCols)
            screen[index] = textCell(*p, attribute);
}

void tioInit(int32_t flags)
{
    tioScreenCols = kPlatTextCols;
    tioScreenRows = kPlatTextRows;
    tioStride = 2 * tioScreenCols;
    tioCursorOff();
    // The attribute is set before the optional clear, which fills with it.
    gTio.attribute = 7;
    tioWindow(0, 0, tioScreenRows, tioScreenCols);
    // Bit 0 asks for a cleared window. Without it the cells and the cursor position stay as they
    // were.
    if (flags & 1)
        tioClearWindow();
}

void tioCursorOff()
{
    gTio.cursorVisible = false;
}

void tioCursorOn()
{
    gTio.cursorVisible = true;
}

bool tioCursorVisible()
{
    return gTio.cursorVisible;
}

// Stores the values unchecked and leaves the cursor's numbers alone, so they now count from the
// new corner.
void tioWindow(int32_t top, int32_t left, int32_t height, int32_t width)
{
    gTio.window.top = top;
    gTio.window.left = left;
    gTio.window.height = height;
    gTio.window.width = width;
}

void tioSetPos(int32_t row, int32_t col)
{
    gTio.row = row;
    gTio.col = col;
}

void tioGetPos(int32_t* row, int32_t* col)
{
    *row = gTio.row;
    *col = gTio.col;
}

void tioClearWindow()
{
    tioFill(0, 0, gTio.window.height, gTio.window.width, ' ', gTio.attribute);
    tioSetPos(0, 0);
}

// Returns the old attribute so that a caller can put it back.
uint8_t tioSetAttribute(uint8_t attribute)
{
    uint8_t previous = gTio.attribute;
    gTio.attribute = attribute;
    return previous;
}

void tioFill(int32_t row, int32_t col, int32_t rows, int32_t cols, uint8_t ch, uint8_t attribute)
{
    gTio.window.fill(row, col, rows, cols, 0, textCell(ch, attribute));
}

void tioFillChar(int32_t row, int32_t col, int32_t rows, int32_t cols, uint8_t ch)
{
    gTio.window.fill(row, col, rows, cols, 0xFF00, ch);
}

void tioFillAttr(int32_t row, int32_t col, int32_t rows, int32_t cols, uint8_t attribute)
{
    gTio.window.fill(row, col, rows, cols, 0x00FF, textCell(0, attribute));
}

// Darkens the cells and keeps their characters. Shading the same cell again darkens it further: a
// foreground of 15 goes to 7, then 8, then 0, so overlapping shadows add up.
void tioFillShadow(int32_t row, int32_t col, int32_t rows, int32_t cols)
{
    rows = gTio.window.clampRows(rows);
    cols = gTio.window.clampCols(cols);
    for (int32_t r = 0; r < rows; r++)
        for (int32_t c = 0; c < cols; c++)
            if (uint16_t* p = gTio.window.cell(row + r, col + c))
                *p = textCell(*p & 0xFF, ShadeTable[*p >> 8]);
}

void tioFrame(int32_t row, int32_t col, int32_t rows, int32_t cols, int32_t style, uint8_t attribute)
{
    gTio.window.frame(row, col, rows, cols, style, attribute);
}

void tioLeftString(int32_t row, int32_t col, const char* text, uint8_t attribute)
{
    // Only the window's corner is applied; text longer than the window runs on past its right
    // edge.
    WriteString(gTio.window.top + row, gTio.window.left + col, text, attribute);
}

void tioCenterString(int32_t row, int32_t col, const char* text, uint8_t attribute)
{
    tioLeftString(row, col - static_cast<int32_t>(strlen(text)) / 2, text, attribute);
}

void tioRightString(int32_t row, int32_t col, const char* text, uint8_t attribute)
{
    tioLeftString(row, col - static_cast<int32_t>(strlen(text)) + 1, text, attribute);
}

void tioLeftString(int32_t row, int32_t left, int32_t right, const char* text, uint8_t attribute)
{
    writeField(row, left, right, text, attribute, FieldAlign::Left);
}

void tioCenterString(int32_t row, int32_t left, int32_t right, const char* text, uint8_t attribute)
{
    writeField(row, left, right, text, attribute, FieldAlign::Center);
}

void tioRightString(int32_t row, int32_t left, int32_t right, const char* text, uint8_t attribute)
{
    writeField(row, left, right, text, attribute, FieldAlign::Right);
}

// Prints one line per call: the cursor always ends at column 0 of a following line, and a newline
// in the text is written as a cell instead of breaking the line. Output is cut to 255 characters.
void tioPrint(const char* format, ...)
{
    char buffer[256];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);

    tioLeftString(gTio.row, gTio.col, buffer, gTio.attribute);

    // The same line on standard output, without trailing blanks.
    size_t length = strlen(buffer);
    // The blanks are removed after the screen write, so on the screen they still overwrite old
    // text.
    while (length > 0 && buffer[length - 1] == ' ')
        buffer[--length] = '\0';
    platTextEcho(buffer);

    int32_t row = gTio.row + 1;
    if (row >= gTio.window.height) {
        // In a window of 25 rows, a print on row 24 scrolls and the cursor stays on row 24. The
        // scroll leaves that row's old text, so it is blanked next.
        gTio.window.scrollUp(1);
        row--;
        tioFill(row, 0, 1, gTio.window.width, ' ', gTio.attribute);
    }
    tioSetPos(row, 0);
}

// Returns 1 while work remains and 0 when it is finished. Until then the cursor does not move, so
// the next call draws over the same bar.
int32_t tioGauge(int32_t done, int32_t total)
{
    // A total of 0 or less counts as finished; done is kept within 0..total.
    if (total <= 0)
        done = total = 1;
    if (done > total)
        done = total;
    if (done < 0)
        done = 0;
    // 64-bit products keep large counts from overflowing.
    int64_t scaled = static_cast<int64_t>(done);
    int32_t pos = static_cast<int32_t>(scaled * kGaugeWidth / total);
    int32_t percent = static_cast<int32_t>(scaled * 100 / total);
    // Counts half blocks; an odd number means the next cell is half full. For 5 of 64, pos is 2,
    // percent is 7 and the half count is 5, so two blocks are followed by a half block and 29
    // dots.
    int32_t half = static_cast<int32_t>(scaled * kGaugeWidth * 2 / total) & 1;

    char bar[kGaugeWidth + 1];
    memset(bar, kGaugeDot, kGaugeWidth);
    memset(bar, kGaugeBlock, pos);
    // A full bar has no next cell; that place belongs to the terminator.
    if (pos < kGaugeWidth)
        bar[pos] = static_cast<char>(half ? kGaugeHalf : kGaugeDot);
    bar[kGaugeWidth] = '\0';

    char text[64];
    snprintf(text, sizeof text, "%s  %3d%%", bar, percent);
    tioLeftString(gTio.row, gTio.col, text, gTio.attribute);

    if (done < total)
        return 1;
    // Called for its step to the next line, so later output does not overwrite the finished bar.
    tioPrint("%s", "");
    return 0;
}

void tioSaveWindow(uint16_t* buffer, int32_t row, int32_t col, int32_t rows, int32_t cols)
{
    gTio.window.save(buffer, row, col, rows, cols);
}

// Needs the same rectangle and window size as the save, since both clamp the counts that set the
// buffer's layout.
void tioRestoreWindow(const uint16_t* buffer, int32_t row, int32_t col, int32_t rows, int32_t cols)
{
    gTio.window.restore(buffer, row, col, rows, cols);
}
