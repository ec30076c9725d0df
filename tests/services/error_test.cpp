// Fatal errors and assertions: the record the handler gets, the message form,
// and how every failure ends the process (clean-up, one report, status 1).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "services/debug.h"
#include "services/error.h"
#include "fatal_trap.h"
#include "test_files.h"

namespace {

// The handler, the clean-up and the trace destination are process-wide, so they are put back after
// each test. The reset before a test also makes DefaultHandler the current handler, which the
// first test relies on.
class ErrorTest : public ::testing::Test {
protected:
    void SetUp() override { errReset(); }
    void TearDown() override
    {
        errReset();
        errSetFatalCleanup(nullptr);
        unsetenv("DEBUG");
        debugReset();
    }
};

TEST_F(ErrorTest, TheHandlerGetsTheRecordOfTheRaiseSite)
{
    // errSetHandler() returns the handler it replaces, so two swaps show both the initial handler
    // and that the first swap took effect.
    EXPECT_EQ(errSetHandler(fataltrap::jumpBack), &DefaultHandler);
    EXPECT_EQ(errSetHandler(DefaultHandler), &fataltrap::jumpBack);
    // FATAL_MESSAGE runs the statements and yields the message of the fatal error they raise. The
    // location is set first, because _ThrowError() reports whatever site was recorded last.
    EXPECT_EQ(FATAL_MESSAGE({
                  _SetErrorLoc("src/misc.cpp", 42);
                  _ThrowError("bad %s %i", "thing", 7);
              }),
              "bad thing 7");
    EXPECT_EQ(fataltrap::gCaught.module, "src/misc.cpp");
    EXPECT_EQ(fataltrap::gCaught.line, 42);
    EXPECT_EQ(fataltrap::gCaught.flag, 0);
    EXPECT_EQ(fataltrap::gCaught.kind, ErrorKind::Raised);

    // Longer messages are cut to 255 characters.
    std::string longText(400, 'x');
    EXPECT_EQ(FATAL_MESSAGE(ThrowError("%s", longText.c_str())), std::string(255, 'x'));

    // A failed assertion takes the same way, with its expression as the message.
    int value = 3;
    EXPECT_EQ(FATAL_MESSAGE(dassert(value == 4)), "value == 4");
    EXPECT_EQ(fataltrap::gCaught.kind, ErrorKind::Assertion);
    // The directory part of the path depends on the build, so only the file name is looked for.
    EXPECT_NE(fataltrap::gCaught.module.find("error_test.cpp"), std::string::npos);
    // An assertion that holds raises nothing, and the message stays empty.
    EXPECT_EQ(FATAL_MESSAGE(dassert(value == 3)), "");
}

// A file in the tests' temporary folder, shared with death-test children.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Markers of the steps of a run's end, on standard output with the report.
void cleanupMarker()
{
    printf("cleanup ran\n");
}

// Registered with atexit(). No expected output below contains this line, so a fatal end must
// bypass the exit routines.
void exitRoutineMarker()
{
    printf("exit routine ran\n");
}

// A fixed location and message make the report predictable: "src/misc.cpp(5): first 1".
void raiseFirst()
{
    _SetErrorLoc("src/misc.cpp", 5);
    _ThrowError("first %d", 1);
}

// Returns instead of ending the run; the raise must still not go back to its caller.
void returningHandler(const Error&)
{
    printf("handler ran\n");
}

// The nested error must not come back here, and the report must still be that of the first error.
void raisingHandler(const Error&)
{
    printf("handler ran\n");
    ThrowError("second");
    printf("handler went on\n");
}

// An error inside the clean-up must neither run the clean-up again nor replace the first report.
void raisingCleanup()
{
    printf("cleanup ran\n");
    ThrowError("second");
    printf("cleanup went on\n");
}

TEST_F(ErrorTest, EveryFailureEndsTheRunWithTheCleanUpThenOneReport)
{
    // In this style the child process runs the test binary again, up to the death test, instead of
    // continuing from a fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* what;
        ErrorHandler handler;
        void (*cleanup)();
        void (*fail)();
        const char* out;
    } cases[] = {
        {"an error", DefaultHandler, cleanupMarker, raiseFirst, "cleanup ran\nsrc/misc.cpp(5): first 1\n"},
        {"an assertion", DefaultHandler, cleanupMarker, [] { __dassert("gKAF != NULL", "src/editor.cpp", 77); },
         "cleanup ran\nAssertion failed: gKAF != NULL in file src/editor.cpp at line 77\n"},
        {"a handler that returns", returningHandler, cleanupMarker, raiseFirst,
         "handler ran\ncleanup ran\nsrc/misc.cpp(5): first 1\n"},
        {"an error raised by the handler", raisingHandler, cleanupMarker, raiseFirst,
         "handler ran\ncleanup ran\nsrc/misc.cpp(5): first 1\n"},
        {"an error raised by the clean-up", DefaultHandler, raisingCleanup, raiseFirst,
         "cleanup ran\nsrc/misc.cpp(5): first 1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string out = testFile("fatal_stdout.txt");
        // Removes the previous case's output, so that it cannot pass for this one's.
        remove(out.c_str());
        // The report goes to standard output, which the death test does not match, so the child
        // redirects it to a file. Status 3 tells a failed redirection from the expected 1.
        EXPECT_EXIT(
            {
                if (!freopen(out.c_str(), "w", stdout))
                    _exit(3);
                unsetenv("DEBUG");
                debugReset();
                errSetHandler(c.handler);
                errSetFatalCleanup(c.cleanup);
                atexit(exitRoutineMarker);
                c.fail();
                printf("returned\n");
            },
            ::testing::ExitedWithCode(1), "");
        // The exact comparison also rules out "returned", "exit routine ran" and the "went on"
        // lines.
        EXPECT_EQ(readFile(out), c.out);
    }
}

TEST_F(ErrorTest, DefaultHandlerTracesTheSameLine)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::string log = testFile("fatal_trace.txt");
    remove(log.c_str());
    EXPECT_EXIT(
        {
            setenv("DEBUG", log.c_str(), 1);
            debugReset();
            ThrowError("Not enough file handles available");
        },
        ::testing::ExitedWithCode(1), "");
    std::string trace = readFile(log);
    // The line has the form file(line): message. The line number changes with edits to this test,
    // so the parts around it are checked separately.
    EXPECT_NE(trace.find("): Not enough file handles available\n"), std::string::npos) << trace;
    EXPECT_NE(trace.find("error_test.cpp("), std::string::npos) << trace;
}

TEST_F(ErrorTest, AssertionInFileModeAlsoGoesToTheLog)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::string log = testFile("assert_trace.txt");
    std::string out = testFile("assert_stdout2.txt");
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
    // rfind() with position 0 matches only at the start, so this is a prefix check: the assertion
    // must directly follow the earlier trace line.
    EXPECT_EQ(trace.rfind("start\nAssertion failed: value == 4 in file ", 0), 0u) << trace;
    // Standard output begins with the assertion itself, because the "start" trace went only to the
    // log.
    EXPECT_EQ(readFile(out).rfind("Assertion failed: value == 4 in file ", 0), 0u);
}

}  // namespace
