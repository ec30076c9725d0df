// The editor's clipboard: a frame and a layer, each held once copied.
#include "editor/clipboard.h"

#include <cstdio>
#include <optional>

#include "editor/commands.h"
#include "editor/document.h"
#include "editor/editor.h"
#include "screen/screen.h"

namespace {

// The two slots are independent: copying a layer does not drop a copied frame.
struct Clipboard {
    std::optional<FRAMEINFO> frame;
    std::optional<TILE_FRAME> layer;
};
Clipboard gClipboard;

void message(const char* format, int number)
{
    char text[kMessageBufferSize];
    std::snprintf(text, sizeof text, format, number);
    scrSetMessage(text);
}

// The position may stand one past the last frame, where the next would be made. With 3 frames, 0
// to 2 hold a frame and 3 does not.
bool onAFrame()
{
    return gDocument.position().frame < gDocument.record().nFrames;
}

}  // namespace

void editCopyFrame(int)
{
    const int frame = gDocument.position().frame;
    if (!onAFrame()) {
        scrSetMessage("There is no frame here to copy.");
        return;
    }
    // Held by value, so later edits of that frame do not reach the clipboard.
    gClipboard.frame = gDocument.frame(frame);
    message("Frame %d copied.", frame + 1);
}

void editPasteFrame(int)
{
    if (!gClipboard.frame) {
        scrSetMessage("No frame to paste: Ctrl+C copies one.");
        return;
    }
    // Comes before any change, and has already shown the reason when it refuses.
    if (!editMayCreateFrameHere())
        return;
    const int frame = gDocument.position().frame;
    gDocument.createFrame(frame);
    gDocument.setFrame(frame, *gClipboard.frame);
    gDocument.markModified();
    message("Frame %d pasted.", frame + 1);
}

void editCopyLayer(int)
{
    // Both tests count: on the place of the next frame nothing is copied, whatever the layer there
    // holds.
    if (!onAFrame() || !gDocument.currentLayerInUse()) {
        scrSetMessage("There is no layer here to copy.");
        return;
    }
    gClipboard.layer = gDocument.currentLayer();
    message("Layer %d copied.", gDocument.position().layer + 1);
}

void editPasteLayer(int)
{
    if (!gClipboard.layer) {
        scrSetMessage("No layer to paste: Shift+Ctrl+C copies one.");
        return;
    }
    if (!editMayCreateFrameHere())
        return;
    // A copy, so all calls below use the same place whatever they do to the document.
    const EditPosition at = gDocument.position();
    gDocument.setLayer(at.frame, at.layer, *gClipboard.layer);
    gDocument.createFrame(at.frame);
    gDocument.markModified();
    message("Layer %d pasted.", at.layer + 1);
}

void clipboardReset()
{
    // Empties both slots.
    gClipboard = Clipboard{};
}
