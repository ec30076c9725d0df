// The first pixel, in reading order, at which two pictures of one size
// differ: what a drawing test reports when two drawers disagree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// "" when the pictures (width x height, rows one after another) are the same,
// else "pixel (x, y): expected E, got G" for the first pixel that differs.
inline std::string firstDifference(const uint8_t* expected, const uint8_t* got, int width, int height)
{
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            const size_t i = (size_t)y * width + x;
            if (expected[i] != got[i]) {
                char text[80];
                std::snprintf(text, sizeof text, "pixel (%d, %d): expected %d, got %d", x, y, expected[i], got[i]);
                return text;
            }
        }
    return "";
}
