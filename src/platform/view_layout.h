// Where and how large a window shows the 8-bit screen, and the mapping
// between window pixels and screen pixels: pure arithmetic that both
// backends share (the rules are those of platform.h's display settings).
#pragma once

#include "platform/platform.h"

// The view of a screenWidth x screenHeight screen in a window of the given
// drawing size. A window of no size (minimised) gives a picture of no size.
PlatView platLayoutView(int screenWidth, int screenHeight, int windowWidth, int windowHeight, PlatScaling scaling,
                        PlatAspect aspect);

// The size a new window opens at on a desktop whose usable area is
// usableWidth x usableHeight: within nine tenths of that area, the largest
// whole multiple of the picture (under Fit at least twice the picture, else
// the picture fitted to that area; under Whole as Whole lays it out there).
void platOpeningWindowSize(int screenWidth, int screenHeight, PlatScaling scaling, PlatAspect aspect, int usableWidth,
                           int usableHeight, int* width, int* height);

// The screen pixel that shows at the centre of window pixel (wx, wy). False
// when that pixel is outside the picture.
bool platWindowToScreen(const PlatView& view, int wx, int wy, int* sx, int* sy);
// The window pixel at the centre of screen pixel (sx, sy); screen pixels
// outside the screen give window pixels outside the picture, on the same
// side. In a picture at least as large as the screen, platWindowToScreen
// maps the result back to (sx, sy).
void platScreenToWindow(const PlatView& view, int sx, int sy, int* wx, int* wy);

// Motion of delta window pixels along an axis on which screenLength screen
// pixels are shown as pictureLength window pixels, in screen pixels; the
// fraction left over is kept in *carry (in 1/pictureLength of a screen pixel)
// for the next call. A picture of no length moves nothing.
int platScaleMotion(int delta, int screenLength, int pictureLength, int* carry);
