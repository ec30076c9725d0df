// The fenced heap: one large block taken from the run-time heap once and
// carved up here. Every block carries 16 bytes of CCh before and after the
// caller's data; the fences are verified when the block is freed, so a write
// past either end is caught close to where it happened.
//
// Block layout (every block starts on a 16-byte boundary):
//   0..15        header: prev, next, size, isFree
//   16..31       used: front fence; free: the free-list links
//   32..size-17  the caller's data (the pointer handed out is block + 32)
//   size-16..    rear fence
// A request of n bytes takes a block of roundup16(n) + 48 bytes.
//
// Links are 32-bit offsets from the heap's base rather than pointers, so the
// header keeps its 16 bytes on a 64-bit build. The two sentinels live in the
// ZHeap object and are named by offsets no block can have.
#pragma once

#include <cstddef>
#include <cstdint>

struct HEAPNODE {
    uint32_t prev;   // previous block in address order (or kBlockHeadOffset)
    uint32_t next;   // next block in address order (or kBlockHeadOffset)
    int32_t size;    // whole block, header and fences included; a multiple of 16
    uint8_t isFree;  // 1 free; 0 used, and for both sentinels
    uint8_t pad[3];
    uint32_t freePrev;  // free blocks only: previous in the free list (or kFreeHeadOffset)
    uint32_t freeNext;  // free blocks only: next in the free list (or kFreeHeadOffset)
    uint8_t pad2[8];
};
static_assert(offsetof(HEAPNODE, prev) == 0);
static_assert(offsetof(HEAPNODE, next) == 4);
static_assert(offsetof(HEAPNODE, size) == 8);
static_assert(offsetof(HEAPNODE, isFree) == 12);
static_assert(offsetof(HEAPNODE, freePrev) == 16);
static_assert(offsetof(HEAPNODE, freeNext) == 20);
static_assert(sizeof(HEAPNODE) == 32);

constexpr int32_t kHeapHeaderSize = 16;
constexpr int32_t kHeapFenceSize = 16;
constexpr int32_t kHeapDataOffset = kHeapHeaderSize + kHeapFenceSize;  // 32
constexpr int32_t kHeapOverhead = kHeapDataOffset + kHeapFenceSize;    // 48
constexpr uint8_t kHeapFenceByte = 0xCC;
// The heap never exceeds INT32_MAX bytes, so offsets at 2^31 and above are free
// to name the sentinels.
constexpr uint32_t kBlockHeadOffset = 0xFFFFFFF0u;
constexpr uint32_t kFreeHeadOffset = 0xFFFFFFE0u;

class ZHeap {
public:
    explicit ZHeap(int32_t heapSize);
    ~ZHeap();
    ZHeap(const ZHeap&) = delete;
    ZHeap& operator=(const ZHeap&) = delete;

    void* Alloc(int32_t blockSize);
    // Usable size (size - 48) of the free block that now holds the memory, or
    // 0 for null.
    int32_t Free(void* p);
    void Check();
    void InstallFenceposts(HEAPNODE* node);
    void CheckFenceposts(HEAPNODE* node);

    // The block header of a data pointer handed out by Alloc.
    static HEAPNODE* NodeOf(void* p) { return reinterpret_cast<HEAPNODE*>(static_cast<uint8_t*>(p) - kHeapDataOffset); }
    int32_t Size() const { return heapSize; }

    // The run-time heap the block comes from; tests replace it to simulate a
    // machine with little memory.
    using RawAlloc = void* (*)(size_t size);
    static RawAlloc SetRawAlloc(RawAlloc alloc);

private:
    HEAPNODE* Node(uint32_t offset);
    uint32_t OffsetOf(const HEAPNODE* node) const;
    bool IsBlockOffset(uint32_t offset) const;
    bool IsLiveUsedBlock(const uint8_t* p);
    void FreeListInsertHead(HEAPNODE* node);
    void FreeListUnlink(HEAPNODE* node);
    void AddressListInsertAfter(HEAPNODE* node, HEAPNODE* newNode);
    void AddressListUnlink(HEAPNODE* node);

    void* heapPtr = nullptr;  // the block from the run-time heap; null after destruction
    HEAPNODE blockHead{};     // sentinel of the address-ordered list of all blocks
    HEAPNODE freeHead{};      // sentinel of the free list
    int32_t heapSize = 0;     // bytes obtained
    uint8_t* base = nullptr;  // first 16-byte boundary in heapPtr; offset 0
    int32_t arenaSize = 0;    // bytes from base that blocks may occupy
};
