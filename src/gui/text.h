// Widgets that show a fixed text: labels and window title bars.
#pragma once

#include "gui/widget.h"

class Label : public Widget {
public:
    char text[kTextSize];

    // 8 pixels wide per character, 8 high.
    Label(int left, int top, const char* text);
    ~Label() override {}
    void Paint(int x, int y, uint8_t focus) override;
    void HandleEvent(GEVENT*) override {}
};

class TitleBar : public Widget {
public:
    char text[kTextSize];

    TitleBar(int left, int top, int width, int height, const char* title);
    ~TitleBar() override {}
    void Paint(int x, int y, uint8_t focus) override;
    // Dragging with the left button moves the owner (the window), without
    // limits: a window may be dragged partly or wholly off the screen.
    void HandleEvent(GEVENT* event) override;
};
