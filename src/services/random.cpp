/*
 * Shifts randSeed left on each call and returns its low 15 bits.
 */
#include "services/random.h"

uint32_t randSeed = 1;

uint32_t zrand()
{
    bool carry = (randSeed & 0x80000000u) != 0;
    uint32_t seed = randSeed << 1;
    if (carry)
        seed = (seed ^ 0x20000004u) | 1;
    randSeed = seed;
    return seed & 0x7FFF;
}
