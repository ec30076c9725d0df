// A 15-bit pseudo-random generator: a 32-bit shift register.
#pragma once

#include <cstdint>

extern uint32_t randSeed;  // 1 at program start

// 0 to 32767.
uint32_t zrand();
