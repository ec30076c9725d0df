// The commands that set the current frame's trigger and sound and the current
// layer's shade and palette lookup, change the global shade, and play the
// frame's sound. keymap.cpp binds them to keys; arg is the entry's argument.
#pragma once

#include <cstdint>

struct Editor;

// ---- the commands --------------------------------------------------------------
void editGlobalShadeStep(Editor&, int dir);     // +1 darker, -1 lighter
void editGlobalShadeLimit(Editor&, int shade);  // 127 or -128
void editGlobalShadeReset(Editor&, int);
void editAskLayerShade(Editor&, int);
void editLayerShadeStep(Editor&, int dir);
void editLayerShadeLimit(Editor&, int shade);
void editLayerShadeReset(Editor&, int);
void editAskPalookup(Editor&, int);
void editNextPalookup(Editor&, int);
void editAskTrigger(Editor&, int);
void editAskSound(Editor&, int);
void editAskSoundRange(Editor&, int);
void editAskPriority(Editor&, int);
void editNextMute(Editor&, int);
void editPlayFrameSound(Editor&, int withRange);
// The current frame's sound id set as the "Frame sound ID" box sets it.
void editSetSoundId(Editor&, int32_t id);

// ---- the rules behind them -----------------------------------------------------
int8_t clampShade(int shade);       // -128..127
uint8_t nextPalookup(uint8_t pal);  // the next of the lookup tables 0..14
uint8_t nextMute(uint8_t mute);     // 1 -> 2 -> 0, anything else -> 1
uint8_t soundRange(int entered);    // the entry's low 8 bits, at most 15
// Sets the global shade (clamped), shows it and saves the setup file.
void setGlobalShade(int shade);
