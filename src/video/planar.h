// The planar driver of the tweaked VGA modes: Mode-W 360x270, Mode-X 320x240,
// Mode-Y 320x400 and Mode-Z 360x480. Pixel (x, y) lies in plane x mod 4 at
// byte begin + gYLookup[y] + x / 4; the sequencer's map mask selects the
// planes a store reaches. It draws pixels, lines along the axes and boxes;
// pictures, text and diagonal lines need the MCGA driver.
#pragma once

#include "video/video.h"

extern VGT vgtModeW;
extern VGT vgtModeX;
extern VGT vgtModeY;
extern VGT vgtModeZ;
