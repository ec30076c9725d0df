// The resource cache: one least-recently-used list of every node that holds
// data nobody has locked, and the heap allocator that evicts from it.
#include <algorithm>
#include <cerrno>
#include <string>
#include <unistd.h>

#include "resource/resource.h"
#include "resource/zheap.h"
#include "services/debug.h"
#include "services/error.h"
#include "services/file.h"

ZHeap* Resource::heap = nullptr;
CACHENODE Resource::purgeHead = {nullptr, &Resource::purgeHead, &Resource::purgeHead, 0};

void* Resource::Alloc(int32_t nSize)
{
    dassert(heap != NULL);
    if (nSize == 0)
        __dassert("nSize != NULL", __FILE__, __LINE__);

    void* p = heap->Alloc(nSize);
    if (p)
        return p;

    // Release the oldest nodes one at a time and stop as soon as the block a
    // release leaves (merged with its free neighbours) has room.
    for (CACHENODE* node = purgeHead.next; node != &purgeHead;) {
        dassert(node->lockCount == 0);
        dassert(node->ptr != NULL);
        int32_t freed = heap->Free(node->ptr);
        node->ptr = nullptr;
        CACHENODE* following = node->next;
        RemoveMRU(node);
        if (freed >= nSize) {
            p = heap->Alloc(nSize);
            dassert(p != NULL);
            return p;
        }
        node = following;
    }
    ThrowError("Out of memory!");
}

void Resource::Free(void* p)
{
    dassert(heap != NULL);
    dassert(p != NULL);
    heap->Free(p);
}

void Resource::Flush(CACHENODE* node)
{
    if (!node->ptr)
        return;
    Free(node->ptr);
    node->ptr = nullptr;
    if (node->lockCount)
        node->lockCount = 0;  // a locked node is not on the list
    else
        RemoveMRU(node);
}

void Resource::AddMRU(CACHENODE* node)
{
    node->prev = purgeHead.prev;
    node->next = &purgeHead;
    purgeHead.prev->next = node;
    purgeHead.prev = node;
}

void Resource::RemoveMRU(CACHENODE* node)
{
    node->prev->next = node->next;
    node->next->prev = node->prev;
}

// Bytes to allocate for the entry's data. Archive data must lie inside the
// archive; anything else is a damaged entry. Empty data still get a block so
// that a loaded entry always has a pointer.
int32_t Resource::DataSize(const DICTNODE* h)
{
    if (!(h->flags & kDictFlagExternal)) {
        if (h->size < 0 || h->offset < 0 || int64_t(h->offset) + int64_t(h->size) > fileLength)
            ThrowError("Error loading resource!");
    }
    return std::max<int32_t>(h->size, 1);
}

// A failed read leaves the entry absent rather than holding half its data.
void Resource::Discard(DICTNODE* h)
{
    Free(h->ptr);
    h->ptr = nullptr;
}

void Resource::Read(DICTNODE* n)
{
    dassert(n != NULL);
    if (n->flags & kDictFlagExternal) {
        size_t number = static_cast<size_t>(n - dict);
        dassert(number < extFile.size());
        std::string path = ext + extFile[number];
        dprintf("Reading external resource file: %s\n", path.c_str());
        errno = 0;
        if (!FileLoad(path.c_str(), n->ptr, static_cast<uint32_t>(n->size))) {
            int error = errno;
            Discard(n);
            ThrowError("Error reading external resource (%i)", error);
        }
        // Loose files are used exactly as they lie, whatever the flags say.
        return;
    }
    if (lseek(handle, n->offset, SEEK_SET) != n->offset) {
        Discard(n);
        ThrowError("Error seeking to resource!");
    }
    if (!FileRead(handle, n->ptr, static_cast<uint32_t>(n->size))) {
        Discard(n);
        ThrowError("Error loading resource!");
    }
    if (n->flags & kDictFlagCrypt)
        Crypt(n->ptr, std::min(n->size, kRffCryptBytes), kResourceCryptKey);
}

void* Resource::Load(DICTNODE* h)
{
    dassert(h != NULL);
    if (h->ptr) {
        if (h->lockCount == 0) {
            RemoveMRU(h);
            AddMRU(h);
        }
        return h->ptr;
    }
    if (!Fetch(h))
        return nullptr;
    AddMRU(h);
    return h->ptr;
}

void* Resource::Fetch(DICTNODE* h)
{
    int32_t size = DataSize(h);
    if (!size)
        return nullptr;
    h->ptr = Alloc(size);
    if (!h->ptr)
        return nullptr;
    Read(h);  // releases the block again when the read fails
    return h->ptr;
}

void* Resource::Lock(DICTNODE* h)
{
    dassert(h != NULL);
    if (h->ptr) {
        if (h->lockCount == 0)
            RemoveMRU(h);
    } else if (!Fetch(h)) {
        return nullptr;
    }
    h->lockCount++;
    return h->ptr;
}

void Resource::Unlock(DICTNODE* h)
{
    dassert(h != NULL);
    dassert(h->ptr != NULL);
    if (h->lockCount == 0)
        return;
    if (--h->lockCount == 0)
        AddMRU(h);
}

void Resource::Purge()
{
    for (int32_t i = 0; i < count; i++) {
        if (dict[i].ptr)
            Flush(&dict[i]);
    }
}
