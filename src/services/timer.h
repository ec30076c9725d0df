// The timer: up to 16 clients, each called at its own rate from one periodic
// tick that runs at the highest rate any client asked for.
#pragma once

#include <cstdint>

constexpr int32_t kMaxTimerClients = 16;
constexpr int32_t kTimerClock = 1193180;  // the interval timer's input clock, Hz

using TimerCallback = void (*)();

struct CLIENT_INFO {
    TimerCallback callback;
    int32_t count;  // accumulator; 0 at registration
    int32_t rate;   // calls per second
};

// Starts the tick at the highest client rate (the BIOS rate with none);
// timerRemove runs at exit. Does nothing when already installed.
void timerInstall();
// Stops the tick; the clients stay registered. Does nothing when not installed.
void timerRemove();
// A seventeenth client is ignored.
void timerRegisterClient(TimerCallback callback, int32_t rate);
void timerRemoveClient(TimerCallback callback);
// Raising a rate may raise the tick rate; lowering it never lowers it.
void timerSetClientRate(TimerCallback callback, int32_t rate);
// Runs the tick at the larger of rate and every client's rate; 0 with no
// faster client gives the BIOS rate; 1 to 18 change nothing.
void timerSetRate(int32_t rate);

// One tick: calls the clients that are due. Clients run on the ticker thread
// with the client table locked: they must be short and must not call the
// timer functions above.
void timerHandler();

// Ticks per second (0: the BIOS rate) and the divisor that gives them.
int32_t timerGetRate();
int32_t timerGetPITValue();
// BIOS clock ticks (18.2 per second) counted from the input clocks that have
// passed, whatever the tick rate.
int32_t timerBiosTicks();
int32_t timerClientCount();

// Test seam: no clients, BIOS rate, counters at 0, not installed.
void timerReset();
