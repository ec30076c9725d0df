// The timeline: a strip at the bottom of the view with one cell per frame
// around the current one, as many as fit the screen's width. Each cell shows
// the frame's number (counted from 1, as the status line counts), a mark for
// a trigger and one for a sound; the current frame's cell is highlighted and
// the place of the next frame is an empty cell; the cells of a marked range
// are shaded. A left click on a cell goes
// to that frame (the pointer is the absolute one while the strip is open,
// view_settings.h).
#pragma once

struct Editor;
constexpr int kTimelineCellWidth = 40;
constexpr int kTimelineHeight = 24;  // rows at the bottom of the screen

// The cells shown: frames first .. first + count - 1, where the place of
// the next frame counts as a frame (index nFrames) while it exists.
struct TimelineCells {
    int first = 0;
    int count = 0;
    int top = 0;  // the strip's first row
};
// For the current frame (lastPlace: the highest index a cell may take, the
// place of the next frame unless the record is full) on a width x height
// screen: the current frame as near the middle as the ends allow.
TimelineCells timelineCells(int current, int lastPlace, int width, int height);
// The frame of the cell at screen pixel (x, y), or -1 off the cells.
int timelineFrameAt(const TimelineCells& cells, int x, int y);

// Draws the strip for the document's position.
void timelineDraw(Editor&);
// A left click at (x, y): on a cell, that frame becomes the current one
// (with shift, and no range marked, the range from the frame that was
// current to it, frame_range.h); whether (x, y) lies on the strip.
bool timelineClick(Editor&, int x, int y, bool shift = false);
// The button still down after a click on a cell, the pointer at (x, y): on
// another cell, the range runs from the cell clicked to this one, which
// becomes the current frame.
void timelineDrag(Editor&, int x, int y);
