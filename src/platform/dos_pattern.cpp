/*
 * Matches a file name by splitting it and the pattern at their last dots and comparing the halves
 * separately, upper-casing characters on the way.
 */
#include "platform/dos_pattern.h"

#include <cctype>

namespace {

char fold(char c)
{
    // toupper is undefined for negative values other than EOF, which a signed char above 127 would
    // give.
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

// Glob match with '*' and '?', iterative with one backtrack point.
bool globMatch(std::string_view pattern, std::string_view text)
{
    size_t p = 0, t = 0;
    size_t starP = std::string_view::npos, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || fold(pattern[p]) == fold(text[t]))) {
            p++;
            t++;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starT = t;
        } else if (starP != std::string_view::npos) {
            // The latest star takes one more character and the rest is tried again. With "*AB" on
            // "AAB" the star first takes nothing and B fails against the second A; then it takes
            // one A and the rest matches.
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    // The text is used up, so only stars, which may match nothing, can still be left over.
    while (p < pattern.size() && pattern[p] == '*')
        p++;
    return p == pattern.size();
}

void splitExtension(std::string_view name, std::string_view* base, std::string_view* ext)
{
    size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) {
        *base = name;
        *ext = {};
    } else {
        *base = name.substr(0, dot);
        *ext = name.substr(dot + 1);
    }
}

}  // namespace

bool platDosPatternMatch(std::string_view pattern, std::string_view name)
{
    std::string_view patternBase, patternExt, nameBase, nameExt;
    splitExtension(pattern, &patternBase, &patternExt);
    splitExtension(name, &nameBase, &nameExt);
    return globMatch(patternBase, nameBase) && globMatch(patternExt, nameExt);
}
