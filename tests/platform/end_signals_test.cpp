// Ending on a signal: SIGTERM, SIGHUP and SIGINT only noted, the end handler
// called at the next flip or event pump, once; signals ignored from the start
// stay ignored; unregistering puts the previous actions back.
#include <gtest/gtest.h>
#include <signal.h>

#include <vector>

#include "platform/platform.h"

namespace {

std::vector<int> gEnded;

void onEnd(int signal)
{
    gEnded.push_back(signal);
}

void headless()
{
    PlatOptions options;
    options.backend = PlatBackend::Headless;
    ASSERT_TRUE(platInit(options));
}

TEST(EndSignals, ASignalEndsAtTheNextPumpOnce)
{
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        gEnded.clear();
        headless();
        platSetEndHandler(onEnd);
        raise(signal);  // the process goes on
        EXPECT_TRUE(gEnded.empty());
        platPumpEvents();
        EXPECT_EQ(gEnded, std::vector<int>{signal});
        raise(signal);
        platPumpEvents();
        EXPECT_EQ(gEnded.size(), 1u);  // the handler was expected to end the program
        platShutdown();
    }
}

TEST(EndSignals, IgnoredSignalsStayIgnoredAndActionsComeBack)
{
    struct sigaction ignore = {}, found = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGHUP, &ignore, nullptr);  // as under nohup
    gEnded.clear();
    headless();
    platSetEndHandler(onEnd);
    raise(SIGHUP);
    platPumpEvents();
    EXPECT_TRUE(gEnded.empty());
    sigaction(SIGTERM, nullptr, &found);
    EXPECT_NE(found.sa_handler, SIG_DFL);

    platShutdown();  // unregisters
    sigaction(SIGTERM, nullptr, &found);
    EXPECT_EQ(found.sa_handler, SIG_DFL);
    sigaction(SIGHUP, nullptr, &found);
    EXPECT_EQ(found.sa_handler, SIG_IGN);
    signal(SIGHUP, SIG_DFL);
}

}  // namespace
