// Memory hooks of the sound library. Its requests (some made while it mixes)
// go to the run-time heap, never to the fenced heap, whose cache may evict.
#pragma once

#include <cstdint>

// Stores a block of size bytes in *ptr and returns 0; -1 (and *ptr left
// alone) when the run-time heap has none.
int32_t USRHOOKS_GetMem(void** ptr, uint32_t size);
// Gives ptr back; -1 for null, else 0.
int32_t USRHOOKS_FreeMem(void* ptr);
