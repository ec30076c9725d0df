// The blink clock that paces the text caret and the editor's blinking marks:
// a 100-tick cycle, visible for the first 60 ticks (half a second at 120 Hz),
// hidden for the last 40.
#pragma once

#include <cstdint>

void UpdateBlinkClock(int ticks);
uint8_t IsBlinkOn();
void SetBlinkOn();         // start of the visible phase
void SetBlinkOff();        // start of the hidden phase
int32_t blinkPhase();      // the phase, 0 to 99 (tests and diagnostics)
int32_t blinkTicksLeft();  // ticks until the blink turns on or off
