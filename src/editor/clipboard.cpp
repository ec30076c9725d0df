// The editor's clipboard: a frame and a layer, each held once copied.
#include "editor/clipboard.h"

#include <cstdio>
#include <optional>

#include "editor/commands.h"
#include "editor/document.h"
#include "editor/editor.h"
#include "editor/editor_context.h"
#include "screen/screen.h"

namespace {

void message(const char* format, int number)
{
    char text[kMessageBufferSize];
    std::snprintf(text, sizeof text, format, number);
    scrSetMessage(text);
}

bool onAFrame(Editor& ed)
{
    return ed.document.position().frame < ed.document.record().nFrames;
}

}  // namespace

void editCopyFrame(Editor& ed, int)
{
    const int frame = ed.document.position().frame;
    if (!onAFrame(ed)) {
        scrSetMessage("There is no frame here to copy.");
        return;
    }
    ed.clipboard.frame = ed.document.frame(frame);
    message("Frame %d copied.", frame + 1);
}

void editPasteFrame(Editor& ed, int)
{
    if (!ed.clipboard.frame) {
        scrSetMessage("No frame to paste: Ctrl+C copies one.");
        return;
    }
    if (!editMayCreateFrameHere(ed))
        return;
    const int frame = ed.document.position().frame;
    ed.document.createFrame(frame);
    ed.document.setFrame(frame, *ed.clipboard.frame);
    ed.document.markModified();
    message("Frame %d pasted.", frame + 1);
}

void editCopyLayer(Editor& ed, int)
{
    if (!onAFrame(ed) || !ed.document.currentLayerInUse()) {
        scrSetMessage("There is no layer here to copy.");
        return;
    }
    ed.clipboard.layer = ed.document.currentLayer();
    message("Layer %d copied.", ed.document.position().layer + 1);
}

void editPasteLayer(Editor& ed, int)
{
    if (!ed.clipboard.layer) {
        scrSetMessage("No layer to paste: Shift+Ctrl+C copies one.");
        return;
    }
    if (!editMayCreateFrameHere(ed))
        return;
    const EditPosition at = ed.document.position();
    ed.document.setLayer(at.frame, at.layer, *ed.clipboard.layer);
    ed.document.createFrame(at.frame);
    ed.document.markModified();
    message("Layer %d pasted.", at.layer + 1);
}
