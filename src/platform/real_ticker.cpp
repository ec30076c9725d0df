#include "platform/real_ticker.h"

#include "platform/backend.h"

namespace {

using Clock = std::chrono::steady_clock;

// A ticker that wakes more than this late (a suspended machine, a debugger)
// starts a new schedule instead of calling the handler for every tick missed.
constexpr auto kMaxLateness = std::chrono::milliseconds(250);

// The deadline of tick n (1-based) after base, exactly: n / rate seconds,
// floor(n * perTick / den) nanoseconds with perTick = num * 10^9. The product
// can pass 64 bits, so both factors are split by den: with n = q * den + r
// and perTick = p * den + s, the quotient is q * perTick + r * p +
// floor(r * s / den), where r * p and r * s stay inside 64 bits as r and s
// are below den.
Clock::time_point deadline(Clock::time_point base, uint64_t n, int rate)
{
    const uint64_t num = rate > 0 ? 1 : kPlatBiosRateDen;
    const uint64_t den = rate > 0 ? rate : kPlatBiosRateNum;
    const uint64_t perTick = num * 1000000000;
    const uint64_t q = n / den, r = n % den, p = perTick / den, s = perTick % den;
    const uint64_t ns = q * perTick + r * p + r * s / den;
    return base + std::chrono::nanoseconds(static_cast<int64_t>(ns));
}

}  // namespace

void RealTicker::start(void (*tick)())
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (thread_.joinable())
        return;
    tick_ = tick;
    stopRequested_ = false;
    thread_ = std::thread(&RealTicker::run, this);
}

void RealTicker::setRate(int ratePerSecond)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (ratePerSecond == rate_)
        return;
    rate_ = ratePerSecond;
    rateGeneration_++;
    wake_.notify_all();
}

void RealTicker::stop()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!thread_.joinable())
            return;
        stopRequested_ = true;
        wake_.notify_all();
    }
    thread_.join();
}

void RealTicker::waitForTick(std::chrono::nanoseconds maxWait)
{
    std::unique_lock<std::mutex> lock(mutex_);
    uint64_t seen = ticks_;
    ticked_.wait_for(lock, maxWait, [&] { return ticks_ != seen; });
}

void RealTicker::run()
{
    std::unique_lock<std::mutex> lock(mutex_);
    Clock::time_point base = Clock::now();
    uint64_t n = 0;
    uint32_t generation = rateGeneration_;
    while (!stopRequested_) {
        if (generation != rateGeneration_) {
            generation = rateGeneration_;
            base = Clock::now();
            n = 0;
        }
        Clock::time_point due = deadline(base, n + 1, rate_);
        wake_.wait_until(lock, due, [&] { return stopRequested_ || generation != rateGeneration_; });
        if (stopRequested_ || generation != rateGeneration_)
            continue;
        Clock::time_point now = Clock::now();
        if (now < due)
            continue;  // woken early
        n++;
        void (*tick)() = tick_;
        lock.unlock();
        tick();
        lock.lock();
        ticks_++;
        ticked_.notify_all();
        if (now - due > kMaxLateness) {
            base = now;
            n = 0;
        }
    }
}
