// The size of the one heap, from the memory the machine has free.
#pragma once

#include <cstdint>

// Bytes to give the heap: a quarter of the free memory, at most 256 MB (the
// editor's tiles, pictures and animation need far less), and never more than
// a signed 32-bit size. Writes a memory report to the trace channel.
uint32_t dpmiDetermineMaxRealAlloc();

// The same rule for a given amount of free memory.
uint32_t dpmiHeapSize(uint64_t freeBytes);
