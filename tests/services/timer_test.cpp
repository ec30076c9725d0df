/*
 * Drives the timer interrupt by hand through timerHandler() and counts what it calls. Clients
 * register a function with a rate; the hardware runs at the highest rate needed, and slower
 * clients are called on a share of its ticks. The old BIOS tick is still chained at its own pace,
 * counted by timerBiosTicks(). The client table and the rate are global, so the fixture clears
 * them around each test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "services/timer.h"

namespace {

int gCallsA, gCallsB;
void clientA()
{
    gCallsA++;
}
void clientB()
{
    gCallsB++;
}
// Never registered; it stands for a client the table does not know.
void clientC() {}

class TimerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        timerReset();
        gCallsA = gCallsB = 0;
    }
    void TearDown() override
    {
        // Removal comes before the reset, as a test may leave the timer installed.
        timerRemove();
        timerReset();
    }
};

TEST_F(TimerTest, OneClientAt120HzChainsSixSevenSix)
{
    timerRegisterClient(clientA, 120);
    EXPECT_EQ(timerGetRate(), 0);  // not installed: nothing programmed yet
    timerInstall();
    EXPECT_EQ(timerGetRate(), 120);
    // 1193180 / 120, rounded down.
    EXPECT_EQ(timerGetPITValue(), 9943);

    std::vector<int> chainedAt;
    for (int tick = 0; tick < 40; tick++) {
        // The handler does not report chaining, so a change in the BIOS count reveals it.
        int before = timerBiosTicks();
        timerHandler();
        if (timerBiosTicks() != before)
            chainedAt.push_back(tick);
    }
    EXPECT_EQ(gCallsA, 40);
    ASSERT_GE(chainedAt.size(), 5u);
    EXPECT_EQ(chainedAt[0], 0);  // the first interrupt chains
    std::vector<int> gaps;
    for (size_t i = 1; i < chainedAt.size(); i++)
        gaps.push_back(chainedAt[i] - chainedAt[i - 1]);
    // The BIOS tick is due every 65536 / 9943, about 6.6 interrupts, so the gaps alternate between
    // 6 and 7 and the remainder must be carried over.
    EXPECT_EQ(gaps[0], 6);
    EXPECT_EQ(gaps[1], 7);
    EXPECT_EQ(gaps[2], 6);
}

TEST_F(TimerTest, SlowerClientIsCalledAtItsOwnRate)
{
    timerRegisterClient(clientA, 120);
    timerRegisterClient(clientB, 60);
    timerInstall();
    for (int tick = 0; tick < 120; tick++)
        timerHandler();
    EXPECT_EQ(gCallsA, 120);
    EXPECT_EQ(gCallsB, 60);
}

TEST_F(TimerTest, FasterClientRaisesAndRemovalRestoresTheRate)
{
    timerRegisterClient(clientA, 120);
    timerInstall();
    // Registering while installed reprograms the hardware at once; clientA must still get 120
    // calls out of 240 ticks.
    timerRegisterClient(clientB, 240);
    EXPECT_EQ(timerGetRate(), 240);
    EXPECT_EQ(timerGetPITValue(), 1193180 / 240);
    for (int tick = 0; tick < 240; tick++)
        timerHandler();
    EXPECT_EQ(gCallsA, 120);
    EXPECT_EQ(gCallsB, 240);
    timerRemoveClient(clientB);
    EXPECT_EQ(timerGetRate(), 120);
    EXPECT_EQ(timerClientCount(), 1);
}

TEST_F(TimerTest, LoweringAClientRateKeepsTheHardwareRate)
{
    timerRegisterClient(clientA, 120);
    timerInstall();
    timerSetClientRate(clientA, 60);
    // The hardware is not slowed down; clientA is simply called on every second tick.
    EXPECT_EQ(timerGetRate(), 120);
    for (int tick = 0; tick < 120; tick++)
        timerHandler();
    EXPECT_EQ(gCallsA, 60);
}

TEST_F(TimerTest, NoClientsMeansTheBiosRateAndEveryTickChains)
{
    timerInstall();
    EXPECT_EQ(timerGetRate(), 0);
    // 65536 is the full period of the 16-bit counter, the BIOS rate of about 18.2 Hz.
    EXPECT_EQ(timerGetPITValue(), 65536);
    for (int tick = 0; tick < 5; tick++)
        timerHandler();
    EXPECT_EQ(timerBiosTicks(), 5);
}

TEST_F(TimerTest, SlowRatesNeverReachTheTimer)
{
    timerInstall();
    timerRegisterClient(clientA, 10);
    EXPECT_EQ(timerGetRate(), 0);
    // A divisor above 65536 does not fit the counter, and 1193180 / 65536 is 18.2, so 19 is the
    // lowest whole rate that can be programmed.
    timerSetRate(18);
    EXPECT_EQ(timerGetRate(), 0);
    timerSetRate(19);
    EXPECT_EQ(timerGetRate(), 19);
}

TEST_F(TimerTest, TableHoldsSixteenClientsAndIgnoresUnknownOnes)
{
    // The same function may fill several entries. The one registration too many is clientB, which
    // is dropped without an error and must never be called.
    for (int i = 0; i < kMaxTimerClients + 1; i++)
        timerRegisterClient(i == kMaxTimerClients ? clientB : clientA, 120);
    EXPECT_EQ(timerClientCount(), kMaxTimerClients);
    timerRemoveClient(clientC);
    // Had the unknown client been added or counted, the rate after installing would be 500.
    timerSetClientRate(clientC, 500);
    EXPECT_EQ(timerClientCount(), kMaxTimerClients);
    timerInstall();
    EXPECT_EQ(timerGetRate(), 120);
    timerHandler();
    EXPECT_EQ(gCallsB, 0);
}

TEST_F(TimerTest, RemoveKeepsClientsAndReinstallRecomputes)
{
    timerRegisterClient(clientA, 120);
    timerInstall();
    timerInstall();  // already installed: no effect
    timerRemove();
    timerRemove();
    EXPECT_EQ(timerClientCount(), 1);
    timerSetRate(500);  // not installed: ignored
    // The last rate stays readable after removal.
    EXPECT_EQ(timerGetRate(), 120);
    timerInstall();
    EXPECT_EQ(timerGetRate(), 120);
}

}  // namespace
