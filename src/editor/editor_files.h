// The editor's file, background and preview commands, called by the edit loop
// and by start-up: animation files (kaffile.cpp), background pictures
// (background.cpp) and the playback preview with frame sounds (preview.cpp).
#pragma once

#include <cstdint>

// Animation files. SaveKAF saves gKAF under gKAFName (failures are fatal);
// LoadKAF loads gKAFName into gKAF (false when it cannot be opened or read);
// SaveAs and LoadAs ask for a name first; ChangeAcknowledge asks "Save
// Changes?" and answers whether the caller may go on.
bool SaveKAF();
bool LoadKAF();
bool SaveAs();
bool LoadAs();
bool ChangeAcknowledge();

// Background pictures: loads the current picture into its tile; draws it
// behind the frame; the Q commands with the modifiers held.
bool loadBackground();
void drawBackground();
void backgroundCommand(uint8_t key, bool shift, bool ctrl, bool alt);

// The preview, once (loop 0) or in a loop, and one frame sound.
void PlayIt(uint8_t loop);
void playSound(int id, int range, int priority, uint8_t quiet);
