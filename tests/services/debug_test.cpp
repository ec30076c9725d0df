// The trace channel: its destination chosen by DEBUG, and the length limit.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/platform.h"
#include "services/debug.h"
#include "services/mono.h"
#include "test_files.h"

namespace {

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The destination is chosen at the first trace and then remembered. useDebug() therefore changes
// the variable first and calls debugReset() after it, so that the next trace chooses again.
class DebugTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        unsetenv("DEBUG");
        debugReset();
        monoReset();
    }
    void useDebug(const char* value)
    {
        if (value)
            setenv("DEBUG", value, 1);
        else
            unsetenv("DEBUG");
        debugReset();
    }
    std::string logPath = testFile("debug.log");
};

TEST_F(DebugTest, FileModeWritesUpTo255Characters)
{
    useDebug(logPath.c_str());
    std::string fits(255, 'a');
    std::string tooLong(256, 'b');
    EXPECT_EQ(dprintf("%s", fits.c_str()), 255);
    // A message of 256 characters is dropped whole, not cut: the log read below has no trace of
    // it.
    EXPECT_EQ(dprintf("%s", tooLong.c_str()), INT32_MIN);
    EXPECT_EQ(dprintf("x=%d\n", 12), 5);
    dprintf_do("done\n");
    EXPECT_EQ(readFile(logPath), fits + "x=12\ndone\n");
}

TEST_F(DebugTest, DestinationIsChosenOnceAndFileIsTruncated)
{
    {
        std::ofstream old(logPath);
        old << "old contents\n";
    }
    useDebug(logPath.c_str());
    dprintf("new\n");
    setenv("DEBUG", "MONO", 1);  // too late: the choice is made
    dprintf("still the file\n");
    EXPECT_EQ(readFile(logPath), "new\nstill the file\n");
}

TEST_F(DebugTest, UnsetOrUncreatableMeansNoTracing)
{
    useDebug(nullptr);
    // The formatted length is returned even when nothing is written: "dropped 1" and its newline
    // make 10.
    EXPECT_EQ(dprintf("dropped %d\n", 1), 10);
    useDebug("/nonexistent-folder/kaf.log");
    EXPECT_EQ(dprintf("dropped\n"), 8);
}

TEST_F(DebugTest, MonoModeClearsTheScreenThenPrints)
{
    uint16_t* screen = platMonoText();
    // Fills the screen with visible characters, so that a cell the clearing missed would show.
    for (int i = 0; i < kPlatTextRows * kPlatTextCols; i++)
        screen[i] = 0x7058;
    monoReset();
    // The mixed case shows that the name is matched without regard to case.
    useDebug("mOnO");
    dprintf("hello\n");
    EXPECT_EQ(screen[0], 0x0768);  // 'h' in attribute 7
    EXPECT_EQ(screen[5], 0x0720);
    EXPECT_EQ(screen[24 * 80 + 79], 0x0720);
    for (int i = 0; i < 30; i++)
        dprintf("line %d\n", i);
    // 31 lines in 25 rows: the oldest have scrolled away, the bottom is blank.
    EXPECT_EQ(screen[0 * 80 + 5] & 0xFF, '6');
    EXPECT_EQ(screen[24 * 80] & 0xFF, ' ');
}

}  // namespace
