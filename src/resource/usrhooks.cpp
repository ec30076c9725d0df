/*
 * Hands sound-library memory requests to malloc and free, returning status codes.
 */
#include "resource/usrhooks.h"

#include <cstdlib>

int32_t USRHOOKS_GetMem(void** ptr, uint32_t size)
{
    void* block = malloc(size);
    // A zero size may also land here, since malloc(0) may return null.
    if (!block)
        return -1;
    *ptr = block;
    return 0;
}

int32_t USRHOOKS_FreeMem(void* ptr)
{
    if (!ptr)
        return -1;
    free(ptr);
    return 0;
}
