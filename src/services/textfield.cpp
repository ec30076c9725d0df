/*
 * Holds the border characters and lays out a text in a blank-padded field by choosing which part
 * of the text to copy and where it lands.
 */
#include "services/textfield.h"

#include <cstring>

const uint8_t kFrameChars[3][9] = {
    {0xDA, 0xC4, 0xBF, 0xB3, 0x20, 0xB3, 0xC0, 0xC4, 0xD9},
    {0xC9, 0xCD, 0xBB, 0xBA, 0x20, 0xBA, 0xC8, 0xCD, 0xBC},
    {0xDB, 0xDF, 0xDB, 0xDB, 0x20, 0xDB, 0xDB, 0xDC, 0xDB},
};

void fieldBuild(char* out, int32_t width, const char* text, FieldAlign align)
{
    if (width < 0)
        width = 0;
    // The limit leaves room for the terminator in a buffer of kFieldBufferSize.
    if (width > kFieldBufferSize - 1)
        width = kFieldBufferSize - 1;
    memset(out, ' ', width);
    out[width] = '\0';

    int32_t length = static_cast<int32_t>(strlen(text));
    int32_t start = 0;   // first character of the text shown
    int32_t column = 0;  // where it lands in the field
    if (length > width) {
        if (align == FieldAlign::Center)
            start = (length - width) / 2;
        else if (align == FieldAlign::Right)
            start = length - width;
        length = width;
    } else if (align == FieldAlign::Center) {
        // Three characters in a width of 10 start at column 3.
        column = (width - length) / 2;
    } else if (align == FieldAlign::Right) {
        column = width - length;
    }
    memcpy(out + column, text + start, length);
}
