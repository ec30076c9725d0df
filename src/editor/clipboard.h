// Copy and paste of a whole frame (trigger, sound and all eight layers) and
// of one layer. The clipboard belongs to the editor, not to the animation:
// it stays when another animation is loaded. Pastes change the animation
// through the document, as every command does.
#pragma once

// The commands (keymap.cpp binds them).
void editCopyFrame(int);
void editPasteFrame(int);  // over the current frame; on the place of the next frame it creates the frame
void editCopyLayer(int);
void editPasteLayer(int);  // over the current layer, creating the frame on the place of the next one

// Test seam: the clipboard empty.
void clipboardReset();
