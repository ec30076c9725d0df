// The modal loop that runs a dialog over the editor's screen until it ends
// with a result, and the GUI archive its pointer and font come from.
#pragma once

#include "gui/widget.h"

// The pictures and the font come from the GUI archive gGuiRes
// (resource/resource.h): the pointer "MOUSE1" and the font "FONT1", held
// locked while a dialog runs, and the scroll arrows "UPARROW" and "DNARROW".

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
