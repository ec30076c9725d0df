// What the status lines show beyond their fixed texts, in the space the
// second line leaves free between the mute mode and the ticks: the marked
// range of frames ("RANGE 3-8", frame_range.h), a mark while
// the onion skin is on ("ONION -1", or "ONION -1+1" with the frame after),
// and the layers the view hides ("HIDE 25") or shows alone ("SOLO 3"), and
// at its end the current layer's flags ("X.T1."). And
// the dark band behind the status and message lines, drawn while its
// setting is on.
#pragma once

#include <string>

#include "anim/kaf.h"
#include "editor/view_settings.h"

// The marks' texts ("" for none).
std::string statusOnionMark(OnionSkin skin);
std::string statusLayersMark(const LayerVisibility& layers);

// The current layer's flags as the layer panel writes them ("X.T1C"), so
// that X, Y, T and Alt+C show what they did; "" for a layer not in use or
// without flags.
std::string statusLayerFlagsMark(const TILE_FRAME& layer);
// The marks at their place on the second status line: the range's (its
// text, "" for none) first, the layer's flags (statusLayerFlagsMark) at the
// end of the stretch; a mark that would run into the flags or the ticks is
// left out.
void statusDrawMarks(OnionSkin skin, const LayerVisibility& layers, const std::string& range = "",
                     const std::string& flags = "");
// The band: the rows of the status and message lines, across the screen,
// darkened through shade table 0 (black where there is none).
void statusDrawBand();
