// rotatesprite's drawing, for the engine and its tests: the same draw can be
// carried out pixel by pixel alone, which is the reference every faster way
// of drawing it must match byte for byte.
#pragma once

#include <cstdint>

enum class SpriteDrawer {
    kPlain,  // every pixel on its own
    kFast,   // a faster way where one applies (what rotatesprite uses)
};

// rotatesprite (engine.h) drawn the way the drawer says.
void rotatespriteDrawnBy(SpriteDrawer drawer, int32_t sx, int32_t sy, int32_t z, int16_t a, int16_t picnum,
                         int8_t dashade, uint8_t dapalnum, uint8_t dastat, int32_t cx1, int32_t cy1, int32_t cx2,
                         int32_t cy2);
