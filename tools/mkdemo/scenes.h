// The background pictures BACK00.PCX to BACK05.PCX: corridors, a courtyard,
// hills under an open sky; one of them smaller than the 320 x 200 view.
#pragma once

#include <vector>

#include "mkdemo/image.h"

namespace demo {

constexpr int kBackgrounds = 6;

// Background n (0 to 5) in the game palette.
Indexed background(int n, const Quantizer& q);

}  // namespace demo
