// The stock dialogs: a line of text and a whole number, each in a small
// window with one edit field, Enter confirming and Esc cancelling; and a
// question answered Yes or No.
#pragma once

#include <cstdint>

#include "gui/widget.h"

// buffer holds the initial text (at most 255 characters) and must have room
// for the longer of it and 18 characters, plus the terminator. Returns 1 with
// the edited text in buffer when confirmed, 0 with buffer unchanged when
// cancelled.
int GetStringBox(const char* title, char* buffer);
// The number entered when confirmed, else cancelValue.
int GetNumberBox(const char* title, int initial, int cancelValue);
// The same box, telling a cancel from any number typed: true with *value
// the number entered when confirmed, false with *value unchanged.
bool AskNumberBox(const char* title, int initial, int* value);
// A question with the buttons Yes and No (hot keys Y and N), in a window
// titled with it and wide enough for the title. The focus is on Yes when
// yesFocused, else on No. Returns mrYes, mrNo, mrOk for Enter or mrCancel
// for Esc.
MODAL_RESULT GetYesNoBox(const char* title, bool yesFocused);
