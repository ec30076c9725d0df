// Background pictures: the rules behind loadBackground, drawBackground and
// the Q command (declared in editor_files.h), for the callers and tests.
#pragma once

#include <cstdint>

#include "view/view.h"  // the picture's tile, its loading and drawing

constexpr int32_t kBackgroundCount = 6;  // pictures 00 to 05

// An index past 5 becomes 0 and one below 0 becomes 5.
int32_t backgroundWrapIndex(int32_t index);
