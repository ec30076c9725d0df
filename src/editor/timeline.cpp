// The timeline strip: its cells, their drawing and the click on them.
#include "editor/timeline.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "anim/kaf.h"
#include "editor/document.h"
#include "editor/editor_context.h"
#include "editor/frame_range.h"
#include "editor/status_text.h"
#include "engine/engine.h"
#include "gfx/gfx.h"
#include "gui/blink.h"
#include "gui/draw.h"
#include "screen/screen.h"

namespace {

// The status line's colours of a frame with a trigger and with a sound.
constexpr int kTriggerColour = 142;
constexpr int kSoundColour = 94;
constexpr int kMarkSize = 6;

void fill(int x0, int y0, int x1, int y1, int colour)
{
    gColor = colour;
    gfxFillBox(x0, y0, x1, y1);
}

// The face of a cell in the marked range, but not the current frame's.
constexpr int kRangeFace = 3;

void drawCell(const KAF& k, int frame, int x, int top, bool current, bool inRange)
{
    const int x1 = x + kTimelineCellWidth - 1, y0 = top + 2, y1 = top + kTimelineHeight - 1;
    if (frame == k.nFrames) {
        // The place of the next frame: an outline with nothing in it.
        DrawRect(x + 1, y0, x1, y1, current ? gStdColor[15] : gStdColor[20]);
        return;
    }
    const FRAMEINFO& info = k.frames[frame];
    fill(x + 1, y0, x1, y1, current ? gStdColor[1] : inRange ? gStdColor[kRangeFace] : gStdColor[20]);
    if (current)
        DrawRect(x + 1, y0, x1, y1, gStdColor[15]);
    else
        DrawBevel(x + 1, y0, x1, y1, gStdColor[16], gStdColor[24]);
    char number[16];
    std::snprintf(number, sizeof number, "%d", frame + 1);
    myGfxDrawText(x + 4, y0 + 3, current ? gStdColor[15] : gStdColor[0], number, nullptr, 0);
    if (info.triggerId != 0)
        fill(x + 4, y1 - kMarkSize - 2, x + 4 + kMarkSize, y1 - 2, kTriggerColour);
    if (info.sound.id != 0)
        fill(x1 - kMarkSize - 3, y1 - kMarkSize - 2, x1 - 3, y1 - 2, kSoundColour);
}

}  // namespace

TimelineCells timelineCells(int current, int lastPlace, int width, int height)
{
    TimelineCells cells;
    // At least one cell, even on a screen narrower than a cell.
    const int fit = std::max(1, width / kTimelineCellWidth);
    const int total = lastPlace + 1;
    cells.count = std::min(fit, total);
    // At width 640, 16 cells fit. With lastPlace 30, frame 20 gives first = 12; frame 28 would
    // give 20 but is held at 15, so the row ends at 30. As count never exceeds total, the upper
    // bound is not negative.
    cells.first = std::clamp(current - fit / 2, 0, total - cells.count);
    cells.top = height - kTimelineHeight;
    return cells;
}

int timelineFrameAt(const TimelineCells& cells, int x, int y)
{
    // A negative x must be refused here, since -5 / 40 truncates to 0 and would hit the first
    // cell.
    if (y < cells.top || x < 0)
        return -1;
    const int cell = x / kTimelineCellWidth;
    return cell < cells.count ? cells.first + cell : -1;
}

void timelineDraw(Editor& ed)
{
    const KAF& k = ed.document.record();
    const int current = ed.document.position().frame;
    const TimelineCells cells = timelineCells(current, ed.document.lastFramePlace(), xdim, ydim);
    fill(0, cells.top, xdim, ydim, gStdColor[24]);
    gColor = gStdColor[16];
    gfxHLine(cells.top, 0, xdim - 1);
    const std::optional<MarkedRange> range = rangeFrames(ed);
    for (int i = 0; i < cells.count; i++) {
        const int frame = cells.first + i;
        const bool inRange = range && frame >= range->first && frame <= range->last;
        drawCell(k, frame, i * kTimelineCellWidth, cells.top, frame == current, inRange);
    }
}

bool timelineClick(Editor& ed, int x, int y, bool shift)
{
    const TimelineCells cells = timelineCells(ed.document.position().frame, ed.document.lastFramePlace(), xdim, ydim);
    if (y < cells.top)
        return false;
    const int frame = timelineFrameAt(cells, x, y);
    ed.range.dragFrom = frame;
    if (frame >= 0) {
        // Shift+click: a range from the current frame to the one clicked.
        if (shift && ed.range.anchor < 0)
            rangeMark(ed, ed.document.position().frame);
        SetBlinkOn();
        ed.document.setPosition({frame, ed.document.position().layer});
    }
    return true;
}

void timelineDrag(Editor& ed, int x, int y)
{
    if (ed.range.dragFrom < 0)
        return;
    const TimelineCells cells = timelineCells(ed.document.position().frame, ed.document.lastFramePlace(), xdim, ydim);
    const int frame = timelineFrameAt(cells, x, y);
    if (frame < 0 || frame == ed.document.position().frame)
        return;
    // Onto another cell: the range runs from the cell the press went to.
    rangeMark(ed, ed.range.dragFrom);
    SetBlinkOn();
    ed.document.setPosition({frame, ed.document.position().layer});
}
