// Frame ranges on kaftool's command line: "A" or "A-B", frames counted from
// 1 as the editor's status line counts them.
#pragma once

#include <string>

struct FrameRange {
    int first = 0, last = -1;  // indexes into the record, inclusive
};

// The range text names within an animation of n frames; all of them for
// "". false with a message naming option (such as "--frames") in *error.
bool parseFrameRange(const std::string& option, const std::string& text, int n, FrameRange* range, std::string* error);
