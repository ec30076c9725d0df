// The editor's file, background and preview commands, called by the edit loop
// and by start-up: animation files (kaffile.cpp), background pictures
// (background.cpp) and the playback preview with frame sounds (preview.cpp).
#pragma once

#include <cstdint>

struct Editor;

// Animation files. SaveKAF saves the editor's document under its name (false when it
// could not); LoadKAF loads the file of that name into it (false when it
// cannot be opened or read); SaveAs and LoadAs ask for a name first, and
// Esc in their box changes nothing (SaveAs says "Not saved." and answers
// false); ChangeAcknowledge asks "Save Changes?" and answers whether the
// caller may go on. kafNoSuchFile: nothing at all is on disk under typed's
// ".KAF" name.
enum class LoadAsResult { Cancelled, Loaded, Failed };
bool SaveKAF(Editor&);
bool LoadKAF(Editor&);
bool SaveAs(Editor&);
LoadAsResult LoadAs(Editor&);
bool kafNoSuchFile(const char* typed);
bool ChangeAcknowledge(Editor&);

// Background pictures: loads the current picture into its tile; draws it
// behind the frame. The Q commands (keymap.cpp binds them): the screen
// palette, the background's lookup and picture number in number boxes, the
// next (dir +1) or previous (-1) picture, and the background on or off.
bool loadBackground();
void drawBackground();
void backgroundAskScreenPalette(Editor&, int);
void backgroundAskLookup(Editor&, int);
void backgroundAskIndex(Editor&, int);
void backgroundStep(Editor&, int dir);
void backgroundSwitch(Editor&, int);

// The preview, once (loop 0) or in a loop, and one frame sound.
void PlayIt(Editor&, uint8_t loop);
void playSound(int id, int range, int priority, uint8_t quiet);
