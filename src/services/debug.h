// The trace channel (dprintf) and assertions. DEBUG unset: traces are dropped;
// DEBUG=mono (any case): the monochrome debug screen; otherwise a log file.
#pragma once

#include <cstdint>

int32_t dprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void dprintf_do(const char* text);
[[noreturn]] void __dassert(const char* expression, const char* file, int32_t line);

// Assertions stay in the finished program.
#define dassert(expr) ((expr) ? (void)0 : __dassert(#expr, __FILE__, __LINE__))

// Test seam: forget the chosen destination so the next trace reads DEBUG again.
void debugReset();
