// The MCGA driver: 320 x 200 linear 256-colour memory, one byte per pixel at
// the page's begin + gYLookup[y] + x. Its drawing operations are plain memory
// writes, so they serve any page that points at a frame in memory.
#pragma once

#include "video/video.h"

extern VGT vgtMCGA;
