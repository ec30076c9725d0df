// The start-up console and the debug screen: cells, windows, scrolling,
// aligned strings and the gauge.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/platform.h"
#include "services/debug.h"
#include "services/mono.h"
#include "services/tio.h"

namespace {

// A cell is 16 bits, with the character in the low byte and the attribute in the high byte; rows
// follow each other without gaps.
uint8_t charAt(const uint16_t* screen, int row, int col)
{
    return screen[row * kPlatTextCols + col] & 0xFF;
}

uint8_t attrAt(const uint16_t* screen, int row, int col)
{
    return screen[row * kPlatTextCols + col] >> 8;
}

std::string rowText(const uint16_t* screen, int row, int col = 0, int count = kPlatTextCols)
{
    std::string text;
    for (int c = col; c < col + count; c++)
        text += static_cast<char>(charAt(screen, row, c));
    return text;
}

std::string trimmed(std::string text)
{
    // For a row of blanks find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole
    // text is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        screen = platColorText();
        // Fills the screen with something visible before tioInit, so that a cell the init fails to
        // clear shows up.
        for (int i = 0; i < kPlatTextRows * kPlatTextCols; i++)
            screen[i] = 0x1F41;  // 'A' in white on blue
        tioInit(1);
    }
    uint16_t* screen = nullptr;
};

TEST_F(ConsoleTest, InitClearsEverythingAndHidesTheCursor)
{
    for (int row = 0; row < kPlatTextRows; row++)
        for (int col = 0; col < kPlatTextCols; col++)
            ASSERT_EQ(screen[row * kPlatTextCols + col], 0x0720) << row << "," << col;
    EXPECT_FALSE(tioCursorVisible());
    // Start from values that are not valid positions, so the zeros below must come from tioGetPos.
    int32_t row = -1, col = -1;
    tioGetPos(&row, &col);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(col, 0);
    EXPECT_EQ(tioScreenRows, 25);
    EXPECT_EQ(tioScreenCols, 80);
    // The stride is in bytes: 80 cells of 2 bytes.
    EXPECT_EQ(tioStride, 160);
}

TEST_F(ConsoleTest, PrintScrollsOnlyTheWindow)
{
    // Title and bottom line lie outside the window set next and must survive its scrolling. Five
    // letters in 80 columns start at (80 - 5) / 2 = 37.
    tioCenterString(0, 0, tioScreenCols - 1, "TITLE", 0x5E);
    tioCenterString(tioScreenRows - 1, 0, tioScreenCols - 1, "BOTTOM", 0x5E);
    // Arguments are first row, first column, number of rows and number of columns: 25 - 2 = 23
    // rows, from row 1 to row 23.
    tioWindow(1, 0, tioScreenRows - 2, tioScreenCols);
    for (int i = 1; i <= 23; i++)
        tioPrint("line %d", i);
    // The 23rd line went to row 23 and was scrolled up to row 22.
    EXPECT_EQ(trimmed(rowText(screen, 22)), "line 23");
    EXPECT_EQ(trimmed(rowText(screen, 1)), "line 2");
    EXPECT_EQ(trimmed(rowText(screen, 23)), "");
    // Each line at the bottom is written on row 23 and then scrolled up.
    tioPrint("line 24");
    EXPECT_EQ(trimmed(rowText(screen, 22)), "line 24");
    EXPECT_EQ(trimmed(rowText(screen, 21)), "line 23");
    EXPECT_EQ(trimmed(rowText(screen, 23)), "");
    EXPECT_EQ(trimmed(rowText(screen, 0)), std::string(37, ' ') + "TITLE");
    // Column 0 is left of the text, so centring must have coloured the whole field.
    EXPECT_EQ(attrAt(screen, 0, 0), 0x5E);
    EXPECT_EQ(trimmed(rowText(screen, 24)), std::string(37, ' ') + "BOTTOM");
}

TEST_F(ConsoleTest, LineFeedShowsAsAGlyph)
{
    // The line feed takes a cell like any other character. The move to row 1 comes from tioPrint,
    // which ends each call with a new line.
    tioPrint("a\nb");
    EXPECT_EQ(rowText(screen, 0, 0, 3), "a\nb");
    int32_t row, col;
    tioGetPos(&row, &col);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(col, 0);
}

TEST_F(ConsoleTest, GaugeDrawsBarAndPercentage)
{
    // The bar has 32 cells, so 5 of 10 fills 16. The result is 1 while work remains, and the
    // position stays on the row so that the next call draws over it.
    EXPECT_EQ(tioGauge(5, 10), 1);
    std::string expected = std::string(16, '\xDB') + '\xF9' + std::string(15, '\xF9') + "   50%";
    EXPECT_EQ(rowText(screen, 0, 0, 38), expected);
    int32_t row, col;
    tioGetPos(&row, &col);
    EXPECT_EQ(row, 0);

    EXPECT_EQ(tioGauge(11, 64), 1);  // 5.5 blocks: a half block after five
    EXPECT_EQ(rowText(screen, 0, 0, 7), std::string(5, '\xDB') + "\xDD\xF9");

    // At 100% the gauge returns 0 and moves on to the next row.
    EXPECT_EQ(tioGauge(10, 10), 0);
    EXPECT_EQ(rowText(screen, 0, 0, 38), std::string(32, '\xDB') + "  100%");
    tioGetPos(&row, &col);
    EXPECT_EQ(row, 1);

    EXPECT_EQ(tioGauge(0, 0), 0);  // nothing to do counts as done
}

TEST_F(ConsoleTest, ShadowDarkensAttributes)
{
    tioFill(0, 0, 1, 3, 'x', 0x1F);
    tioFillAttr(0, 1, 1, 1, 0x7F);
    tioFillAttr(0, 2, 1, 1, 0x4E);
    // In these cases the foreground loses its bright bit (F to 7, E to 6); backgrounds 1 and 4
    // turn to 0, but 7 turns to 8.
    tioFillShadow(0, 0, 1, 3);
    EXPECT_EQ(attrAt(screen, 0, 0), 0x07);
    EXPECT_EQ(attrAt(screen, 0, 1), 0x87);
    EXPECT_EQ(attrAt(screen, 0, 2), 0x06);
    EXPECT_EQ(charAt(screen, 0, 0), 'x');
}

TEST_F(ConsoleTest, FieldsAlignAndCut)
{
    // The field is columns 10 to 19, both included, so ten cells. Left alignment keeps the start
    // of a long text and right alignment the end. When centring "ABC", the odd blank goes to the
    // right: three before, four after.
    struct Case {
        int which;  // 0 left, 1 centre, 2 right
        const char* text;
        const char* shown;
    } cases[] = {
        {1, "ABCDEFGHIJKLMN", "CDEFGHIJKL"},   // 14 characters: two dropped each side
        {1, "ABCDEFGHIJKLMNO", "CDEFGHIJKL"},  // 15: two at the start, three at the end
        {1, "ABC", "   ABC    "},
        {0, "ABCDEFGHIJKLMN", "ABCDEFGHIJ"},
        {0, "ABC", "ABC       "},
        {2, "ABCDEFGHIJKLMN", "EFGHIJKLMN"},
        {2, "ABC", "       ABC"},
    };
    for (const Case& c : cases) {
        // Dots all round the field; the check reads one cell more on each side, so writing outside
        // it or leaving part of it unfilled would show.
        tioFill(3, 0, 1, 80, '.', 7);
        if (c.which == 0)
            tioLeftString(3, 10, 19, c.text, 7);
        else if (c.which == 1)
            tioCenterString(3, 10, 19, c.text, 7);
        else
            tioRightString(3, 10, 19, c.text, 7);
        EXPECT_EQ(rowText(screen, 3, 9, 12), std::string(".") + c.shown + ".") << c.text;
    }
}

TEST_F(ConsoleTest, StringsRunOnButNeverPastTheScreen)
{
    // Without a second column, the given one is where the text ends: "END" takes 77 to 79.
    tioRightString(0, 79, "END", 7);
    EXPECT_EQ(rowText(screen, 0, 77, 3), "END");
    tioLeftString(0, 78, "WRAP", 7);  // no wrapping: runs into the next row
    EXPECT_EQ(rowText(screen, 0, 78, 2), "WR");
    EXPECT_EQ(rowText(screen, 1, 0, 2), "AP");
    // Two cells are left before the end of the screen; the other five characters are dropped.
    tioLeftString(24, 78, "OVERRUN", 7);
    EXPECT_EQ(rowText(screen, 24, 78, 2), "OV");
    // The start is 0 - 4 / 2 = -2. Rows are contiguous in memory, so that is column 78 of row 4.
    tioCenterString(5, 0, "ABCD", 7);  // starts at column -2 of row 5
    EXPECT_EQ(rowText(screen, 4, 78, 2), "AB");
    EXPECT_EQ(rowText(screen, 5, 0, 2), "CD");
}

TEST_F(ConsoleTest, SaveAndRestoreRoundTrip)
{
    tioFrame(2, 2, 3, 4, 1, 0x1E);
    // 3 rows of 4 cells, stored row by row: index 3 is the top right corner, and index 5 is row 1,
    // column 1 of the block.
    uint16_t saved[12];
    tioSaveWindow(saved, 2, 2, 3, 4);
    EXPECT_EQ(saved[0], 0x1EC9);
    EXPECT_EQ(saved[3], 0x1EBB);
    EXPECT_EQ(saved[5], 0x0720);  // interior untouched
    // Wipes the frame, so what is read back can come only from the saved cells.
    tioClearWindow();
    tioRestoreWindow(saved, 2, 2, 3, 4);
    EXPECT_EQ(rowText(screen, 4, 2, 4), "\xC8\xCD\xCD\xBC");
}

class MonoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        screen = platMonoText();
        // Reset comes before the clear, because a window left by an earlier test would otherwise
        // limit what is cleared.
        monoReset();
        monoClearWindow();
    }
    void TearDown() override { monoReset(); }
    uint16_t* screen = nullptr;
};

TEST_F(MonoTest, PrintWrapsAtTheWindowEdgeAndSkipsControls)
{
    monoSetPos(0, 78);
    // The tab and \x01 draw nothing and take no cell, so "c" directly follows "ab" at the start of
    // the next row.
    monoPrint("ab\tc\x01", 7);
    EXPECT_EQ(rowText(screen, 0, 78, 2), "ab");
    EXPECT_EQ(rowText(screen, 1, 0, 2), "c ");
}

TEST_F(MonoTest, NewLinePastTheBottomScrollsAndBlanks)
{
    // Here the line feed does move on, unlike in tioPrint. The 25th one scrolls "row 0" off the
    // top and blanks row 24 with attribute 7.
    for (int i = 0; i < 25; i++)
        monoPrintf("row %d\n", i);
    EXPECT_EQ(trimmed(rowText(screen, 0)), "row 1");
    EXPECT_EQ(trimmed(rowText(screen, 23)), "row 24");
    EXPECT_EQ(trimmed(rowText(screen, 24)), "");
    EXPECT_EQ(attrAt(screen, 24, 0), 7);
}

TEST_F(MonoTest, FieldsAlignAndCut)
{
    struct Case {
        int which;
        const char* text;
        const char* shown;
    } cases[] = {
        {1, "ABCDEFGHIJKLMN", "CDEFGHIJKL"},
        {1, "ABCDEFGHIJKLMNO", "CDEFGHIJKL"},
        {2, "ABCDEFGHIJKLMN", "EFGHIJKLMN"},
        {0, "ABCDEFGHIJKLMN", "ABCDEFGHIJ"},
    };
    for (const Case& c : cases) {
        monoFill(3, 0, 1, 80, '.', 7);
        if (c.which == 0)
            monoLeftString(3, 10, 19, c.text, 7);
        else if (c.which == 1)
            monoCenterString(3, 10, 19, c.text, 7);
        else
            monoRightString(3, 10, 19, c.text, 7);
        EXPECT_EQ(rowText(screen, 3, 9, 12), std::string(".") + c.shown + ".") << c.text;
    }
    // Without a right edge the column is the centre, 40 - 4 / 2 = 38. For right alignment it is
    // the last cell, so the text starts at 37.
    monoCenterString(5, 40, "ABCD", 0x70);
    EXPECT_EQ(rowText(screen, 5, 38, 4), "ABCD");
    monoRightString(6, 40, "ABCD", 0x70);
    EXPECT_EQ(rowText(screen, 6, 37, 4), "ABCD");
    EXPECT_EQ(attrAt(screen, 6, 37), 0x70);
}

TEST_F(MonoTest, WindowClampsCountsAndOffsetsPositions)
{
    // Covers rows 5 to 8 and columns 10 to 29. Positions count from its corner, and the oversized
    // counts of the fill are cut to 4 by 20.
    monoWindow(5, 10, 4, 20);
    monoFill(0, 0, 100, 100, '#', 0x70);
    EXPECT_EQ(charAt(screen, 5, 10), '#');
    EXPECT_EQ(charAt(screen, 8, 29), '#');
    EXPECT_EQ(charAt(screen, 9, 10), ' ');
    EXPECT_EQ(charAt(screen, 5, 30), ' ');
    // Replaces the character and keeps attribute 0x70; monoFillAttr below does the opposite.
    monoFillChar(0, 0, 1, 1, '*');
    EXPECT_EQ(screen[5 * 80 + 10], 0x702A);
    monoFillAttr(0, 0, 1, 1, 0x07);
    EXPECT_EQ(screen[5 * 80 + 10], 0x072A);
    // A window that runs off the screen never writes outside it.
    monoWindow(20, 70, 25, 80);
    monoFill(0, 0, 25, 80, '@', 7);
    EXPECT_EQ(charAt(screen, 24, 79), '@');
}

TEST_F(MonoTest, FrameStylesAndScrolling)
{
    // Style 0 draws single lines. A frame of 2 by 2 is nothing but corners, which style 2 draws as
    // solid blocks.
    monoFrame(0, 0, 3, 3, 0, 7);
    EXPECT_EQ(rowText(screen, 0, 0, 3), "\xDA\xC4\xBF");
    EXPECT_EQ(rowText(screen, 1, 0, 3), "\xB3 \xB3");
    EXPECT_EQ(rowText(screen, 2, 0, 3), "\xC0\xC4\xD9");
    monoFrame(0, 5, 2, 2, 2, 7);
    EXPECT_EQ(rowText(screen, 0, 5, 2), "\xDB\xDB");

    monoWindow(10, 0, 3, 80);
    monoLeftString(0, 0, "one", 7);
    monoLeftString(1, 0, "two", 7);
    monoLeftString(2, 0, "six", 7);
    // Rows 11 and 12 are copied to 10 and 11. Unlike a line feed at the bottom, this does not
    // blank the row that is freed.
    monoScrollUp(1);
    EXPECT_EQ(rowText(screen, 10, 0, 3), "two");
    EXPECT_EQ(rowText(screen, 11, 0, 3), "six");
    EXPECT_EQ(rowText(screen, 12, 0, 3), "six");  // left behind as it was
    // Just row 10 has a place to go, two rows down to row 12; rows 10 and 11 keep their text.
    monoScrollDown(2);
    EXPECT_EQ(rowText(screen, 12, 0, 3), "two");
    EXPECT_EQ(rowText(screen, 10, 0, 3), "two");
}

}  // namespace
