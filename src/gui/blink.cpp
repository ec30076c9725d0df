#include "gui/blink.h"

namespace {

constexpr int32_t kBlinkCycle = 100;
constexpr int32_t kBlinkVisible = 60;

int32_t blinkClock = 0;

}  // namespace

void UpdateBlinkClock(int ticks)
{
    // The remainder keeps a slow frame's large tick count in range at once.
    blinkClock = (blinkClock + ticks % kBlinkCycle) % kBlinkCycle;
    if (blinkClock < 0)
        blinkClock += kBlinkCycle;
}

uint8_t IsBlinkOn()
{
    return blinkClock < kBlinkVisible;
}

void SetBlinkOn()
{
    blinkClock = 0;
}

void SetBlinkOff()
{
    blinkClock = kBlinkVisible;
}

int32_t blinkPhase()
{
    return blinkClock;
}

int32_t blinkTicksLeft()
{
    return blinkClock < kBlinkVisible ? kBlinkVisible - blinkClock : kBlinkCycle - blinkClock;
}
