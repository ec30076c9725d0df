// Fatal errors: a raise site records where it is and formats a message; the
// current handler reports it and ends the program. There are no exceptions.
#pragma once

#include <cstdint>

struct Error {
    const char* module;  // source path of the raise site
    int32_t line;
    const char* message; // valid only while the handler runs
    uint8_t flag;        // always 0
};

using ErrorHandler = void (*)(const Error& error);

ErrorHandler errSetHandler(ErrorHandler handler);
[[noreturn]] void DefaultHandler(const Error& error);
void _SetErrorLoc(const char* module, int32_t line);
void _ThrowError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The one way to raise a fatal error.
#define ThrowError(...) (_SetErrorLoc(__FILE__, __LINE__), _ThrowError(__VA_ARGS__))

// Called before the process ends on a fatal error (stops the ticker thread and
// audio device). Set by start-up; none by default.
void errSetFatalCleanup(void (*cleanup)());
// Test seam: lets tests reset the one-shot handler state between cases.
void errReset();
