// Fatal errors: a raise site records where it is and formats a message; the
// current handler reports it and ends the program. There are no exceptions.
#pragma once

#include <cstdint>

struct Error {
    const char* module;  // source path of the raise site
    int32_t line;
    const char* message;  // valid only while the handler runs
    uint8_t flag;         // always 0
};

using ErrorHandler = void (*)(const Error& error);

// Installs a handler and returns the one it replaces (the installer keeps it
// and calls it at the end of its own handler).
ErrorHandler errSetHandler(ErrorHandler handler);
// The initial handler: writes "%s(%i): %s" (module, line, message) to the
// trace channel and standard output, runs the fatal clean-up and ends the
// process at once with status 1 (exit routines do not run).
[[noreturn]] void DefaultHandler(const Error& error);
void _SetErrorLoc(const char* module, int32_t line);
// Formats the message (cut to 255 characters) and hands it to the current
// handler, once per run: an error raised while a handler runs is dropped and
// returns at once. Returns only if the handler returns.
void _ThrowError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The one way to raise a fatal error.
#define ThrowError(...) (_SetErrorLoc(__FILE__, __LINE__), _ThrowError(__VA_ARGS__))

// Called before the process ends on a fatal error (stops the ticker thread and
// audio device). Set by start-up; none by default.
void errSetFatalCleanup(void (*cleanup)());
// Test seam: lets tests reset the one-shot handler state between cases.
void errReset();
