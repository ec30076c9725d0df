/* Preloaded into kafedit by the out-of-memory test: malloc fails as with no
 * memory left, for one size of block only, so that start-up goes on.
 *   KAF_FAIL_MALLOC_SIZE=N     malloc(N) fails (ENOMEM),
 *   KAF_FAIL_MALLOC_AFTER=K    after the first K such calls have succeeded
 * Not for sanitizer builds, whose allocator this would bypass. */
#include <errno.h>
#include <stdlib.h>

extern void* __libc_malloc(size_t size);

void* malloc(size_t size)
{
    static long failing = -1, spared = 0;
    if (failing < 0) {
        const char* text = getenv("KAF_FAIL_MALLOC_SIZE");
        const char* after = getenv("KAF_FAIL_MALLOC_AFTER");
        failing = text && *text ? atol(text) : 0;
        spared = after && *after ? atol(after) : 0;
    }
    if (failing > 0 && size == (size_t)failing && spared-- <= 0) {
        errno = ENOMEM;
        return NULL;
    }
    return __libc_malloc(size);
}
