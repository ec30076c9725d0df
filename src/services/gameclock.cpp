/*
 * Counts ticks in an atomic and turns them into a tick difference for each pass, followed by
 * optional work.
 */
#include "services/gameclock.h"

std::atomic<int32_t> gGameClock{0};
int32_t gFrameClock = 0;
int32_t gFrameTicks = 0;

namespace {
void (*gPassWork)() = nullptr;
bool gInPassWork = false;
}  // namespace

void ClockStrobe()
{
    gGameClock.fetch_add(1, std::memory_order_relaxed);
}

void clockNextPass()
{
    // One read serves both values, so a tick arriving meanwhile counts in the next pass.
    int32_t now = gGameClock.load(std::memory_order_relaxed);
    gFrameTicks = now - gFrameClock;
    gFrameClock += gFrameTicks;
    if (gPassWork != nullptr && !gInPassWork) {
        gInPassWork = true;
        gPassWork();
        gInPassWork = false;
    }
}

void clockSetPassWork(void (*work)())
{
    gPassWork = work;
}
