// The sdl backend's ticker thread at the editor's 120 Hz for ten seconds:
// the rate it achieved and its deviation from 120 Hz in percent (the goal is
// within 0.5 %). Needs no display: the ticker alone does not start SDL video.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "platform/platform.h"

namespace {

std::atomic<int64_t> calls{0};
void onTick()
{
    calls++;
}

void BM_Ticker120Hz(benchmark::State& state)
{
    constexpr int kRate = 120;
    PlatOptions options;
    options.backend = PlatBackend::Sdl;
    if (!platInit(options)) {
        state.SkipWithError("the sdl backend did not start");
        return;
    }
    platSetTimerHandler(onTick);
    double rate = 0;
    for (auto _ : state) {
        platTickerStart();
        platTickerSetRate(kRate);
        calls = 0;
        auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(10));
        int64_t counted = calls.load();
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        platTickerStop();
        rate = counted / seconds;
    }
    platShutdown();
    state.counters["rate_hz"] = rate;
    state.counters["deviation_pct"] = std::fabs(rate - kRate) / kRate * 100.0;
}

}  // namespace

BENCHMARK(BM_Ticker120Hz)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
