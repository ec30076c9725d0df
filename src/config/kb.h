// The key library of the game support kit: key names as the setup file
// writes them, which are the keyboard's own names ("LCtrl", "Up", "A", "1").
#pragma once

#include <cstdint>

// The key code (scan code set 1, bit 7 for E0h keys) of a key name, matched
// without regard to letter case; 0 when the name is unknown.
uint8_t KB_StringToScanCode(const char* name);
