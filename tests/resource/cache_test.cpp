/*
 * Checks the resource cache: which entries keep their data in the heap, in what order they are
 * evicted, and what locking, flushing and purging do to them. Tests open a small archive, load or
 * lock its entries and then read the purge list, a circular list shared by all archives whose
 * head's next is the oldest node and prev the newest. To force evictions, the remaining heap is
 * filled first, so that the next Resource::Alloc has to take space from cached entries.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "fatal_trap.h"
#include "resource_fixture.h"
#include "rffwriter/rffwriter.h"

namespace {

class CacheTest : public ResourceTest {
protected:
    // The blockers go back before the base class runs, because it deletes the heap they came from.
    void TearDown() override
    {
        for (void* p : blockers)
            heap->Free(p);
        ResourceTest::TearDown();
    }

    // Archive CACHE.RFF with the given entries (name, size), opened in res.
    void open(Resource& res, const std::vector<std::pair<std::string, int>>& list)
    {
        RffWriter w;
        // The seed rises by one per entry, so entries of equal size still differ. The first entry
        // holds pattern(size, 1), which the content checks below rely on.
        uint8_t seed = 1;
        for (const auto& [name, size] : list)
            w.add(name, "DAT", 0, 0, pattern(size, seed++));
        ASSERT_TRUE(w.write(path("CACHE.RFF")));
        res.Init(path("CACHE.RFF").c_str(), nullptr);
    }

    // Takes every free byte of the heap that a block can use.
    void fillHeap()
    {
        // Each size is requested until it fails, then halved, from the whole heap down to 1 byte,
        // so ever smaller gaps get filled. The calls go to the heap itself: Resource::Alloc would
        // evict the cached entries that the tests want to keep until later. Entries must therefore
        // be loaded before this runs.
        for (int32_t size = kHeapSize; size >= 1; size /= 2) {
            while (void* p = heap->Alloc(size))
                blockers.push_back(p);
        }
    }

    // Compares addresses and stops at the head, which is part of the ring but holds no data.
    static bool onList(const CACHENODE* node)
    {
        for (CACHENODE* n = Resource::purgeHead.next; n != &Resource::purgeHead; n = n->next) {
            if (n == node)
                return true;
        }
        return false;
    }

    // The purge list from the least recently used end.
    static std::vector<const CACHENODE*> purgeOrder()
    {
        std::vector<const CACHENODE*> order;
        for (CACHENODE* n = Resource::purgeHead.next; n != &Resource::purgeHead; n = n->next)
            order.push_back(n);
        return order;
    }

    std::vector<void*> blockers;
};

TEST_F(CacheTest, LocksNestAndTheLastUnlockMakesTheNodeNewest)
{
    Resource res;
    open(res, {{"A", 10}, {"B", 10}});
    DICTNODE* a = res.Lookup("A", "DAT");
    DICTNODE* b = res.Lookup("B", "DAT");
    // With B already on the list, the order seen later shows that A joins at the newest end.
    res.Load(b);

    void* p = res.Lock(a);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(res.Lock(a), p);
    res.Unlock(a);
    EXPECT_EQ(a->lockCount, 1u);
    EXPECT_FALSE(onList(a));
    EXPECT_EQ(res.Load(a), p);  // a locked entry stays locked and off the list
    EXPECT_EQ(a->lockCount, 1u);
    EXPECT_FALSE(onList(a));

    res.Unlock(a);
    EXPECT_EQ(a->lockCount, 0u);
    EXPECT_EQ(Resource::purgeHead.prev, a);
    EXPECT_EQ(a->ptr, p);
    // One unlock too many leaves the unsigned count at 0 instead of wrapping it, and does not move
    // the node on the list.
    res.Unlock(a);
    EXPECT_EQ(a->lockCount, 0u);
    EXPECT_EQ(purgeOrder(), (std::vector<const CACHENODE*>{b, a}));

    // Loading a cached entry again makes it the newest; locking takes it off.
    res.Load(b);
    EXPECT_EQ(purgeOrder(), (std::vector<const CACHENODE*>{a, b}));
    res.Lock(b);
    EXPECT_EQ(purgeOrder(), (std::vector<const CACHENODE*>{a}));
    res.Unlock(b);
}

TEST_F(CacheTest, DataArriveAsWritten)
{
    Resource res;
    open(res, {{"A", 1000}});
    DICTNODE* a = res.Lookup("A", "DAT");
    EXPECT_EQ(bytesOf(res.Load(a), 1000), pattern(1000, 1));
}

TEST_F(CacheTest, EvictionRunsFromTheLeastRecentlyUsed)
{
    // A and B are small, C large; B was used again after C. A request that
    // C's block alone can hold evicts A (too small) and then C, and keeps B.
    Resource res;
    open(res, {{"A", 100}, {"B", 100}, {"C", 2000}});
    DICTNODE* a = res.Lookup("A", "DAT");
    DICTNODE* b = res.Lookup("B", "DAT");
    DICTNODE* c = res.Lookup("C", "DAT");
    res.Load(a);
    res.Load(b);
    res.Load(c);
    res.Load(b);
    EXPECT_EQ(purgeOrder(), (std::vector<const CACHENODE*>{a, c, b}));
    fillHeap();

    // The request needs a block of 1552 bytes: 1500 rounded up to 1504, plus 48. A's block has 160
    // and is not enough, so eviction goes on to C, whose 2048 bytes are. B was loaded again after
    // C and is not reached.
    void* p = Resource::Alloc(1500);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(a->ptr, nullptr);
    EXPECT_EQ(c->ptr, nullptr);
    EXPECT_NE(b->ptr, nullptr);
    EXPECT_EQ(purgeOrder(), (std::vector<const CACHENODE*>{b}));
    Resource::Free(p);
}

TEST_F(CacheTest, ARequestThatFitsTheOldestBlockEvictsOnlyThat)
{
    Resource res;
    open(res, {{"A", 1000}, {"B", 1000}, {"C", 1000}});
    DICTNODE* a = res.Lookup("A", "DAT");
    DICTNODE* b = res.Lookup("B", "DAT");
    DICTNODE* c = res.Lookup("C", "DAT");
    res.Load(a);
    res.Load(b);
    res.Load(c);
    fillHeap();

    // The request needs 1008 + 48 = 1056 bytes, exactly the block that A gives up, so eviction
    // stops after one entry.
    void* p = Resource::Alloc(1000);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(a->ptr, nullptr);
    EXPECT_EQ(purgeOrder(), (std::vector<const CACHENODE*>{b, c}));
    Resource::Free(p);
}

TEST_F(CacheTest, RequestLargerThanTheHeapEvictsEverythingThenFails)
{
    Resource res;
    open(res, {{"A", 1000}, {"B", 1000}});
    DICTNODE* a = res.Lookup("A", "DAT");
    DICTNODE* b = res.Lookup("B", "DAT");
    res.Load(a);
    res.Load(b);
    // A tile cache entry shares the list.
    CACHENODE tile{};
    // The node lives on the stack while linked into the shared list, so it must be off the list
    // before the test ends. The eviction below takes care of that.
    tile.ptr = Resource::Alloc(500);
    Resource::AddMRU(&tile);
    void* locked = res.Lock(b);
    // The list was A, B, tile. Locking B removed it, and loading A again moves A behind the tile.
    res.Load(a);
    ASSERT_EQ(purgeOrder(), (std::vector<const CACHENODE*>{&tile, a}));

    // Caught in the test, the error shows what the allocator left.
    EXPECT_EQ(FATAL_MESSAGE(Resource::Alloc(kHeapSize + 16)), "Out of memory!");
    EXPECT_EQ(tile.ptr, nullptr);
    EXPECT_EQ(a->ptr, nullptr);
    EXPECT_EQ(b->ptr, locked);  // locked data are never evicted
    EXPECT_TRUE(purgeOrder().empty());
    res.Unlock(b);

    EXPECT_FATAL(Resource::Alloc(kHeapSize + 16), "Out of memory!");
}

TEST_F(CacheTest, FlushOfATwiceLockedEntryDropsItsData)
{
    Resource res;
    open(res, {{"A", 300}});
    DICTNODE* a = res.Lookup("A", "DAT");
    res.Lock(a);
    res.Lock(a);
    // Flush ignores how many locks are held: the count goes from 2 straight to 0, and pointers
    // from earlier Lock calls are no longer valid.
    Resource::Flush(a);
    EXPECT_EQ(a->ptr, nullptr);
    EXPECT_EQ(a->lockCount, 0u);
    EXPECT_FALSE(onList(a));
    Resource::Flush(a);  // nothing left: unchanged
    EXPECT_EQ(a->ptr, nullptr);

    void* p = res.Lock(a);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(a->lockCount, 1u);
    EXPECT_EQ(bytesOf(p, 300), pattern(300, 1));
    res.Unlock(a);

    Resource::Flush(a);  // a cached node leaves the list
    EXPECT_TRUE(purgeOrder().empty());
}

TEST_F(CacheTest, PurgeFlushesOnlyItsOwnArchive)
{
    Resource res;
    open(res, {{"A", 10}, {"B", 10}});
    RffWriter w;
    w.add("OTHER", "DAT", 0, 0, "other");
    ASSERT_TRUE(w.write(path("OTHER.RFF")));
    Resource other;
    other.Init(path("OTHER.RFF").c_str(), nullptr);
    DICTNODE* o = other.Lookup("OTHER", "DAT");
    other.Load(o);
    res.Load(res.Lookup("A", "DAT"));
    res.Lock(res.Lookup("B", "DAT"));

    // The purge list also holds the other archive's node, so Purge has to pick out its own
    // entries. It drops B although B is locked.
    res.Purge();
    EXPECT_EQ(res.Lookup("A", "DAT")->ptr, nullptr);
    EXPECT_EQ(res.Lookup("B", "DAT")->ptr, nullptr);
    EXPECT_EQ(res.Lookup("B", "DAT")->lockCount, 0u);
    EXPECT_EQ(purgeOrder(), (std::vector<const CACHENODE*>{o}));
}

TEST_F(CacheTest, ScrambledDataCoverAtMostTheFirst256Bytes)
{
    struct Case {
        int size;
        int scrambled;
    };
    const Case cases[] = {{100, 100}, {256, 256}, {1000, 256}};
    for (const Case& c : cases) {
        std::vector<uint8_t> plain = pattern(c.size, 9);
        RffWriter w;
        w.add("S", "DAT", 0, kDictFlagCrypt, plain);
        std::vector<uint8_t> image = w.build();
        // On disk: byte i XOR ((key + i) >> 1) for the first bytes, the rest as is.
        for (int i = 0; i < c.size; i++) {
            // With 1000 bytes, byte 255 is still masked and byte 256 is stored as it is. The sum
            // is cut to 16 bits before the shift, so a carry beyond them is lost.
            uint8_t mask = i < c.scrambled ? uint8_t(uint16_t(kResourceCryptKey + i) >> 1) : 0;
            ASSERT_EQ(image[32 + i], plain[i] ^ mask) << "size " << c.size << " byte " << i;
        }
        writeFile("S.RFF", image);
        Resource res;
        res.Init(path("S.RFF").c_str(), nullptr);
        EXPECT_EQ(bytesOf(res.Load(res.Lookup("S", "DAT")), c.size), plain) << c.size;
    }
}

TEST_F(CacheTest, ZeroLengthEntriesStillLoad)
{
    RffWriter w;
    w.add("EMPTY", "DAT", 0, 0, std::vector<uint8_t>());
    ASSERT_TRUE(w.write(path("Z.RFF")));
    writeFile("NOTHING.TXT", "");
    Resource res;
    res.Init(path("Z.RFF").c_str(), path("*.TXT").c_str());
    // A null pointer means that nothing is loaded, so even an empty entry needs a real address.
    // Since Resource::Alloc(0) fails its assertion, a size of 0 cannot be passed on unchanged.
    EXPECT_NE(res.Load(res.Lookup("EMPTY", "DAT")), nullptr);
    EXPECT_NE(res.Lock(res.Lookup("NOTHING", "TXT")), nullptr);
    res.Unlock(res.Lookup("NOTHING", "TXT"));
}

TEST_F(CacheTest, ShrunkenOrMissingLooseFileIsFatal)
{
    writeFile("LOOSE.DAT", pattern(100));
    writeFile("GONE.DAT", pattern(100));
    std::string file = path("LOOSE.DAT");
    std::string gone = path("GONE.DAT");
    std::string loose = path("*.DAT");
    // Init records the size of 100 bytes, then the file shrinks to 50, so the read comes up short.
    // The error number is left open in the pattern, as a short read need not set one.
    EXPECT_FATAL(
        {
            Resource res;
            res.Init(nullptr, loose.c_str());
            if (truncate(file.c_str(), 50) != 0)
                abort();
            res.Load(res.Lookup("LOOSE", "DAT"));
        },
        "Error reading external resource \\([0-9]+\\)");
    // The file vanishes between Init and Lock. Opening it then fails with error 2, ENOENT.
    EXPECT_FATAL(
        {
            Resource res;
            res.Init(nullptr, loose.c_str());
            unlink(gone.c_str());
            res.Lock(res.Lookup("GONE", "DAT"));
        },
        "Error reading external resource \\(2\\)");
}

TEST_F(CacheTest, MisuseFailsItsAssertion)
{
    EXPECT_FATAL(Resource::Alloc(0), "nSize != NULL");
    EXPECT_FATAL(Resource::Free(nullptr), "p != NULL");
    EXPECT_FATAL(
        {
            Resource res;
            open(res, {{"A", 10}});
            res.Unlock(res.Lookup("A", "DAT"));
        },
        "h->ptr != NULL");
}

}  // namespace
