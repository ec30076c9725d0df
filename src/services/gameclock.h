// The editor's 120 Hz clock. The timer handler's client ClockStrobe advances
// gGameClock; every loop that draws reads it once per pass with clockNextPass.
#pragma once

#include <atomic>
#include <cstdint>

extern std::atomic<int32_t> gGameClock;  // ticks since the timer was installed
extern int32_t gFrameClock;              // gGameClock at the start of the latest pass
extern int32_t gFrameTicks;              // ticks between the two latest passes

// Timer client registered at 120 calls per second.
void ClockStrobe();
// The start of a pass: gFrameTicks = gGameClock - gFrameClock, then
// gFrameClock += gFrameTicks (the value of gGameClock that was read); then
// the pass work, when one is set.
void clockNextPass();
// Work that every loop of the program does once a pass, whichever loop runs
// (the editor's autosave): every loop starts its passes with clockNextPass,
// so the work needs no loop to know of it. Null: none. Not called again
// while it runs (a loop that the work itself would start).
void clockSetPassWork(void (*work)());
