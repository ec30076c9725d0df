// The editor's history: the steps of its passes and the undo and redo
// commands.
#include "editor/undo.h"

#include <algorithm>
#include <cstdio>

#include "config/config.h"
#include "editor/document.h"
#include "editor/editor.h"
#include "editor/editor_context.h"
#include "gui/blink.h"
#include "screen/screen.h"

namespace {

constexpr const char* kDragChange = "layer moved";
// Whatever moved the origin (the arrows with O held or on an empty layer,
// a drag with O held) is named for it.
constexpr const char* kOriginChange = "origin moved";

void openStep(Editor& ed, const char* change, bool drag)
{
    ed.undo.change = change;
    ed.undo.drag = drag;
    ed.undo.originX = ed.document.record().originX;
    ed.undo.originY = ed.document.record().originY;
    ed.history.beginStep(ed.document.position());
}

void closeStep(Editor& ed)
{
    if (!ed.history.stepOpen())
        return;
    const KAF& k = ed.document.record();
    const bool originMoved = k.originX != ed.undo.originX || k.originY != ed.undo.originY;
    const char* name = ed.undo.named != nullptr ? ed.undo.named : ed.undo.change;
    ed.history.endStep(ed.document.position(), originMoved ? kOriginChange : name);
    ed.undo = UndoState{};
}

// After undo or redo: the unsaved state as the history has it.
void followSavedState(Editor& ed)
{
    if (ed.history.atSavedState())
        ed.document.clearModified();
    else
        ed.document.markModified();
}

void goTo(Editor& ed, const EditPosition& at)
{
    const int lastFrame = ed.document.lastFramePlace();
    ed.document.setPosition({std::clamp(at.frame, 0, lastFrame), std::clamp(at.layer, 0, kMaxLayers - 1)});
    SetBlinkOn();
}

void report(const char* done, const char* what)
{
    char text[kMessageBufferSize];
    std::snprintf(text, sizeof text, "%s: %s", done, what);
    scrSetMessage(text);
}

}  // namespace

void undoStart(Editor& ed)
{
    undoForget(ed);
    ed.history.setByteLimit(size_t(gUndoMemory) << 20);
    ed.document.setWatcher(&ed.history);
}

void undoForget(Editor& ed, bool savedHere)
{
    ed.history.clear(savedHere);
    ed.undo = UndoState{};
}

void undoSaved(Editor& ed)
{
    // A drag going on is a step up to here; the rest of it is another.
    closeStep(ed);
    ed.history.markSaved();
}

void undoBeginKey(Editor& ed, EditorKeyTable table, uint8_t key, uint8_t held)
{
    const EditorCommand* command = keyFindCommand(table, key, held);
    if (command != nullptr && command->change != nullptr)
        undoBeginStep(ed, command->change);
}

void undoBeginStep(Editor& ed, const char* change)
{
    closeStep(ed);
    openStep(ed, change, false);
}

void undoNameStep(Editor& ed, const std::string& name)
{
    if (ed.history.stepOpen())
        ed.undo.named = ed.stepNames.kept.insert(name).first->c_str();
}

const char* undoStepChange(const Editor& ed)
{
    return ed.history.stepOpen() ? ed.undo.change : nullptr;
}

void undoMouse(Editor& ed, bool leftDown)
{
    if (leftDown && !ed.history.stepOpen())
        openStep(ed, kDragChange, true);
}

void undoEndPass(Editor& ed, bool leftDown)
{
    if (ed.history.stepOpen() && !(ed.undo.drag && leftDown))
        closeStep(ed);
}

void editUndo(Editor& ed, int)
{
    closeStep(ed);
    std::optional<StepInfo> step = ed.history.undo(ed.document);
    if (!step) {
        scrSetMessage("Nothing to undo.");
        return;
    }
    followSavedState(ed);
    goTo(ed, step->before);
    report("Undo", step->what);
}

void editRedo(Editor& ed, int)
{
    closeStep(ed);
    std::optional<StepInfo> step = ed.history.redo(ed.document);
    if (!step) {
        scrSetMessage("Nothing to redo.");
        return;
    }
    followSavedState(ed);
    goTo(ed, step->after);
    report("Redo", step->what);
}
