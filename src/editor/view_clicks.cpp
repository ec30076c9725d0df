// Where a press of the left button goes, and the drag's step.
#include "editor/view_clicks.h"

#include "editor/editor_context.h"
#include "editor/layer_panel.h"
#include "editor/timeline.h"
#include "editor/view_settings.h"
#include "platform/platform.h"
#include "services/mouse.h"

namespace {

}  // namespace

bool viewTakeClick(Editor& ed)
{
    const bool down = (Mouse::buttons & 1) != 0;
    const bool pressed = down && !ed.clicks.wasDown;
    ed.clicks.wasDown = down;
    if (!down) {
        ed.clicks.taken = false;
        return false;
    }
    if (pressed && platMouseAbsolute()) {
        const bool timeline = viewTimelineShown();
        ed.range.dragFrom = -1;
        ed.clicks.taken = (ed.view.layerPanel && layerPanelClick(ed, Mouse::X, Mouse::Y, timeline)) ||
                          (timeline && timelineClick(ed, Mouse::X, Mouse::Y, ed.loop.keys.shift));
    } else if (ed.clicks.taken && viewTimelineShown()) {
        // A press on a cell that moves over the others marks a range.
        timelineDrag(ed, Mouse::X, Mouse::Y);
    }
    return ed.clicks.taken;
}

void viewDragStep(int32_t* dx, int32_t* dy)
{
    if (!platMouseAbsolute()) {
        *dx = Mouse::dX2;
        *dy = Mouse::dY2;
        return;
    }
    // The position is never negative, so halving rounds the same way at
    // both ends of the step.
    *dx = Mouse::X / 2 - (Mouse::X - Mouse::dX) / 2;
    *dy = Mouse::Y / 2 - (Mouse::Y - Mouse::dY) / 2;
}
