// The editor's own resources in GUI.RFF: two fonts, the mouse pointer and
// the scroll bar's arrow pictures.
#pragma once

#include <cstdint>
#include <vector>

namespace demo {

// "FONT1": one bit per pixel, the status lines' and dialogs' face.
std::vector<uint8_t> font1();
// "FONT2": one byte per pixel, shaded digits and letters for the frame time.
std::vector<uint8_t> font2();
// "MOUSE1": an arrow with a transparent colour.
std::vector<uint8_t> mousePointer();
// "UPARROW" and "DNARROW": 11 x 10 button faces.
std::vector<uint8_t> arrowPicture(bool up);

}  // namespace demo
