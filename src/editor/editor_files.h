// The editor's file, background and preview commands, called by the edit loop
// and by start-up: animation files (kaffile.cpp), background pictures
// (background.cpp) and the playback preview with frame sounds (preview.cpp).
#pragma once

#include <cstdint>

// Animation files. SaveKAF saves gDocument under its name (false when it
// could not); LoadKAF loads the file of that name into it (false when it
// cannot be opened or read); SaveAs and LoadAs ask for a name first;
// ChangeAcknowledge asks "Save Changes?" and answers whether the caller may
// go on.
bool SaveKAF();
bool LoadKAF();
bool SaveAs();
bool LoadAs();
bool ChangeAcknowledge();

// Background pictures: loads the current picture into its tile; draws it
// behind the frame. The Q commands (keymap.cpp binds them): the screen
// palette, the background's lookup and picture number in number boxes, the
// next (dir +1) or previous (-1) picture, and the background on or off.
bool loadBackground();
void drawBackground();
void backgroundAskScreenPalette(int);
void backgroundAskLookup(int);
void backgroundAskIndex(int);
void backgroundStep(int dir);
void backgroundSwitch(int);

// The preview, once (loop 0) or in a loop, and one frame sound.
void PlayIt(uint8_t loop);
void playSound(int id, int range, int priority, uint8_t quiet);
