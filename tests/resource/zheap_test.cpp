#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "resource/usrhooks.h"
#include "resource/zheap.h"
#include "resource_fixture.h"
#include "services/error.h"

namespace {

constexpr int32_t kSize = 64 * 1024;

int32_t blockSize(void* p)
{
    return ZHeap::NodeOf(p)->size;
}

uint8_t* blockStart(void* p)
{
    return reinterpret_cast<uint8_t*>(ZHeap::NodeOf(p));
}

TEST(ZHeap, BlockSizeIsDataRoundedTo16Plus48)
{
    struct Case {
        int32_t request;
        int32_t block;
    };
    const Case cases[] = {{1, 64}, {16, 64}, {17, 80}, {32, 80}, {100, 160}, {4096, 4144}};
    ZHeap heap(kSize);
    for (const Case& c : cases) {
        void* p = heap.Alloc(c.request);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(blockSize(p), c.block) << "request " << c.request;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
        EXPECT_EQ(ZHeap::NodeOf(p)->isFree, 0);
    }
}

TEST(ZHeap, FencesSurroundTheData)
{
    ZHeap heap(kSize);
    uint8_t* p = static_cast<uint8_t*>(heap.Alloc(20));
    for (int i = 1; i <= 16; i++) {
        EXPECT_EQ(p[-i], 0xCC);
        EXPECT_EQ(p[32 + i - 1], 0xCC);  // 20 rounds up to 32
    }
}

TEST(ZHeap, SplitTakesTheEndOfTheFreeBlock)
{
    ZHeap heap(kSize);
    void* a = heap.Alloc(100);
    void* b = heap.Alloc(1);
    // b is carved right below a; a sits at the very end of the heap.
    EXPECT_EQ(blockStart(b) + 64, blockStart(a));
    EXPECT_EQ(heap.Alloc(kSize), nullptr);
}

// A freed block of 160 bytes between two used blocks, then a request of the
// given size: used whole below need + 32, split from its end from there on.
TEST(ZHeap, FreeBlockIsUsedWholeOrSplit)
{
    struct Case {
        int32_t request;
        bool whole;
        int32_t block;
    };
    const Case cases[] = {
        {100, true, 160},  // need 160: exact fit
        {90, true, 160},   // need 144: the 16 spare bytes stay with the block
        {80, false, 128},  // need 128: 160 = need + 32, split
        {1, false, 64},
    };
    for (const Case& c : cases) {
        ZHeap heap(kSize);
        heap.Alloc(100);
        void* hole = heap.Alloc(100);
        heap.Alloc(100);
        uint8_t* holeStart = blockStart(hole);
        EXPECT_EQ(heap.Free(hole), 160 - 48);

        void* p = heap.Alloc(c.request);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(blockSize(p), c.block) << "request " << c.request;
        if (c.whole)
            EXPECT_EQ(blockStart(p), holeStart);
        else
            EXPECT_EQ(blockStart(p), holeStart + 160 - c.block);
    }
}

TEST(ZHeap, NeighbouringFreeBlocksMerge)
{
    ZHeap heap(kSize);
    void* x = heap.Alloc(100);  // highest address
    void* y = heap.Alloc(100);
    void* z = heap.Alloc(100);  // just above the big free block
    EXPECT_EQ(heap.Free(y), 160 - 48);
    EXPECT_EQ(heap.Free(x), 320 - 48);  // merged into y below it
    int32_t all = heap.Free(z);         // joins the big free block and y+x
    EXPECT_GT(all, kSize - 64);
    // One block again: the whole of it can be handed out.
    void* p = heap.Alloc(all);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(heap.Free(p), all);
}

TEST(ZHeap, FreeOfNullChangesNothing)
{
    ZHeap heap(kSize);
    void* p = heap.Alloc(10);
    EXPECT_EQ(heap.Free(nullptr), 0);
    EXPECT_GT(heap.Free(p), kSize - 64);
}

TEST(ZHeap, RequestsThatCannotFitReturnNull)
{
    ZHeap heap(kSize);
    EXPECT_EQ(heap.Alloc(kSize), nullptr);
    EXPECT_EQ(heap.Alloc(INT32_MAX), nullptr);
    EXPECT_NE(heap.Alloc(kSize - 64), nullptr);
}

TEST(ZHeapDeath, DoubleFree)
{
    // Once marked free, and once merged away into a free neighbour, whose
    // left-behind header still reads "used".
    EXPECT_FATAL(
        {
            ZHeap heap(kSize);
            heap.Alloc(10);
            void* p = heap.Alloc(10);
            heap.Alloc(10);
            heap.Free(p);
            heap.Free(p);
        },
        "Free on bad or freed block");
    EXPECT_FATAL(
        {
            ZHeap heap(kSize);
            void* a = heap.Alloc(10);
            void* b = heap.Alloc(10);
            heap.Alloc(10);
            heap.Free(b);
            heap.Free(a);  // a merges into b, which lies below it
            heap.Free(a);
        },
        "Free on bad or freed block");
    EXPECT_FATAL(
        {
            ZHeap heap(kSize);
            static uint8_t outside[64];
            heap.Free(outside + 32);
        },
        "Free on bad or freed block");
}

TEST(ZHeapDeath, FencesCatchWritesPastEitherEnd)
{
    EXPECT_FATAL(
        {
            ZHeap heap(kSize);
            uint8_t* p = static_cast<uint8_t*>(heap.Alloc(20));
            p[32] = 0;  // first byte after the rounded data
            heap.Free(p);
        },
        "Block overwritten");
    EXPECT_FATAL(
        {
            ZHeap heap(kSize);
            uint8_t* p = static_cast<uint8_t*>(heap.Alloc(20));
            p[32] = 0;
            heap.Check();
        },
        "Block overwritten");
    EXPECT_FATAL(
        {
            ZHeap heap(kSize);
            uint8_t* p = static_cast<uint8_t*>(heap.Alloc(20));
            p[-1] = 0;
            heap.Free(p);
        },
        "Block underwritten");
}

TEST(ZHeap, WritesInsideTheRoundingAreNotCaught)
{
    ZHeap heap(kSize);
    uint8_t* p = static_cast<uint8_t*>(heap.Alloc(20));
    for (int i = 20; i < 32; i++)
        p[i] = 0;
    heap.Check();
    EXPECT_GT(heap.Free(p), 0);
}

TEST(ZHeapDeath, NonPositiveSizesFailTheAssertion)
{
    EXPECT_FATAL(
        {
            ZHeap heap(kSize);
            heap.Alloc(0);
        },
        "blockSize > 0");
    EXPECT_FATAL(
        {
            ZHeap heap(kSize);
            heap.Alloc(-5);
        },
        "blockSize > 0");
}

// A run-time heap that refuses anything above a limit and notes every request.
std::vector<size_t> gRequests;
size_t gLimit;
void* limitedAlloc(size_t size)
{
    gRequests.push_back(size);
    return size <= gLimit ? malloc(size) : nullptr;
}

TEST(ZHeap, ShortMemoryIsRetriedIn4KSteps)
{
    gRequests.clear();
    gLimit = 1000;
    ZHeap::RawAlloc previous = ZHeap::SetRawAlloc(limitedAlloc);
    {
        ZHeap heap(5000);
        EXPECT_EQ(heap.Size(), 904);
        EXPECT_NE(heap.Alloc(100), nullptr);
    }
    ZHeap::SetRawAlloc(previous);
    const std::vector<size_t> expected = {128 * 1024, 5000, 904};
    EXPECT_EQ(gRequests, expected);
}

TEST(ZHeapDeath, NoMemoryAtAllIsAnAllocationFailure)
{
    EXPECT_FATAL(
        {
            gLimit = 100;
            ZHeap::SetRawAlloc(limitedAlloc);
            ZHeap heap(5000);
        },
        "Allocation failure");
}

TEST(UsrHooks, UseTheRunTimeHeap)
{
    void* p = reinterpret_cast<void*>(uintptr_t(1));
    ASSERT_EQ(USRHOOKS_GetMem(&p, 1000), 0);
    ASSERT_NE(p, reinterpret_cast<void*>(uintptr_t(1)));
    static_cast<uint8_t*>(p)[999] = 1;
    EXPECT_EQ(USRHOOKS_FreeMem(p), 0);
    EXPECT_EQ(USRHOOKS_FreeMem(nullptr), -1);
}

}  // namespace
