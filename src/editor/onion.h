// The onion skin: the frame before (and the frame after) drawn behind the
// current frame as ghosts, through the translucency table at level 1 and
// tinted by a palette lookup of their own, a cool one for the frame before
// and a warm one for the frame after. Layers the view hides have no ghost,
// nor have layers that cover the whole view (full-screen overlays, whose
// ghosts would flood it), and the ghosts never tint the rows of the status
// and message lines. The preview draws the animation as it is, without ghosts.
#pragma once

#include "editor/view_settings.h"

#include <array>
#include <cstdint>
#include <vector>

struct Editor;
struct KAF;
struct ViewKey;

// The ghosts' palette lookups, 64 shade rows of 256 as the game's are: each
// colour of shade table 0 as its brightness in the tint, made from the
// palette on first use.
struct OnionState {
    std::array<std::vector<uint8_t>, 2> tables;
};

// Draws the ghosts for frame `frame` (0 to nFrames; on nFrames, the place of
// the next frame, the last frame is the frame before) at the global shade.
void onionDrawGhosts(Editor&, const KAF& k, int frame, OnionSkin skin, const LayerVisibility& layers, int shade);
// Adds to key everything the ghosts' pixels depend on: the skin, the
// neighbouring frames' layers, the origin, the layers shown, the shade, the
// tints and the frames their animated tiles show now. Equal keys draw equal
// ghosts over equal pixels.
void onionGhostKey(Editor&, const KAF& k, int frame, OnionSkin skin, const LayerVisibility& layers, int shade,
                   ViewKey* key);
