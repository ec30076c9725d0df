#include "services/error.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <unistd.h>

#include "services/debug.h"

namespace {

// How far the end of the run has got; each step is taken once.
enum class Ending : uint8_t { NotYet, CleaningUp, Reporting };

// The error mechanism's module state.
struct ErrorState {
    ErrorHandler curHandler = DefaultHandler;
    const char* module = nullptr;  // location recorded by the latest _SetErrorLoc
    int32_t line = 0;
    const Error* handling = nullptr;  // the failure handed to the handler; set once per run
    Ending ending = Ending::NotYet;
    void (*fatalCleanup)() = nullptr;

    void reset()
    {
        curHandler = DefaultHandler;
        module = nullptr;
        line = 0;
        handling = nullptr;
        ending = Ending::NotYet;
    }
};

ErrorState gError;

constexpr int kMessageSize = 256;

void report(const Error& error)
{
    if (error.kind == ErrorKind::Assertion) {
        debugReportAssertion(error.message, error.module, error.line);
        return;
    }
    dprintf("%s(%i): %s\n", error.module, error.line, error.message);
    printf("%s(%i): %s\n", error.module, error.line, error.message);
    fflush(stdout);
}

// The ticker thread and the audio device are stopped before the report, and
// the exit routines are deliberately skipped. A failure raised by the clean-up
// comes back here and goes straight on to the report.
[[noreturn]] void endRun(const Error& error)
{
    if (gError.ending == Ending::NotYet) {
        gError.ending = Ending::CleaningUp;
        if (gError.fatalCleanup)
            gError.fatalCleanup();
    }
    if (gError.ending == Ending::CleaningUp) {
        gError.ending = Ending::Reporting;
        report(error);
    }
    _exit(1);
}

// Memory kept back for the fatal path of an out-of-memory error.
constexpr size_t kReserveSize = size_t(1) << 20;
void* gReserve = nullptr;

void outOfMemory()
{
    std::free(gReserve);
    gReserve = nullptr;
    ThrowError("Out of memory!");
}

}  // namespace

void errCatchOutOfMemory()
{
    if (!gReserve)
        gReserve = std::malloc(kReserveSize);
    std::set_new_handler(outOfMemory);
}

ErrorHandler errSetHandler(ErrorHandler handler)
{
    ErrorHandler previous = gError.curHandler;
    gError.curHandler = handler;
    return previous;
}

void errSetFatalCleanup(void (*cleanup)())
{
    gError.fatalCleanup = cleanup;
}

void errReset()
{
    gError.reset();
}

void DefaultHandler(const Error& error)
{
    endRun(error);
}

void _SetErrorLoc(const char* module, int32_t line)
{
    gError.module = module;
    gError.line = line;
}

void errRaise(const Error& error)
{
    // The handler's clean-up failed: it cannot go on, and the failure that
    // started it is the one to report.
    if (gError.handling)
        endRun(*gError.handling);
    gError.handling = &error;
    gError.curHandler(error);
    endRun(error);
}

void _ThrowError(const char* format, ...)
{
    // Longer messages are cut to the 255 characters that fit.
    char message[kMessageSize];
    va_list args;
    va_start(args, format);
    vsnprintf(message, sizeof message, format, args);
    va_end(args);
    errRaise(Error{gError.module ? gError.module : "", gError.line, message, 0, ErrorKind::Raised});
}
