// Points the engine at a frame of the caller's own, as setting a video mode
// would: width x height pixels, rows one after another, the whole screen as
// the window. For tests, benchmarks and fuzz targets that draw without a
// display.
#pragma once

#include <cstdint>

#include "engine/engine.h"

inline void engineDrawInto(uint8_t* pixels, int32_t width, int32_t height)
{
    frameplace = pixels;
    xdim = width;
    ydim = height;
    for (int32_t i = 0; i < 1200; i++)
        ylookup[i] = i * width;
    windowx1 = windowy1 = 0;
    windowx2 = width - 1;
    windowy2 = height - 1;
}
