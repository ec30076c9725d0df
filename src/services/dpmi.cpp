/*
 * Sizes the heap from free memory: 400 MB free gives 100 MB, while 2 GB would give 512 MB and is
 * held to 256 MB.
 */
#include "services/dpmi.h"

#include "platform/platform.h"
#include "services/debug.h"

namespace {

constexpr uint64_t kHeapMax = 256ull << 20;
constexpr uint64_t kSigned32Max = 0x7FFF0000ull;

}  // namespace

uint32_t dpmiHeapSize(uint64_t freeBytes)
{
    uint64_t size = freeBytes / 4;
    if (size > kHeapMax)
        size = kHeapMax;
    if (size > kSigned32Max)
        size = kSigned32Max;
    // Both limits fit in 32 bits, so the cast loses nothing.
    return static_cast<uint32_t>(size);
}

uint32_t dpmiDetermineMaxRealAlloc()
{
    uint64_t freeBytes = platFreeMemory();
    uint32_t size = dpmiHeapSize(freeBytes);
    dprintf("Memory report:\n");
    dprintf("  Free memory:\t%llu\n", static_cast<unsigned long long>(freeBytes));
    dprintf("  Heap size:\t%u\n", size);
    return size;
}
