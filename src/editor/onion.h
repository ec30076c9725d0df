// The frame as the edit loop's view shows it: with the onion skin on, the
// frame before (and the frame after) drawn behind it as ghosts, through the
// translucency table at level 1 and tinted by a palette lookup of their own,
// a cool one for the frame before and a warm one for the frame after; then
// the frame's own layers, all but those the view hides. The preview draws
// the animation as it is, without any of this.
#pragma once

#include <cstdint>

#include "editor/view_settings.h"

struct KAF;

// Draws frame `frame` (0 to nFrames; nFrames is the place of the next frame,
// which has only the ghost of the frame before) at the global shade.
void onionDrawFrame(const KAF& k, int frame, OnionSkin skin, const LayerVisibility& layers, int shade);

// The ghosts' palette lookups, 64 shade rows of 256 like the game's: each
// colour of shade table 0 as its brightness in the tint. Made from the
// palette on first use.
enum class GhostTint { Before, After };
const uint8_t* onionTintTable(GhostTint tint);

// Test seam: the tables are made again on next use.
void onionReset();
