// A range of frames: K marks the current frame as its anchor, and the range
// is then every frame from the anchor to the current frame, either way, as
// the user moves. While it is marked, the layer commands act on the current
// layer of every frame of the range as one undo step named for it ("layer
// moved in frames 3-8"), the frame commands Alt+Del and Ctrl+C on its
// frames, and W tweens it (tween_commands.h). K again, F3 and a load clear
// it.
//
// The range holds frames of the animation only: the place of the next frame
// (where End goes) is never in it.
#pragma once

#include <functional>
#include <optional>
#include <string>

struct Editor;
struct TILE_FRAME;

// What the editor keeps of the range.
struct RangeState {
    int anchor = -1;    // the frame K marked, or -1: no range
    int dragFrom = -1;  // the timeline cell a press of the left button went to, while it is down
};

// The frames of a range, counted from 0, first <= last.
struct MarkedRange {
    int first = 0;
    int last = 0;
    int count() const { return last - first + 1; }
};

// The marked range as it stands, or nothing when none is marked or it holds
// no frame of the animation.
std::optional<MarkedRange> rangeFrames(const Editor&);
// "3-8", counted from 1 as the status line counts frames.
std::string rangeText(const MarkedRange& range);
// "frames 3-8", or "frame 3" for a range of one frame.
std::string rangeFramesText(const MarkedRange& range);
// The status line's mark: "RANGE 3-8", or "" when no range is marked.
std::string statusRangeMark(const Editor&);

// The range is forgotten (F3, a load, its frames deleted).
void rangeClear(Editor&);
// The anchor at frame (a drag over the timeline, Shift+click on it).
void rangeMark(Editor&, int frame);

// Whether the current layer is in use in some frame of the range.
bool rangeHasLayerInUse(const Editor&, const MarkedRange& range);
// The layer whose values a box of the range starts from: the current frame's
// when in use, else the first one in use in the range; null when none is.
const TILE_FRAME* rangeLayerToAsk(const Editor&, const MarkedRange& range);
// edit on the current layer of every frame of the range in which it is in
// use, each then kept in the view as the pass keeps the current layer; when
// any changed, the animation is marked modified and the step is named for
// the range. The number of layers edited.
int rangeChangeLayers(Editor&, const MarkedRange& range, const std::function<void(TILE_FRAME&)>& edit);
// The open step is named for the range: its command's change, then " in
// frames 3-8".
void rangeNameStep(Editor&, const MarkedRange& range);

// ---- the commands (keymap.cpp binds them) -------------------------------------------
void editMarkRange(Editor&, int);  // K
// The range's versions of V, Alt+Del, Ctrl+C and Ctrl+B's bounds; the
// commands of commands.cpp and clipboard.cpp call them while a range is marked.
void rangeChooseTile(Editor&, const MarkedRange& range);
void rangeDeleteFrames(Editor&, const MarkedRange& range);
