// A list of lines to choose one from, beside another widget of a dialog (the
// file boxes put it beside their name field): a sunken box in the look of an
// edit field, the chosen line in the title bar's colours, one line marked
// with a star (the file that is open, say), and a thin bar at the right edge
// that shows which part of a long list is in view. The list never takes the
// focus: its dialog moves the choice with Move, and a left press or drag on
// a line chooses that line.
#pragma once

#include <string>
#include <vector>

#include "gui/widget.h"

class ListBox : public Widget {
public:
    static constexpr int kRowHeight = 10;

    // marked: the index of the line to mark, -1 for none. Nothing is chosen
    // at first; empty is shown, greyed, when there are no lines.
    ListBox(int left, int top, int width, int height, std::vector<std::string> lines, int marked, const char* empty);
    ~ListBox() override {}
    void Paint(int x, int y, uint8_t focus) override;
    void HandleEvent(GEVENT* event) override;

    // Moves the choice by delta lines, kept within the list; with nothing
    // chosen, down starts at the first line and up at the last.
    void Move(int delta);
    // Chooses line index (kept within the list) and scrolls it into view.
    void Choose(int index);
    int chosen() const { return chosen_; }
    int firstShown() const { return first_; }
    const std::vector<std::string>& lines() const { return lines_; }
    // The lines that fit in the box.
    int rowsShown() const;

private:
    std::vector<std::string> lines_;
    int marked_;
    std::string empty_;
    int chosen_ = -1;
    int first_ = 0;
};
