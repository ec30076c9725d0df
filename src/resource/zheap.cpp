#include "resource/zheap.h"

#include <cstdlib>
#include <cstring>

#include "services/debug.h"
#include "services/error.h"

namespace {

constexpr int32_t kReserveSize = 128 * 1024;  // left to the run-time heap
constexpr int32_t kRetryStep = 4096;

void* SystemAlloc(size_t size)
{
    return malloc(size);
}

ZHeap::RawAlloc gRawAlloc = SystemAlloc;

}  // namespace

ZHeap::RawAlloc ZHeap::SetRawAlloc(RawAlloc alloc)
{
    RawAlloc previous = gRawAlloc;
    gRawAlloc = alloc ? alloc : SystemAlloc;
    return previous;
}

ZHeap::ZHeap(int32_t heapSize)
{
    dassert(heapSize > 0);

    // Taken first and given back last, so the run-time heap keeps some room
    // for everything that does not come from here.
    void* reserve = gRawAlloc(kReserveSize);

    dprintf("ZHeap: attempting allocation of %iK\n", heapSize >> 10);
    while (heapSize > 0) {
        heapPtr = gRawAlloc(static_cast<size_t>(heapSize));
        if (heapPtr) {
            dprintf("ZHeap: allocated %iK\n", heapSize >> 10);
            break;
        }
        heapSize -= kRetryStep;
    }
    free(reserve);

    if (!heapPtr)
        ThrowError("Allocation failure\n");
    this->heapSize = heapSize;
    // Residency: DOS needed the block locked against paging because interrupt
    // handlers read cached data. Here those readers are ordinary threads that
    // may take a page fault, so nothing has to be pinned.

    uintptr_t start = reinterpret_cast<uintptr_t>(heapPtr);
    uintptr_t aligned = (start + 15) & ~uintptr_t(15);
    base = reinterpret_cast<uint8_t*>(aligned);
    arenaSize = static_cast<int32_t>((heapSize - static_cast<int32_t>(aligned - start)) & ~15);

    blockHead = HEAPNODE{};
    freeHead = HEAPNODE{};
    if (arenaSize < kHeapOverhead + 16) {
        // Too small for even one block: both lists stay empty.
        blockHead.prev = blockHead.next = kBlockHeadOffset;
        freeHead.freePrev = freeHead.freeNext = kFreeHeadOffset;
        return;
    }
    HEAPNODE* first = reinterpret_cast<HEAPNODE*>(base);
    *first = HEAPNODE{};
    first->prev = first->next = kBlockHeadOffset;
    first->freePrev = first->freeNext = kFreeHeadOffset;
    first->size = arenaSize;
    first->isFree = 1;
    blockHead.prev = blockHead.next = 0;
    freeHead.freePrev = freeHead.freeNext = 0;
}

ZHeap::~ZHeap()
{
    if (!heapPtr)
        return;
    Check();
    free(heapPtr);
    heapPtr = nullptr;
    dprintf("ZHEAP destroyed\n");
}

HEAPNODE* ZHeap::Node(uint32_t offset)
{
    if (offset == kBlockHeadOffset)
        return &blockHead;
    if (offset == kFreeHeadOffset)
        return &freeHead;
    return reinterpret_cast<HEAPNODE*>(base + offset);
}

uint32_t ZHeap::OffsetOf(const HEAPNODE* node) const
{
    if (node == &blockHead)
        return kBlockHeadOffset;
    if (node == &freeHead)
        return kFreeHeadOffset;
    return static_cast<uint32_t>(reinterpret_cast<const uint8_t*>(node) - base);
}

bool ZHeap::IsBlockOffset(uint32_t offset) const
{
    return offset % 16 == 0 && static_cast<int64_t>(offset) + kHeapOverhead <= arenaSize;
}

// True when p is the data pointer of a used block that is linked into the
// address list. Reads only inside the arena, whatever p points at.
bool ZHeap::IsLiveUsedBlock(const uint8_t* p)
{
    if (p < base + kHeapDataOffset || p >= base + arenaSize)
        return false;
    uint32_t offset = static_cast<uint32_t>(p - base - kHeapDataOffset);
    if (!IsBlockOffset(offset))
        return false;
    HEAPNODE* node = Node(offset);
    if (node->isFree)
        return false;
    // A header left behind by a block that was merged into a neighbour still
    // reads "used"; its neighbours no longer point back at it.
    bool prevOk = node->prev == kBlockHeadOffset || IsBlockOffset(node->prev);
    bool nextOk = node->next == kBlockHeadOffset || IsBlockOffset(node->next);
    if (!prevOk || !nextOk)
        return false;
    if (node->size < kHeapOverhead + 16 || static_cast<int64_t>(offset) + node->size > arenaSize)
        return false;
    return Node(node->prev)->next == offset && Node(node->next)->prev == offset;
}

void ZHeap::FreeListInsertHead(HEAPNODE* node)
{
    uint32_t offset = OffsetOf(node);
    node->freePrev = kFreeHeadOffset;
    node->freeNext = freeHead.freeNext;
    Node(freeHead.freeNext)->freePrev = offset;
    freeHead.freeNext = offset;
}

void ZHeap::FreeListUnlink(HEAPNODE* node)
{
    Node(node->freePrev)->freeNext = node->freeNext;
    Node(node->freeNext)->freePrev = node->freePrev;
}

void ZHeap::AddressListInsertAfter(HEAPNODE* node, HEAPNODE* newNode)
{
    uint32_t offset = OffsetOf(newNode);
    newNode->prev = OffsetOf(node);
    newNode->next = node->next;
    Node(node->next)->prev = offset;
    node->next = offset;
}

void ZHeap::AddressListUnlink(HEAPNODE* node)
{
    Node(node->prev)->next = node->next;
    Node(node->next)->prev = node->prev;
}

void ZHeap::InstallFenceposts(HEAPNODE* node)
{
    uint8_t* block = reinterpret_cast<uint8_t*>(node);
    memset(block + kHeapHeaderSize, kHeapFenceByte, kHeapFenceSize);
    memset(block + node->size - kHeapFenceSize, kHeapFenceByte, kHeapFenceSize);
}

void ZHeap::CheckFenceposts(HEAPNODE* node)
{
    const uint8_t* block = reinterpret_cast<const uint8_t*>(node);
    for (int32_t i = 0; i < kHeapFenceSize; i++) {
        if (block[kHeapHeaderSize + i] != kHeapFenceByte)
            ThrowError("Block underwritten");
    }
    for (int32_t i = 0; i < kHeapFenceSize; i++) {
        if (block[node->size - kHeapFenceSize + i] != kHeapFenceByte)
            ThrowError("Block overwritten");
    }
}

void* ZHeap::Alloc(int32_t blockSize)
{
    dassert(blockSize > 0);
    dassert(heapPtr != NULL);
    if (blockSize <= 0)
        return nullptr;

    // Worked out in 64 bits: a request near INT32_MAX cannot fit any block.
    int64_t need = ((static_cast<int64_t>(blockSize) + 15) & ~int64_t(15)) + kHeapOverhead;
    if (need > arenaSize)
        return nullptr;

    // First fit. Splitting takes the block's end, so the free block keeps its
    // place in both lists.
    for (uint32_t offset = freeHead.freeNext; offset != kFreeHeadOffset;) {
        HEAPNODE* freeNode = Node(offset);
        dassert(freeNode->isFree);
        if (freeNode->size < need) {
            offset = freeNode->freeNext;
            continue;
        }
        if (freeNode->size < need + 32) {
            FreeListUnlink(freeNode);
            freeNode->isFree = 0;
            InstallFenceposts(freeNode);
            return reinterpret_cast<uint8_t*>(freeNode) + kHeapDataOffset;
        }
        freeNode->size -= static_cast<int32_t>(need);
        HEAPNODE* used = Node(offset + static_cast<uint32_t>(freeNode->size));
        used->size = static_cast<int32_t>(need);
        used->isFree = 0;
        AddressListInsertAfter(freeNode, used);
        InstallFenceposts(used);
        return reinterpret_cast<uint8_t*>(used) + kHeapDataOffset;
    }
    return nullptr;
}

int32_t ZHeap::Free(void* p)
{
    if (!p)
        return 0;
    dassert(heapPtr != NULL);

    uint8_t* data = static_cast<uint8_t*>(p);
    if (!IsLiveUsedBlock(data))
        ThrowError("Free on bad or freed block");
    HEAPNODE* node = NodeOf(p);
    CheckFenceposts(node);

    HEAPNODE* prev = Node(node->prev);
    if (prev->isFree) {
        prev->size += node->size;
        AddressListUnlink(node);
        node = prev;
    } else {
        FreeListInsertHead(node);
        node->isFree = 1;
    }
    HEAPNODE* next = Node(node->next);
    if (next->isFree) {
        node->size += next->size;
        AddressListUnlink(next);
        FreeListUnlink(next);
    }
    return node->size - kHeapOverhead;
}

void ZHeap::Check()
{
    for (uint32_t offset = blockHead.next; offset != kBlockHeadOffset;) {
        HEAPNODE* node = Node(offset);
        if (!node->isFree)
            CheckFenceposts(node);
        offset = node->next;
    }
}
