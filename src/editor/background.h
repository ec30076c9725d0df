// Background pictures: the rules behind loadBackground, drawBackground and
// the Q command (declared in editor_files.h), for the callers and tests.
#pragma once

#include <cstdint>

constexpr int32_t kBackgroundTile = 9215;  // the last tile holds the picture
constexpr int32_t kBackgroundCount = 6;    // pictures 00 to 05

// The zoom tile 9215 is drawn at when its sizes are w (the picture's height)
// and h (its width); 0 when it is not drawn (smaller than 320 x 200). For 640
// rows and more the zoom is 0 or less, which the engine does not draw either.
int32_t backgroundZoom(int32_t w, int32_t h);
// An index past 5 becomes 0 and one below 0 becomes 5.
int32_t backgroundWrapIndex(int32_t index);
