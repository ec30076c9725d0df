// Fatal errors and assertions: the handler chain, the one-shot dispatch, the
// message form and how the process ends.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "services/debug.h"
#include "services/error.h"
#include "test_files.h"

namespace {

std::string gSeen;
int gEntered;

void recordingHandler(const Error& error)
{
    gEntered++;
    gSeen = std::string(error.module) + "(" + std::to_string(error.line) + "): " + error.message;
    EXPECT_EQ(error.flag, 0);
    // A second error while the handler runs is dropped and returns at once.
    ThrowError("nested %d", 2);
}

class ErrorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        errReset();
        gSeen.clear();
        gEntered = 0;
    }
    void TearDown() override
    {
        errReset();
        errSetFatalCleanup(nullptr);
        unsetenv("DEBUG");
        debugReset();
    }
};

TEST_F(ErrorTest, HandlerChainAndOneShotDispatch)
{
    ErrorHandler previous = errSetHandler(recordingHandler);
    EXPECT_EQ(previous, &DefaultHandler);
    _SetErrorLoc("src/misc.cpp", 42);
    _ThrowError("bad %s %i", "thing", 7);  // the handler returns, so we do too
    EXPECT_EQ(gEntered, 1);
    EXPECT_EQ(gSeen, "src/misc.cpp(42): bad thing 7");
    ThrowError("later");  // inHandler stays set for the rest of the run
    EXPECT_EQ(gEntered, 1);
    EXPECT_EQ(errSetHandler(previous), &recordingHandler);
}

TEST_F(ErrorTest, LongMessagesAreCutTo255Characters)
{
    errSetHandler(recordingHandler);
    std::string longText(400, 'x');
    _SetErrorLoc("m", 1);
    _ThrowError("%s", longText.c_str());
    EXPECT_EQ(gSeen, "m(1): " + std::string(255, 'x'));
}

void cleanupMarker()
{
    fprintf(stderr, "cleanup ran\n");
}

void exitRoutineMarker()
{
    fprintf(stderr, "exit routine ran\n");
}

// A file in the tests' temporary folder, shared with death-test children.
std::string stdoutFile(const char* name)
{
    return testFile(name);
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(ErrorTest, DefaultHandlerReportsAndEndsWithStatusOne)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::string out = stdoutFile("fatal_stdout.txt");
    remove(out.c_str());
    EXPECT_EXIT(
        {
            if (!freopen(out.c_str(), "w", stdout))
                _exit(3);
            errSetFatalCleanup(cleanupMarker);
            atexit(exitRoutineMarker);
            _SetErrorLoc("src/resource.cpp", 123);
            _ThrowError("Error loading resource! %d", 5);
            fprintf(stderr, "returned\n");
        },
        ::testing::ExitedWithCode(1), "^cleanup ran\n$");
    EXPECT_EQ(readFile(out), "src/resource.cpp(123): Error loading resource! 5\n");
}

TEST_F(ErrorTest, DefaultHandlerTracesTheSameLine)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::string log = stdoutFile("fatal_trace.txt");
    remove(log.c_str());
    EXPECT_EXIT(
        {
            setenv("DEBUG", log.c_str(), 1);
            debugReset();
            ThrowError("Not enough file handles available");
        },
        ::testing::ExitedWithCode(1), "");
    std::string trace = readFile(log);
    EXPECT_NE(trace.find("): Not enough file handles available\n"), std::string::npos) << trace;
    EXPECT_NE(trace.find("error_test.cpp("), std::string::npos) << trace;
}

TEST_F(ErrorTest, FailedAssertionPrintsAndRunsExitRoutines)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::string out = stdoutFile("assert_stdout.txt");
    remove(out.c_str());
    EXPECT_EXIT(
        {
            if (!freopen(out.c_str(), "w", stdout))
                _exit(3);
            unsetenv("DEBUG");
            debugReset();
            atexit(exitRoutineMarker);
            __dassert("gKAF != NULL", "src/editor.cpp", 77);
        },
        ::testing::ExitedWithCode(1), "exit routine ran");
    EXPECT_EQ(readFile(out), "Assertion failed: gKAF != NULL in file src/editor.cpp at line 77\n");
}

TEST_F(ErrorTest, AssertionInFileModeAlsoGoesToTheLog)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::string log = stdoutFile("assert_trace.txt");
    std::string out = stdoutFile("assert_stdout2.txt");
    EXPECT_EXIT(
        {
            if (!freopen(out.c_str(), "w", stdout))
                _exit(3);
            setenv("DEBUG", log.c_str(), 1);
            debugReset();
            dprintf("start\n");
            int value = 3;
            dassert(value == 4);
        },
        ::testing::ExitedWithCode(1), "");
    std::string trace = readFile(log);
    EXPECT_EQ(trace.rfind("start\nAssertion failed: value == 4 in file ", 0), 0u) << trace;
    EXPECT_EQ(readFile(out).rfind("Assertion failed: value == 4 in file ", 0), 0u);
}

}  // namespace
