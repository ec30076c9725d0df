// The editor's clipboard: a frame and a layer, each held once copied.
#include "editor/clipboard.h"

#include <cstdio>
#include <algorithm>
#include <optional>
#include <string>

#include "editor/commands.h"
#include "editor/document.h"
#include "editor/editor.h"
#include "editor/editor_context.h"
#include "editor/frame_range.h"
#include "editor/undo.h"
#include "screen/screen.h"

namespace {

void message(const char* format, int number)
{
    char text[kMessageBufferSize];
    std::snprintf(text, sizeof text, format, number);
    scrSetMessage(text);
}

// The position may stand one place past the last frame, where the next one would be created. With
// 10 frames that is index 10, and there is nothing to copy yet.
bool onAFrame(Editor& ed)
{
    return ed.document.position().frame < ed.document.record().nFrames;
}

}  // namespace

void editCopyFrame(Editor& ed, int)
{
    if (const std::optional<MarkedRange> range = rangeFrames(ed)) {
        // The range includes its last frame, so the end pointer is one past it: indices 2 to 4
        // copy three frames. This needs the document's frames to lie next to each other in memory.
        // What was held before is replaced.
        ed.clipboard.frames.assign(&ed.document.frame(range->first), &ed.document.frame(range->last) + 1);
        char text[kMessageBufferSize];
        std::snprintf(text, sizeof text, "Frames %s copied.", rangeText(*range).c_str());
        scrSetMessage(text);
        return;
    }
    const int frame = ed.document.position().frame;
    if (!onAFrame(ed)) {
        scrSetMessage("There is no frame here to copy.");
        return;
    }
    ed.clipboard.frames.assign(1, ed.document.frame(frame));
    message("Frame %d copied.", frame + 1);
}

void editPasteFrame(Editor& ed, int)
{
    const std::vector<FRAMEINFO>& frames = ed.clipboard.frames;
    if (frames.empty()) {
        scrSetMessage("No frame to paste: Ctrl+C copies one.");
        return;
    }
    const int first = ed.document.position().frame;
    const int count = static_cast<int>(frames.size());
    // Checked before anything changes: the frames must fit the record and
    // the animation its length.
    if (first + count > kMaxFrames) {
        scrSetMessage(refusalMessage(Refusal::Full));
        return;
    }
    // Only frames past the end lengthen the animation: with 10 frames, pasting 4 at index 8 gives
    // max(10, 12) = 12, while pasting them at index 2 leaves 10.
    const int nFrames = std::max(ed.document.record().nFrames, first + count);
    if (!kafLengthFits(nFrames, ed.document.record().ticksPerFrame)) {
        scrSetMessage(refusalMessage(Refusal::TooLong));
        return;
    }
    // Going upwards lets each new frame follow the one just made, and each is created before its
    // contents are set.
    for (int i = 0; i < count; i++) {
        ed.document.createFrame(first + i);
        ed.document.setFrame(first + i, frames[i]);
    }
    ed.document.markModified();
    if (count == 1) {
        message("Frame %d pasted.", first + 1);
        return;
    }
    const std::string pasted = rangeText(MarkedRange{first, first + count - 1});
    // A paste of several frames gives its undo step a name of its own; a single frame returns
    // above without one.
    undoNameStep(ed, "frames " + pasted + " pasted");
    char text[kMessageBufferSize];
    std::snprintf(text, sizeof text, "Frames %s pasted.", pasted.c_str());
    scrSetMessage(text);
}

void editCopyLayer(Editor& ed, int)
{
    // The frame is tested first, so that an unused place past the end is refused whatever its
    // layer holds.
    if (!onAFrame(ed) || !ed.document.currentLayerInUse()) {
        scrSetMessage("There is no layer here to copy.");
        return;
    }
    // Held apart from the frames, so copying a layer leaves copied frames ready to paste.
    ed.clipboard.layer = ed.document.currentLayer();
    message("Layer %d copied.", ed.document.position().layer + 1);
}

void editPasteLayer(Editor& ed, int)
{
    if (!ed.clipboard.layer) {
        scrSetMessage("No layer to paste: Shift+Ctrl+C copies one.");
        return;
    }
    // A refusal has already put its reason in the message line, so there is nothing to add here.
    if (!editMayCreateFrameHere(ed))
        return;
    const EditPosition at = ed.document.position();
    // Past the last frame the layer is written before the frame is created, so createFrame must
    // keep what that place already holds.
    ed.document.setLayer(at.frame, at.layer, *ed.clipboard.layer);
    ed.document.createFrame(at.frame);
    ed.document.markModified();
    message("Layer %d pasted.", at.layer + 1);
}
