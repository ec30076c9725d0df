// The heap under the load of the tile cache: thousands of cached blocks of 1
// to 64 KB, touched with a sliding hot window, far more than the heap holds,
// so most requests evict. Resource::Alloc (with its eviction) and
// Resource::Free are timed; then glibc's malloc and free replay exactly the
// same allocations and releases, with the same purge-list bookkeeping, and
// the counter "zheap/malloc" gives the ratio of the two times.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <vector>

#include "resource/resource.h"
#include "resource/zheap.h"

namespace {

constexpr int32_t kHeapSize = 16 << 20;
constexpr int kNodes = 4096;
constexpr int kRequests = 100000;
constexpr int kHotWindow = 1024;

struct Request {
    int node;
    bool release;  // the owner lets go of the block (Flush) instead of using it
};

struct Workload {
    std::vector<int32_t> sizes;  // per node
    std::vector<Request> requests;
};

Workload makeWorkload()
{
    std::mt19937 random(12345);
    Workload w;
    std::uniform_int_distribution<int32_t> size(1024, 64 * 1024);
    for (int i = 0; i < kNodes; i++)
        w.sizes.push_back(size(random));
    for (int i = 0; i < kRequests; i++) {
        int window = i / 64;
        int node = (window + int(random() % kHotWindow)) % kNodes;
        w.requests.push_back({node, random() % 20 == 0});
    }
    return w;
}

// What the cache did, event by event, for the replay.
struct Event {
    int node;
    int32_t size;  // 0: free
};

using Clock = std::chrono::steady_clock;

// The cache run on the fenced heap; notes every allocation and every release
// (evictions included) in trace.
double runZHeap(const Workload& w, std::vector<CACHENODE>& nodes, std::vector<Event>* trace)
{
    auto start = Clock::now();
    for (const Request& r : w.requests) {
        CACHENODE& node = nodes[r.node];
        if (r.release) {
            if (node.ptr) {
                Resource::Flush(&node);
                if (trace)
                    trace->push_back({r.node, 0});
            }
            continue;
        }
        if (node.ptr) {
            Resource::RemoveMRU(&node);
            Resource::AddMRU(&node);
            continue;
        }
        CACHENODE* oldest = Resource::purgeHead.next;
        node.ptr = Resource::Alloc(w.sizes[r.node]);
        if (trace) {
            // Eviction takes nodes from the old end in order and leaves their
            // own links alone, so the evicted ones are the run of emptied
            // nodes from the old oldest onwards.
            for (CACHENODE* n = oldest; n != &Resource::purgeHead && !n->ptr; n = n->next)
                trace->push_back({int(n - nodes.data()), 0});
            trace->push_back({r.node, w.sizes[r.node]});
        }
        Resource::AddMRU(&node);
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The same allocations and releases on the run-time heap, with the same list
// work for every cache hit and every new block.
double runMalloc(const Workload& w, const std::vector<Event>& trace, std::vector<CACHENODE>& nodes)
{
    auto start = Clock::now();
    size_t e = 0;
    for (const Request& r : w.requests) {
        CACHENODE& node = nodes[r.node];
        if (r.release) {
            if (node.ptr) {
                free(node.ptr);
                node.ptr = nullptr;
                Resource::RemoveMRU(&node);
                e++;
            }
            continue;
        }
        if (node.ptr) {
            Resource::RemoveMRU(&node);
            Resource::AddMRU(&node);
            continue;
        }
        for (; trace[e].size == 0; e++) {
            CACHENODE& victim = nodes[trace[e].node];
            free(victim.ptr);
            victim.ptr = nullptr;
            Resource::RemoveMRU(&victim);
        }
        node.ptr = malloc(size_t(trace[e++].size));
        benchmark::DoNotOptimize(node.ptr);
        Resource::AddMRU(&node);
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void resetList(std::vector<CACHENODE>& nodes)
{
    for (CACHENODE& n : nodes)
        n = CACHENODE{};
    Resource::purgeHead.next = Resource::purgeHead.prev = &Resource::purgeHead;
}

void BM_CacheChurn(benchmark::State& state)
{
    const Workload w = makeWorkload();
    std::vector<CACHENODE> nodes(kNodes);
    std::vector<Event> trace;
    double zheapSeconds = 0;
    double mallocSeconds = 0;
    int64_t events = 0;

    for (auto _ : state) {
        ZHeap heap(kHeapSize);
        Resource::heap = &heap;
        resetList(nodes);
        trace.clear();
        trace.reserve(kRequests * 2);
        // The trace costs a push per event; it is timed here but is a small
        // part of the work, and the replay pays for reading it back.
        double z = runZHeap(w, nodes, &trace);
        state.SetIterationTime(z);
        zheapSeconds += z;
        for (CACHENODE& n : nodes) {
            if (n.ptr)
                Resource::Flush(&n);
        }
        Resource::heap = nullptr;

        resetList(nodes);
        mallocSeconds += runMalloc(w, trace, nodes);
        for (CACHENODE& n : nodes) {
            if (n.ptr) {
                free(n.ptr);
                Resource::RemoveMRU(&n);
                n.ptr = nullptr;
            }
        }
        resetList(nodes);
        events += int64_t(trace.size());
    }
    state.counters["events"] = benchmark::Counter(double(events), benchmark::Counter::kAvgIterations);
    state.counters["zheap_ns/event"] = zheapSeconds * 1e9 / double(events);
    state.counters["malloc_ns/event"] = mallocSeconds * 1e9 / double(events);
    state.counters["zheap/malloc"] = zheapSeconds / mallocSeconds;
}

BENCHMARK(BM_CacheChurn)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
