// The ticker thread: it calls the handler on a thread of its own at the rate
// set, takes a new rate from the moment it is set, and after stop() calls it
// no more. The ThreadSanitizer build runs these (ctest -L threads) to check
// that the handoff between the threads is free of data races.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/real_ticker.h"

namespace {

using namespace std::chrono_literals;

std::atomic<int> gTicks{0};
// Written by the handler alone, and read by the test only after stop() has
// joined the thread: a race there is what ThreadSanitizer would report.
int gPlainTicks = 0;
std::thread::id gHandlerThread;

void countTick()
{
    gTicks++;
    gPlainTicks++;
    gHandlerThread = std::this_thread::get_id();
}

class RealTickerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gTicks = 0;
        gPlainTicks = 0;
        gHandlerThread = {};
    }

    // Waits for count more ticks (each at most 5 s away).
    static void waitForTicks(RealTicker& ticker, int count)
    {
        const int target = gTicks + count;
        for (int i = 0; i < 100 && gTicks < target; i++)
            ticker.waitForTick(5s);
    }
};

TEST_F(RealTickerTest, CallsTheHandlerOnItsOwnThreadUntilStopped)
{
    RealTicker ticker;
    ticker.setRate(1000);
    ticker.start(countTick);
    waitForTicks(ticker, 5);
    ticker.stop();
    const int ticks = gTicks;
    EXPECT_GE(ticks, 5);
    EXPECT_EQ(gPlainTicks, ticks);
    EXPECT_NE(gHandlerThread, std::this_thread::get_id());
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(gTicks, ticks) << "a tick after stop()";
}

TEST_F(RealTickerTest, ANewRateTakesEffectFromNow)
{
    RealTicker ticker;
    ticker.setRate(2);  // the first tick half a second after the start
    ticker.start(countTick);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(gTicks, 0) << "a tick before its time";
    ticker.setRate(1000);
    waitForTicks(ticker, 3);
    EXPECT_GE(gTicks, 3);
    ticker.setRate(0);  // the BIOS rate, about 18 Hz
    waitForTicks(ticker, 1);
    ticker.stop();
    EXPECT_GE(gPlainTicks, 4);
}

TEST_F(RealTickerTest, StopsWhenNotRunningRestartsAndStopsOnDestruction)
{
    RealTicker ticker;
    ticker.stop();  // never started
    ticker.setRate(1000);
    ticker.start(countTick);
    ticker.start(countTick);  // already running: no second thread
    waitForTicks(ticker, 2);
    ticker.stop();
    ticker.stop();
    const int first = gTicks;
    EXPECT_GE(first, 2);
    ticker.start(countTick);
    waitForTicks(ticker, 2);
    ticker.stop();
    EXPECT_GE(gTicks, first + 2);
    {
        RealTicker running;
        running.setRate(1000);
        running.start(countTick);
        waitForTicks(running, 1);
    }  // the destructor stops and joins the thread
    const int last = gTicks;
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(gTicks, last);
    EXPECT_EQ(gPlainTicks, last);
}

}  // namespace
