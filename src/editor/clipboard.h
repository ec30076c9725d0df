// Copy and paste of a whole frame (trigger, sound and all eight layers) and
// of one layer. The clipboard belongs to the editor, not to the animation:
// it stays when another animation is loaded. Pastes change the animation
// through the document, as every command does.
#pragma once

#include <optional>

#include "anim/kaf.h"

struct Editor;

// What was copied.
struct Clipboard {
    std::optional<FRAMEINFO> frame;
    std::optional<TILE_FRAME> layer;
};

// The commands (keymap.cpp binds them).
void editCopyFrame(Editor&, int);
void editPasteFrame(Editor&, int);  // over the current frame; on the place of the next frame it creates the frame
void editCopyLayer(Editor&, int);
void editPasteLayer(Editor&, int);  // over the current layer, creating the frame on the place of the next one
