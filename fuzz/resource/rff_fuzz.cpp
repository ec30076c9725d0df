// Opens an archive made of arbitrary bytes, then looks up, loads, locks and
// unlocks every entry of its dictionary.
//
// Fatal errors are the expected answer to damaged archives, so they must not
// count as crashes: the error handler installed here jumps back to the
// operation that raised the error instead of ending the process. Nothing on
// the paths it jumps over owns memory of the run-time heap, and the archive
// object itself lives outside them, so its destructor still runs and must
// leave the heap whole again. Assertions still end the process: bad input must
// never reach one.
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "resource/resource.h"
#include "resource/zheap.h"
#include "services/error.h"

namespace {

constexpr int32_t kFuzzHeapSize = 4 << 20;

std::jmp_buf gRecover;
int gArchiveFd = -1;
char gArchivePath[] = "/tmp/kaf-rff-fuzz-XXXXXX";

void jumpBack(const Error&)
{
    std::longjmp(gRecover, 1);
}

// Runs one operation; a fatal error it raises ends only that operation.
template <typename Operation>
void guarded(Operation operation)
{
    errReset();
    errSetHandler(jumpBack);
    if (setjmp(gRecover) == 0)
        operation();
    errReset();
}

ZHeap* fuzzHeap()
{
    static ZHeap* heap = [] {
        ZHeap* h = new ZHeap(kFuzzHeapSize);
        Resource::heap = h;
        return h;
    }();
    return heap;
}

const char* archivePath(const uint8_t* data, size_t size)
{
    if (gArchiveFd == -1) {
        gArchiveFd = mkstemp(gArchivePath);
        if (gArchiveFd == -1)
            abort();
    }
    if (ftruncate(gArchiveFd, 0) != 0 || pwrite(gArchiveFd, data, size, 0) != ssize_t(size))
        abort();
    return gArchivePath;
}

void exercise(Resource& res)
{
    for (int32_t i = 0; i < res.Count(); i++) {
        DICTNODE* entry = res.Entry(i);
        char name[9] = {};
        char type[4] = {};
        memcpy(name, entry->name, 8);
        memcpy(type, entry->type, 3);
        guarded([&] { res.Lookup(name, type); });
        if (entry->flags & kDictFlagId)
            guarded([&] { res.Lookup(entry->id, type); });
        guarded([&] { res.Load(entry); });
        guarded([&] {
            if (res.Lock(entry))
                res.Unlock(entry);
        });
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ZHeap* heap = fuzzHeap();
    const char* path = archivePath(data, size);

    Resource* res = new Resource;
    volatile bool opened = false;
    guarded([&] {
        res->Init(path, nullptr);
        opened = true;
    });
    if (opened)
        exercise(*res);
    delete res;

    // Every block the archive took must be back: the heap is one free block.
    if (Resource::purgeHead.next != &Resource::purgeHead)
        abort();
    void* all = heap->Alloc(heap->Size() - 64);
    if (!all)
        abort();
    heap->Free(all);
    return 0;
}
