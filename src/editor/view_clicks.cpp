// Where a press of the left button goes, and the drag's step.
#include "editor/view_clicks.h"

#include "editor/layer_panel.h"
#include "editor/timeline.h"
#include "editor/view_settings.h"
#include "platform/platform.h"
#include "services/mouse.h"

namespace {

struct ClickState {
    bool wasDown = false;
    bool taken = false;  // the press went to the strip or the panel
};
ClickState gClicks;

}  // namespace

bool viewTakeClick()
{
    const bool down = (Mouse::buttons & 1) != 0;
    const bool pressed = down && !gClicks.wasDown;
    gClicks.wasDown = down;
    if (!down) {
        gClicks.taken = false;
        return false;
    }
    if (pressed && platMouseAbsolute()) {
        const bool timeline = viewTimelineShown();
        gClicks.taken = (gView.layerPanel && layerPanelClick(Mouse::X, Mouse::Y, timeline)) ||
                        (timeline && timelineClick(Mouse::X, Mouse::Y));
    }
    return gClicks.taken;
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
