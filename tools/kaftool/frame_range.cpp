/*
 * Turns the text of a range option, counted from 1, into zero-based inclusive indexes, and writes
 * *range only when the text passes every check.
 */
#include "kaftool/frame_range.h"

#include <cstdio>

bool parseFrameRange(const std::string& option, const std::string& text, int n, FrameRange* range, std::string* error)
{
    if (text.empty()) {
        *range = {0, n - 1};
        return true;
    }
    int a = 0, b = 0;
    // tail catches a character after the numbers: "7x" converts two items in the first scan and
    // only one in the second, so it is refused.
    char tail = 0;
    // Nothing may follow the numbers: "1,3" is not frame 1.
    if (std::sscanf(text.c_str(), "%d%c", &a, &tail) == 1)
        b = a;
    else if (std::sscanf(text.c_str(), "%d-%d%c", &a, &b, &tail) != 2) {
        *error = option + " takes A or A-B, frames counted from 1, not '" + text + "'";
        return false;
    }
    if (b < a) {
        *error = option + " " + text + " is reversed: the first frame comes first (" + std::to_string(b) + "-" +
                 std::to_string(a) + ")";
        return false;
    }
    if (a < 1 || b > n) {
        *error = option + " " + text + " is not within the animation's frames 1 to " + std::to_string(n);
        return false;
    }
    *range = {a - 1, b - 1};
    return true;
}
