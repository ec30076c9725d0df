// Fatal errors and failed assertions: a raise site records where it is and
// what failed; the current handler reports it and the program ends. There are
// no exceptions, and a raise never returns to its site.
#pragma once

#include <cstdint>

// What ended the run: an error raised with ThrowError, or a failed assertion
// (its message is then the expression's text). Each is reported in its own form.
enum class ErrorKind : uint8_t { Raised, Assertion };

struct Error {
    const char* module;  // source path of the raise site
    int32_t line;
    const char* message;  // valid only while the handler runs
    uint8_t flag;         // always 0
    ErrorKind kind;
};

using ErrorHandler = void (*)(const Error& error);

// Installs a handler and returns the one it replaces (the installer keeps it
// and calls it at the end of its own handler).
ErrorHandler errSetHandler(ErrorHandler handler);
// The initial handler: runs the fatal clean-up, then reports the failure (an
// error as "%s(%i): %s" (module, line, message) on the trace channel and
// standard output; an assertion as __dassert describes) and ends the process
// at once with status 1 (exit routines do not run).
[[noreturn]] void DefaultHandler(const Error& error);
void _SetErrorLoc(const char* module, int32_t line);
// Formats the message (cut to 255 characters) and raises it with errRaise.
[[noreturn]] void _ThrowError(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Hands a failure to the current handler, once per run, and never returns: a
// handler that returns ends the run as DefaultHandler does. A failure raised
// while a handler runs (by its clean-up, say) stops that clean-up: the first
// failure is reported and the run ends at once.
[[noreturn]] void errRaise(const Error& error);

// The one way to raise a fatal error.
#define ThrowError(...) (_SetErrorLoc(__FILE__, __LINE__), _ThrowError(__VA_ARGS__))

// Makes running out of memory anywhere (a failed new) a fatal error, "Out of
// memory!", through the current handler and its clean-up and rescue. A block
// kept back at installation is given up first, so that the clean-up has
// room to work in.
void errCatchOutOfMemory();

// Called before the process ends on a fatal error (stops the ticker thread and
// audio device). Set by start-up; none by default.
void errSetFatalCleanup(void (*cleanup)());
// Test seam: lets tests reset the one-shot handler state between cases.
void errReset();
