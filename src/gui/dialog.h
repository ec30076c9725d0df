// The stock dialogs: a line of text and a whole number, each in a small
// window with one edit field. Enter confirms, Esc cancels.
#pragma once

#include <cstdint>

// buffer holds the initial text (at most 255 characters) and must have room
// for the longer of it and 18 characters, plus the terminator. Returns 1 with
// the edited text in buffer when confirmed, 0 with buffer unchanged when
// cancelled.
int GetStringBox(const char* title, char* buffer);
// The number entered when confirmed, else cancelValue.
int GetNumberBox(const char* title, int initial, int cancelValue);
