// The commands that set the current frame's trigger and sound and the current
// layer's shade and palette lookup, change the global shade, and play the
// frame's sound. keymap.cpp binds them to keys; arg is the entry's argument.
#pragma once

#include <cstdint>

// ---- the commands --------------------------------------------------------------
void editGlobalShadeStep(int dir);     // +1 darker, -1 lighter
void editGlobalShadeLimit(int shade);  // 127 or -128
void editGlobalShadeReset(int);
void editAskLayerShade(int);
void editLayerShadeStep(int dir);
void editLayerShadeLimit(int shade);
void editLayerShadeReset(int);
void editAskPalookup(int);
void editNextPalookup(int);
void editAskTrigger(int);
void editAskSound(int);
void editAskSoundRange(int);
void editAskPriority(int);
void editNextMute(int);
void editPlayFrameSound(int withRange);
// The current frame's sound id set as the "Frame sound ID" box sets it.
void editSetSoundId(int32_t id);

// ---- the rules behind them -----------------------------------------------------
int8_t clampShade(int shade);       // -128..127
uint8_t nextPalookup(uint8_t pal);  // the next of the lookup tables 0..14
uint8_t nextMute(uint8_t mute);     // 1 -> 2 -> 0, anything else -> 1
uint8_t soundRange(int entered);    // the entry's low 8 bits, at most 15
// Sets the global shade (clamped), shows it and saves the setup file.
void setGlobalShade(int shade);
