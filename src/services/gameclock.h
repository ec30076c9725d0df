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
// gFrameClock += gFrameTicks (the value of gGameClock that was read).
void clockNextPass();
