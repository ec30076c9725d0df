// What the two backends implement, and the shared state they reach: the
// registered handlers, the mouse driver's counters and the quit request.
// Only src/platform/ includes this.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/platform.h"

// The frame shown at the latest page flip, with the palette it was shown in.
struct PlatFrame {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // width * height palette indices
    uint8_t palette[768] = {};    // 6-bit DAC values
};

class PlatformBackend {
public:
    virtual ~PlatformBackend() = default;
    virtual bool init(const PlatOptions& options) = 0;
    virtual void shutdown() = 0;

    virtual bool displayOpen(int width, int height) = 0;
    virtual void displayClose() = 0;
    // The page flip. changed is false when frame equals the one shown before.
    virtual void present(const PlatFrame& frame, bool changed) = 0;
    virtual void waitRetrace() = 0;
    virtual void pumpEvents() = 0;

    virtual void tickerStart() = 0;
    virtual void tickerSetRate(int ratePerSecond) = 0;
    virtual void tickerStop() = 0;

    virtual bool audioOpen(int rate, PlatMixCallback mix, void* user, int* obtainedRate) = 0;
    virtual void audioClose() = 0;
    virtual void audioLock() = 0;
    virtual void audioUnlock() = 0;
};

std::unique_ptr<PlatformBackend> platMakeSdlBackend();
std::unique_ptr<PlatformBackend> platMakeHeadlessBackend();

// Calls into the program, for the backends. A handler not registered is
// skipped (the stream then counts as empty, every key name as unknown).
void platFeedKeyByte(uint8_t byte);
void platFeedKey(uint8_t code, bool make);  // the key's whole byte sequence
void platCallTimerHandler();                // any thread
bool platKeyStreamEmpty();
int platKeyCodeByName(const char* name);

// The mouse driver's state, written by the backends on the main line.
void platAddMouseMotion(int dx, int dy);
void platSetMouseButton(int bit, bool down);
void platRequestQuit();
// Calls the end handler when an end signal has come (see platSetEndHandler).
void platNoticeEndSignal();

// The BIOS timer rate, 1193180 / 65536 per second, as a fraction.
constexpr int64_t kPlatBiosRateNum = 1193180;
constexpr int64_t kPlatBiosRateDen = 65536;
