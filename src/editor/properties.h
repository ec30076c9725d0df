// The commands that set the current frame's trigger and sound and the current
// layer's shade and palette lookup, change the global shade, and play the
// frame's sound. They share the edit loop's dispatch and modifier state.
#pragma once

#include <cstdint>

#include "editor/commands.h"

// Carries out the property command of key (R, P, S, F, M, F10, Pad-, Pad+,
// Pad0); false when key is none of them.
bool propertyCommand(uint8_t key, const EditKeys& keys);

// ---- the rules behind the commands ---------------------------------------------
int8_t clampShade(int shade);       // -128..127
uint8_t nextPalookup(uint8_t pal);  // the next of the lookup tables 0..14
uint8_t nextMute(uint8_t mute);     // 1 -> 2 -> 0, anything else -> 1
uint8_t soundRange(int entered);    // the entry's low 8 bits, at most 15
// Sets the global shade (clamped), shows it and saves the setup file.
void setGlobalShade(int shade);
