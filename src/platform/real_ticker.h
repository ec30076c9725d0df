// The timer interrupt on a thread of its own: calls a function at a set rate
// against absolute deadlines on the steady clock, so the rate does not drift
// with the time the calls take or with late wake-ups.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

class RealTicker {
public:
    ~RealTicker() { stop(); }
    // Starts the thread; tick runs on it at the current rate.
    void start(void (*tick)());
    // Calls per second; 0 means the BIOS rate (1193180 / 65536 Hz). The new
    // rate takes effect from now on.
    void setRate(int ratePerSecond);
    // Stops and joins the thread; safe when not running.
    void stop();
    // Returns after the next tick, or after maxWait when none comes first.
    void waitForTick(std::chrono::nanoseconds maxWait);

private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;    // rate change or stop, for the thread
    std::condition_variable ticked_;  // each tick, for waitForTick
    std::thread thread_;
    void (*tick_)() = nullptr;
    int rate_ = 0;
    uint32_t rateGeneration_ = 0;
    bool stopRequested_ = false;
    uint64_t ticks_ = 0;
};
