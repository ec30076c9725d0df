// The left mouse button while the absolute pointer is on (the timeline or the
// layer panel is open): a press on the strip or the panel is theirs, and so
// is the rest of that press until the button comes up (held on the strip's
// cells and moved over them, it marks a range of frames); a press elsewhere
// drags the layer (or the origin with O held) as the captured mouse does,
// following the pointer itself: one unit of the view for every two pixels it
// moves.
#pragma once

#include <cstdint>

struct Editor;

// The left button as the last pass saw it.
struct ClickState {
    bool wasDown = false;
    bool taken = false;  // the press went to the strip or the panel
};

// After the pass's Mouse::Read: whether the left button's press belongs to
// the strip or the panel (it acted on them when it went down).
bool viewTakeClick(Editor&);
// The step a drag moves the layer or the origin by this pass, in units.
void viewDragStep(int32_t* dx, int32_t* dy);
