#include "services/debug.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include "platform/platform.h"
#include "services/error.h"
#include "services/mono.h"

namespace {

enum DebugMode : uint8_t { kDebugOff = 0, kDebugMono = 1, kDebugFile = 2 };

struct DebugState {
    uint8_t debugMode = kDebugOff;
    int32_t debugInitialized = 0;
    int hDebugFile = -1;
};

DebugState gDebug;

constexpr int32_t kTraceBufferSize = 256;
constexpr int32_t kTraceTooLong = INT32_MIN;  // 0x80000000

// Reads DEBUG once: unset means no tracing, "MONO" the debug screen, anything
// else the name of a log file (a file that cannot be created means no tracing).
void chooseDestination()
{
    gDebug.debugInitialized = 1;
    const char* value = getenv("DEBUG");
    if (!value)
        return;
    if (strcasecmp(value, "MONO") == 0) {
        gDebug.debugMode = kDebugMono;
        monoClearWindow();
        return;
    }
    int fd = open(value, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd >= 0) {
        gDebug.hDebugFile = fd;
        gDebug.debugMode = kDebugFile;
    }
}

// Leaves any full-screen graphics and prints the line where the user sees it.
void printOnConsole(const char* text)
{
    if (platDisplayIsOpen())
        platDisplayClose();
    fputs(text, stdout);
    fflush(nullptr);
}

}  // namespace

void debugReset()
{
    if (gDebug.hDebugFile >= 0)
        close(gDebug.hDebugFile);
    gDebug = DebugState();
}

void dprintf_do(const char* text)
{
    if (!gDebug.debugInitialized)
        chooseDestination();
    switch (gDebug.debugMode) {
    case kDebugFile: {
        // Write errors are ignored: tracing must never disturb the program.
        ssize_t written = write(gDebug.hDebugFile, text, strlen(text));
        (void)written;
        break;
    }
    case kDebugMono: monoPrint(text, 7); break;
    default: break;
    }
}

int32_t dprintf(const char* format, ...)
{
    char buffer[kTraceBufferSize];
    va_list args;
    va_start(args, format);
    int count = vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (count < 0)
        return count;
    if (count >= kTraceBufferSize)
        return kTraceTooLong;
    dprintf_do(buffer);
    return count;
}

void __dassert(const char* expression, const char* file, int32_t line)
{
    errRaise(Error{file, line, expression, 0, ErrorKind::Assertion});
}

void debugReportAssertion(const char* expression, const char* file, int32_t line)
{
    char text[kTraceBufferSize * 2];
    snprintf(text, sizeof text, "Assertion failed: %s in file %s at line %i\n", expression, file, line);
    // The mode in force at the failure decides; DEBUG is read only by the
    // first trace, so an untraced run counts as tracing off.
    switch (gDebug.debugMode) {
    case kDebugMono: dprintf_do(text); break;
    case kDebugFile:
        dprintf_do(text);
        printOnConsole(text);
        break;
    default: printOnConsole(text); break;
    }
}
