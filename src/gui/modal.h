// The modal loop that runs a dialog over the editor's screen until it ends
// with a result, and the GUI archive its pointer and font come from.
#pragma once

#include "gui/widget.h"

class Resource;

// The GUI archive (GUI.RFF): the pointer "MOUSE1", the font "FONT1" and the
// scroll arrows "UPARROW" and "DNARROW". Opened by start-up.
extern Resource gGuiRes;

// Runs dialog, centred on the screen, until EndModal reaches it: Enter ends
// it with mrOk, Esc with mrCancel, and buttons with their results; Tab and
// Shift+Tab move the focus. No widget sees Enter, Esc or Tab. Each pass
// repaints the saved screen, the dialog and the pointer and flips the page;
// afterwards the screen shows the picture under the dialog again. The caller
// keeps ownership of the dialog.
//
// A dialog without any widget that can take the focus runs all the same:
// nothing has the focus, Tab does nothing, Enter and Esc still end it and the
// mouse still reaches its widgets.
MODAL_RESULT ShowModal(Container* dialog);
