// Copy and paste of a whole frame (trigger, sound and all eight layers), of
// the frames of a marked range (frame_range.h), and of one layer. The clipboard belongs to the editor, not to the animation:
// it stays when another animation is loaded. Pastes change the animation
// through the document, as every command does.
#pragma once

#include <optional>
#include <vector>

#include "anim/kaf.h"

struct Editor;

// What was copied.
struct Clipboard {
    std::vector<FRAMEINFO> frames;  // one frame, or a range's; empty before the first copy
    std::optional<TILE_FRAME> layer;
};

// The commands (keymap.cpp binds them).
void editCopyFrame(Editor&, int);   // with a range marked: the range's frames
void editPasteFrame(Editor&, int);  // over the frames from the current one on, creating those past the end
void editCopyLayer(Editor&, int);
void editPasteLayer(Editor&, int);  // over the current layer, creating the frame on the place of the next one
