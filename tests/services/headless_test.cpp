// The services wired to the headless machine: the ticker drives the timer
// clients and scripted keys arrive through the key handler.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "services/gameclock.h"
#include "services/key.h"
#include "services/timer.h"
#include "test_files.h"

namespace {

TEST(Headless, TickerAndScriptedKeysReachTheServices)
{
    std::string script = testFile("script.txt");
    {
        std::ofstream out(script);
        out << "key LShift+A\nwait 20\n";
    }
    PlatOptions options;
    options.backend = PlatBackend::Headless;
    options.scriptFile = script;
    options.flipTicks = 2;
    ASSERT_TRUE(platInit(options));
    ASSERT_TRUE(platDisplayOpen(320, 200));

    timerReset();
    keyReset();
    gGameClock = 0;
    timerRegisterClient(ClockStrobe, 120);
    timerInstall();
    keyInstall();

    std::vector<uint8_t> pixels(320 * 200, 0);
    std::vector<uint8_t> keys;
    for (int flip = 0; flip < 5; flip++) {
        platDisplayPresent(pixels.data(), 320);
        while (uint8_t code = keyGet())
            keys.push_back(code);
    }
    EXPECT_EQ(gGameClock.load(), 10);
    EXPECT_EQ(keys, (std::vector<uint8_t>{0x2A, 0x1E}));
    EXPECT_EQ(keystatus[0x1E], 0);  // released once the stream was empty

    timerRemove();
    keyRemove();
    timerReset();
    keyReset();
    platShutdown();
    remove(script.c_str());
}

}  // namespace
