// The trace channel (dprintf) and assertions. DEBUG unset: traces are dropped;
// DEBUG=mono (any case): the monochrome debug screen; otherwise a log file.
#pragma once

#include <cstdint>

// Returns the number of characters formatted; a text of 256 characters or more
// is not output and gives INT32_MIN (0x80000000).
int32_t dprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void dprintf_do(const char* text);
// A failed assertion: raised through the error handlers like a fatal error
// (errRaise), so the program's clean-up runs before the report.
[[noreturn]] void __dassert(const char* expression, const char* file, int32_t line);
// The assertion's report, "Assertion failed: %s in file %s at line %i": on the
// debug screen in mono mode; otherwise (also to the log file in file mode) on
// standard output after leaving graphics.
void debugReportAssertion(const char* expression, const char* file, int32_t line);

// Assertions stay in the finished program.
#define dassert(expr) ((expr) ? (void)0 : __dassert(#expr, __FILE__, __LINE__))

// Test seam: forget the chosen destination so the next trace reads DEBUG again.
void debugReset();
