// Undo and redo in the editor: the editor's history of its document, where its
// steps begin and end, and the undo and redo commands.
//
// A step is one action of the user: a key command of the edit loop or the
// preview that changes the animation (its entry in the key table names the
// change), together with whatever the rest of that pass does to the layer;
// or one whole drag with the left mouse button, from the pass that sees the
// button down to the pass that sees it up. A number box, the tile picker or
// a question opened by a command belong to that command's step.
#pragma once

#include <cstdint>
#include <set>
#include <string>

struct Editor;

#include "editor/history.h"
#include "editor/commands.h"

// The step that is open: its name, whether it is a drag, and the origin
// when it began.
struct UndoState {
    const char* change = nullptr;
    const char* named = nullptr;  // the name the command gave the step, instead of change
    bool drag = false;
    int32_t originX = 0, originY = 0;
};

// The names that commands made for their steps while the editor ran
// ("layer moved in frames 3-8"). The history keeps a step's name by pointer,
// so each is kept here for the run (one copy of each).
struct StepNames {
    std::set<std::string> kept;
};

// The history watches the document and starts empty, the record as it stands
// taken as saved.
void undoStart(Editor&);
// The document holds another animation (loaded, or recovered with savedHere
// false): the history starts empty.
void undoForget(Editor&, bool savedHere = true);
// The document was just saved: this state is the one the file holds.
void undoSaved(Editor&);

// The key of a pass, before it is carried out: a command that changes the
// animation begins a step (a drag going on ends its step first).
void undoBeginKey(Editor&, EditorKeyTable table, uint8_t key, uint8_t held);
// A change that no key table names (the mouse wheel's zoom) begins a step of
// its own in the same way, named change.
void undoBeginStep(Editor&, const char* change);
// The open step is named name instead of its entry's change; nothing when
// no step is open.
void undoNameStep(Editor&, const std::string& name);
// The open step's change as its entry names it (null when none is open).
const char* undoStepChange(const Editor&);
// The mouse of an edit loop pass, read and not yet applied: the left button
// down begins the step of a drag, unless a step is open.
void undoMouse(Editor&, bool leftDown);
// The end of a pass: the step of its key ends, and the step of a drag once
// the left button is up.
void undoEndPass(Editor&, bool leftDown);

// The edit loop's undo and redo: the record, the position and the unsaved
// state go back to before the last step (on to after the next), and the
// message line says what was undone or redone.
void editUndo(Editor&, int);
void editRedo(Editor&, int);
