/*
 * Shares one platform tick among a table of clients, each with an accumulator that spreads its
 * calls over the ticks. Registering, removing or re-rating a client edits the table under the
 * lock, then lets timerSetRate choose the tick rate and pass it to the platform. timerHandler runs
 * on each tick, calls the clients that are due and counts BIOS ticks from the input clocks that
 * have passed.
 */
#include "services/timer.h"

#include <cstdlib>
#include <mutex>

#include "platform/platform.h"

namespace {

constexpr int32_t kBiosDivisor = 65536;
constexpr int32_t kBiosMaxRate = 18;  // the BIOS runs at 18.2 Hz

// The client table and rates are shared with the ticker thread; the lock
// stands where the interrupts were disabled. The platform is never called
// while it is held, so the ticker can be stopped or re-rated safely.
struct TimerState {
    CLIENT_INFO client[kMaxTimerClients] = {};
    int32_t nClients = 0;
    int32_t timerRate = 0;
    int32_t timerPITValue = 0;
    int32_t chainCount = 0;  // input clocks towards the next BIOS tick
    int32_t biosTicks = 0;
    bool timerActive = false;
    bool exitRegistered = false;
    std::mutex lock;

    void reset()
    {
        // exitRegistered is left as it is, since a function given to atexit stays registered and a
        // second install must not add it again.
        std::lock_guard<std::mutex> guard(lock);
        for (CLIENT_INFO& entry : client)
            entry = {};
        nClients = 0;
        timerRate = 0;
        timerPITValue = 0;
        chainCount = 0;
        biosTicks = 0;
        timerActive = false;
    }
};

TimerState gTimer;

// The caller must hold the lock. A callback registered twice has two entries, and the first is
// found.
int32_t findClient(TimerCallback callback)
{
    for (int32_t i = 0; i < gTimer.nClients; i++)
        if (gTimer.client[i].callback == callback)
            return i;
    return -1;
}

}  // namespace

void timerHandler()
{
    std::lock_guard<std::mutex> guard(gTimer.lock);
    for (int32_t i = 0; i < gTimer.nClients; i++) {
        CLIENT_INFO& entry = gTimer.client[i];
        // At a tick rate of 100, a client of rate 40 goes from 0 to -40, is topped up to 60 and
        // called, then reaches 20, -20 (called, now 80), 40 and 0: two calls in five ticks.
        entry.count -= entry.rate;
        if (entry.count < 0) {
            entry.count += gTimer.timerRate;
            entry.callback();
        }
    }
    // One BIOS tick is 65536 input clocks. At 100 ticks per second the divisor is 11931, so a BIOS
    // tick is counted about every 5.5 ticks.
    gTimer.chainCount -= gTimer.timerPITValue;
    if (gTimer.chainCount < 0) {
        gTimer.chainCount += kBiosDivisor;
        gTimer.biosTicks++;
    }
}

void timerSetRate(int32_t rate)
{
    int32_t newRate;
    {
        std::lock_guard<std::mutex> guard(gTimer.lock);
        if (!gTimer.timerActive)
            return;
        // A client faster than the requested rate wins, so a request cannot slow the tick below
        // what a client needs.
        for (int32_t i = 0; i < gTimer.nClients; i++)
            if (gTimer.client[i].rate > rate)
                rate = gTimer.client[i].rate;
        if (rate == 0) {
            gTimer.timerRate = 0;
            gTimer.timerPITValue = kBiosDivisor;
        } else if (rate <= kBiosMaxRate) {
            return;
        } else {
            gTimer.timerPITValue = kTimerClock / rate;
            gTimer.timerRate = rate;
        }
        // Copied under the lock, because the platform call below runs without it.
        newRate = gTimer.timerRate;
    }
    platTickerSetRate(newRate);
}

void timerRegisterClient(TimerCallback callback, int32_t rate)
{
    bool faster;
    {
        std::lock_guard<std::mutex> guard(gTimer.lock);
        if (gTimer.nClients >= kMaxTimerClients)
            return;
        // With a count of 0, a client of positive rate is called on the first tick after
        // registration.
        gTimer.client[gTimer.nClients] = {callback, 0, rate};
        gTimer.nClients++;
        faster = rate > gTimer.timerRate;
    }
    // timerSetRate takes the same lock, and std::mutex cannot be locked twice by one thread, so
    // the call waits until the block above has ended.
    if (faster)
        timerSetRate(rate);
}

void timerRemoveClient(TimerCallback callback)
{
    {
        std::lock_guard<std::mutex> guard(gTimer.lock);
        int32_t slot = findClient(callback);
        if (slot < 0)
            return;
        // The last entry fills the gap, which keeps the table dense but changes the order of
        // calls.
        gTimer.client[slot] = gTimer.client[gTimer.nClients - 1];
        gTimer.nClients--;
    }
    // Asking for 0 leaves the choice to the remaining clients, so the tick can slow down.
    timerSetRate(0);
}

void timerSetClientRate(TimerCallback callback, int32_t rate)
{
    bool faster;
    {
        std::lock_guard<std::mutex> guard(gTimer.lock);
        int32_t slot = findClient(callback);
        if (slot < 0)
            return;
        gTimer.client[slot].rate = rate;
        faster = rate > gTimer.timerRate;
    }
    if (faster)
        timerSetRate(rate);
}

void timerInstall()
{
    {
        std::lock_guard<std::mutex> guard(gTimer.lock);
        if (gTimer.timerActive)
            return;
        // This must be set before timerSetRate, which returns at once while the timer is inactive.
        // That call then takes in clients registered before the install.
        gTimer.timerActive = true;
    }
    timerSetRate(0);
    platSetTimerHandler(timerHandler);
    platTickerStart();
    if (!gTimer.exitRegistered) {
        gTimer.exitRegistered = true;
        atexit(timerRemove);
    }
}

void timerRemove()
{
    {
        std::lock_guard<std::mutex> guard(gTimer.lock);
        if (!gTimer.timerActive)
            return;
        // From here on timerSetRate does nothing, so it cannot re-rate the ticker while it is
        // being stopped. A second call, such as the one at exit, returns above.
        gTimer.timerActive = false;
    }
    platTickerStop();
    platTickerSetRate(0);
    platSetTimerHandler(nullptr);
}

int32_t timerGetRate()
{
    std::lock_guard<std::mutex> guard(gTimer.lock);
    return gTimer.timerRate;
}

int32_t timerGetPITValue()
{
    std::lock_guard<std::mutex> guard(gTimer.lock);
    return gTimer.timerPITValue;
}

int32_t timerBiosTicks()
{
    std::lock_guard<std::mutex> guard(gTimer.lock);
    return gTimer.biosTicks;
}

int32_t timerClientCount()
{
    std::lock_guard<std::mutex> guard(gTimer.lock);
    return gTimer.nClients;
}

void timerReset()
{
    gTimer.reset();
}
