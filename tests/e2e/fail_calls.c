/* Preloaded into kafedit by the save tests: makes system calls fail as a
 * full or immutable file system would, where the tests (run as root) cannot
 * make it so.
 *   KAF_FAIL_RENAME_TO=SUFFIX  rename() onto a name ending in SUFFIX fails (EPERM)
 *   KAF_FAIL_LINK=1            link() fails (EXDEV, as across file systems) */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>

static int endsWith(const char* text, const char* suffix)
{
    size_t n = strlen(text), m = strlen(suffix);
    return n >= m && strcmp(text + n - m, suffix) == 0;
}

int rename(const char* from, const char* to)
{
    static int (*real)(const char*, const char*);
    const char* suffix = getenv("KAF_FAIL_RENAME_TO");
    if (suffix && *suffix && endsWith(to, suffix)) {
        errno = EPERM;
        return -1;
    }
    if (!real)
        real = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
    return real(from, to);
}

int link(const char* from, const char* to)
{
    static int (*real)(const char*, const char*);
    if (getenv("KAF_FAIL_LINK")) {
        errno = EXDEV;
        return -1;
    }
    if (!real)
        real = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "link");
    return real(from, to);
}
