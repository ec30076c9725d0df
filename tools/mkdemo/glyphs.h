// The demo's own pixel typeface: printable ASCII, capitals 7 rows high above
// the baseline, descenders 2 rows below, glyphs 1 to 5 columns wide.
#pragma once

#include <string>
#include <vector>

namespace demo {

constexpr int kGlyphAscent = 7;
constexpr int kGlyphRows = 9;

struct GlyphShape {
    int width = 0;                  // columns; 0 for the space
    std::vector<std::string> rows;  // kGlyphRows rows of width characters, '#' set
};

// The shape of a printable character (32 to 126).
GlyphShape glyphShape(char c);

}  // namespace demo
