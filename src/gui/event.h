// The GUI's event source: key presses from the key stream, mouse presses,
// releases, held-button repeats and drags from the mouse state.
#pragma once

#include "gui/widget.h"

// A press less than this many ticks after the same button's previous press
// is a double click; a button held still this long starts repeating.
constexpr int32_t kDoubleClickTicks = 60;
constexpr int32_t kRepeatDelayTicks = 60;
constexpr int32_t kRepeatRateTicks = 6;

// Fills event with the next event, or with type evNone. At most one event per
// call: a key press first, then the wheel's turns since the last call (one
// evWheel with their sum in dy), then the buttons in the order left, right,
// middle.
GEVENT_TYPE GetEvent(GEVENT* event);

// Forgets the buttons' press times and held state (program start; tests).
void eventReset();
