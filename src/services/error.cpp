#include "services/error.h"

#include <cstdarg>
#include <cstdio>
#include <unistd.h>

#include "services/debug.h"

namespace {

// The error mechanism's module state.
struct ErrorState {
    ErrorHandler curHandler = DefaultHandler;
    const char* module = nullptr;  // location recorded by the latest _SetErrorLoc
    int32_t line = 0;
    uint8_t inHandler = 0;  // set on the first dispatch, never cleared
    void (*fatalCleanup)() = nullptr;

    void reset()
    {
        curHandler = DefaultHandler;
        module = nullptr;
        line = 0;
        inHandler = 0;
    }
};

ErrorState gError;

constexpr int kMessageSize = 256;

}  // namespace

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
    dprintf("%s(%i): %s\n", error.module, error.line, error.message);
    printf("%s(%i): %s\n", error.module, error.line, error.message);
    fflush(stdout);
    // The ticker thread and the audio device must not outlive the report;
    // the exit routines are deliberately skipped.
    if (gError.fatalCleanup)
        gError.fatalCleanup();
    _exit(1);
}

void _SetErrorLoc(const char* module, int32_t line)
{
    gError.module = module;
    gError.line = line;
}

void _ThrowError(const char* format, ...)
{
    // Longer messages are cut to the 255 characters that fit.
    char message[kMessageSize];
    va_list args;
    va_start(args, format);
    vsnprintf(message, sizeof message, format, args);
    va_end(args);

    // An error raised while a handler runs (by its clean-up, say) is dropped.
    if (gError.inHandler)
        return;
    gError.inHandler = 1;

    Error error{gError.module ? gError.module : "", gError.line, message, 0};
    gError.curHandler(error);
}
