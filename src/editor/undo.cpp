// The editor's history: the steps of its passes and the undo and redo
// commands.
#include "editor/undo.h"

#include <algorithm>
#include <cstdio>

#include "config/config.h"
#include "editor/document.h"
#include "editor/editor.h"
#include "gui/blink.h"
#include "screen/screen.h"

History gHistory;

namespace {

constexpr const char* kDragChange = "layer moved";
// Whatever moved the origin (the arrows with O held or on an empty layer,
// a drag with O held) is named for it.
constexpr const char* kOriginChange = "origin moved";

// The step that is open: its name, whether it is a drag, and the origin
// when it began.
struct UndoState {
    const char* change = nullptr;
    bool drag = false;
    int32_t originX = 0, originY = 0;
};
UndoState gUndo;

void openStep(const char* change, bool drag)
{
    gUndo.change = change;
    gUndo.drag = drag;
    gUndo.originX = gDocument.record().originX;
    gUndo.originY = gDocument.record().originY;
    gHistory.beginStep(gDocument.position());
}

void closeStep()
{
    if (!gHistory.stepOpen())
        return;
    const KAF& k = gDocument.record();
    const bool originMoved = k.originX != gUndo.originX || k.originY != gUndo.originY;
    gHistory.endStep(gDocument.position(), originMoved ? kOriginChange : gUndo.change);
    gUndo = UndoState{};
}

// After undo or redo: the unsaved state as the history has it.
void followSavedState()
{
    if (gHistory.atSavedState())
        gDocument.clearModified();
    else
        gDocument.markModified();
}

void goTo(const EditPosition& at)
{
    const int lastFrame = gDocument.lastFramePlace();
    gDocument.setPosition({std::clamp(at.frame, 0, lastFrame), std::clamp(at.layer, 0, kMaxLayers - 1)});
    SetBlinkOn();
}

void report(const char* done, const char* what)
{
    char text[kMessageBufferSize];
    std::snprintf(text, sizeof text, "%s: %s", done, what);
    scrSetMessage(text);
}

}  // namespace

void undoStart()
{
    undoForget();
    gHistory.setByteLimit(size_t(gUndoMemory) << 20);
    gDocument.setWatcher(&gHistory);
}

void undoForget(bool savedHere)
{
    gHistory.clear(savedHere);
    gUndo = UndoState{};
}

void undoSaved()
{
    // A drag going on is a step up to here; the rest of it is another.
    closeStep();
    gHistory.markSaved();
}

void undoBeginKey(KeyTable table, uint8_t key, uint8_t held)
{
    const KeyCommand* command = keyFindCommand(table, key, held);
    if (command != nullptr && command->change != nullptr)
        undoBeginStep(command->change);
}

void undoBeginStep(const char* change)
{
    closeStep();
    openStep(change, false);
}

void undoMouse(bool leftDown)
{
    if (leftDown && !gHistory.stepOpen())
        openStep(kDragChange, true);
}

void undoEndPass(bool leftDown)
{
    if (gHistory.stepOpen() && !(gUndo.drag && leftDown))
        closeStep();
}

void editUndo(int)
{
    closeStep();
    std::optional<StepInfo> step = gHistory.undo(gDocument);
    if (!step) {
        scrSetMessage("Nothing to undo.");
        return;
    }
    followSavedState();
    goTo(step->before);
    report("Undo", step->what);
}

void editRedo(int)
{
    closeStep();
    std::optional<StepInfo> step = gHistory.redo(gDocument);
    if (!step) {
        scrSetMessage("Nothing to redo.");
        return;
    }
    followSavedState();
    goTo(step->after);
    report("Redo", step->what);
}
