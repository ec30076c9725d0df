/*
 * Keeps a list's choice and scroll position and draws the rows in view. Keys and wheel passed on
 * by the dialog through Move, and left presses through HandleEvent, all end in Choose, which alone
 * changes the chosen line and the first row shown. Paint only reads that state, and a dialog
 * learns of a new choice by asking chosen() afterwards.
 */
#include "gui/list_box.h"

#include <algorithm>
#include <utility>

#include "gfx/gfx.h"
#include "gui/draw.h"
#include "screen/screen.h"
#include "video/video.h"

namespace {

// The frame takes two pixels at each edge, the text starts one further in,
// and the mark's column and the position bar take a character and 3 pixels.
constexpr int kInset = 2;
constexpr int kMarkWidth = 8;
constexpr int kBarWidth = 3;

}  // namespace

ListBox::ListBox(int left, int top, int width, int height, std::vector<std::string> lines, int marked,
                 const char* empty)
    : Widget(left, top, width, height),
      lines_(std::move(lines)),
      marked_(marked),
      empty_(empty)
{
}

int ListBox::rowsShown() const
{
    // A box 84 pixels high shows (84 - 4) / 10 = 8 rows. One too low for a row still counts as 1,
    // so the scrolling has a row to work with.
    return std::max(1, (height - 2 * kInset) / kRowHeight);
}

void ListBox::Choose(int index)
{
    if (lines_.empty())
        return;
    chosen_ = std::clamp(index, 0, static_cast<int>(lines_.size()) - 1);
    if (chosen_ < first_)
        first_ = chosen_;
    else if (chosen_ >= first_ + rowsShown())
        first_ = chosen_ - rowsShown() + 1;
}

void ListBox::Move(int delta)
{
    if (delta == 0 || lines_.empty())
        return;
    if (chosen_ < 0)
        Choose(delta > 0 ? delta - 1 : static_cast<int>(lines_.size()) + delta);
    else
        Choose(chosen_ + delta);
}

void ListBox::HandleEvent(GEVENT* event)
{
    if ((event->type != evMouseDown && event->type != evMouseDrag) || event->button != 0)
        return;
    const int row = (event->y - top - kInset) / kRowHeight;
    // The division rounds toward zero, so a drag slightly above the rows would also give row 0;
    // the test on y itself keeps it out.
    if (event->y - top >= kInset && row < rowsShown() && first_ + row < static_cast<int>(lines_.size()))
        Choose(first_ + row);
    // Used up even when no line was hit.
    event->type = evNone;
}

void ListBox::Paint(int x, int y, uint8_t)
{
    const int x1 = x + width, y1 = y + height;
    DrawBevel(x, y, x1 - 1, y1 - 1, gStdColor[24], gStdColor[16]);
    DrawRect(x + 1, y + 1, x1 - 2, y1 - 2, gStdColor[0]);
    gColor = gStdColor[15];
    gfxFillBox(x + kInset, y + kInset, x1 - kInset, y1 - kInset);

    // Long names are cut at the box's edge.
    const Rect saved = clipRect;
    // Narrowed to what the caller's clip already allows, and short of the position bar's columns.
    gfxSetClip(std::max<int>(x + kInset, saved.left), std::max<int>(y + kInset, saved.top),
               std::min<int>(x1 - kInset - kBarWidth, saved.right), std::min<int>(y1 - kInset, saved.bottom));
    if (lines_.empty())
        gfxDrawText(x + kInset + 1 + kMarkWidth, y + kInset + 1, gStdColor[24], empty_.c_str(), pFont);
    const int last = std::min(static_cast<int>(lines_.size()), first_ + rowsShown());
    for (int i = first_; i < last; ++i) {
        const int rowY = y + kInset + (i - first_) * kRowHeight;
        int textColor = gStdColor[0];
        if (i == chosen_) {
            gColor = gStdColor[1];
            gfxFillBox(x + kInset, rowY, x1 - kInset, rowY + kRowHeight);
            textColor = gStdColor[15];
        }
        if (i == marked_)
            gfxDrawText(x + kInset + 1, rowY + 1, textColor, "*", pFont);
        gfxDrawText(x + kInset + 1 + kMarkWidth, rowY + 1, textColor, lines_[i].c_str(), pFont);
    }
    gfxSetClip(saved.left, saved.top, saved.right, saved.bottom);

    // The part in view, along the right edge, when not everything fits.
    const int count = static_cast<int>(lines_.size());
    if (count > rowsShown()) {
        const int track = height - 2 * kInset;
        // With 20 lines, 8 rows, a track of 80 and first_ at 3, the bar runs from 12 to 44. In a
        // very long list both ends can coincide, hence the minimum of one pixel below.
        const int barTop = y + kInset + first_ * track / count;
        const int barBottom = y + kInset + (first_ + rowsShown()) * track / count;
        gColor = gStdColor[24];
        gfxFillBox(x1 - kInset - kBarWidth, barTop, x1 - kInset, std::max(barBottom, barTop + 1));
    }
}
