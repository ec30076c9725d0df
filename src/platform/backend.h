// What the two backends implement, and the shared state they reach: the
// registered handlers, the mouse driver's counters and the quit request.
// Only src/platform/ includes this.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

// How the window shows the screen, as the program set it.
struct PlatDisplaySettings {
    bool fullscreen = false;
    PlatScaling scaling = PlatScaling::Fit;
    PlatAspect aspect = PlatAspect::Square;
    std::string title = "KAF Animation Editor";  // UTF-8, control characters already replaced
};

// The frame shown at the latest page flip, with the palette it was shown in.
struct PlatFrame {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // width * height palette indices
    uint8_t palette[768] = {};    // 6-bit DAC values
};

// Where a frame differs from the one shown before it: all of it (the first
// frame, another palette), the rectangle x, y, w, h, or nothing (w or h 0).
struct PlatChange {
    bool whole = true;
    int x = 0, y = 0, w = 0, h = 0;

    bool any() const { return whole || (w > 0 && h > 0); }
};

class PlatformBackend {
public:
    virtual ~PlatformBackend() = default;
    virtual bool init(const PlatOptions& options) = 0;
    virtual void shutdown() = 0;

    // Opens the screen with the display settings given (kept for the next
    // open too); setDisplay changes them for an open window at once.
    virtual bool displayOpen(int width, int height, const PlatDisplaySettings& settings) = 0;
    virtual void displayClose() = 0;
    virtual void setDisplay(const PlatDisplaySettings& settings) = 0;
    // The window's drawing area and the screen's place in it; a window and
    // picture of no size while no screen is open.
    virtual PlatView view() = 0;
    // The absolute pointer on or off (see platMouseSetAbsolute).
    virtual void setAbsolutePointer(bool on) = 0;
    // Whether the mouse is captured (see platMouseCaptured).
    virtual bool mouseCaptured() = 0;
    // The page flip, with the part of frame that differs from the frame
    // shown before.
    virtual void present(const PlatFrame& frame, const PlatChange& change) = 0;
    virtual void waitRetrace() = 0;
    // Nothing new to show (see platWaitEvent): frame is the one shown last.
    virtual void waitEvent(const PlatFrame& frame, int timeoutMs) = 0;
    virtual void pumpEvents() = 0;

    virtual void tickerStart() = 0;
    virtual void tickerSetRate(int ratePerSecond) = 0;
    virtual void tickerStop() = 0;

    // On failure, *noDevice says why when there is no audio device at all
    // (left empty for other failures).
    virtual bool audioOpen(int rate, PlatMixCallback mix, void* user, int* obtainedRate, std::string* noDevice) = 0;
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
// Motion comes in screen pixels, or in window pixels (scaled to screen pixels
// through the backend's view, fractions carried). The absolute pointer's
// place is in window pixels; "not known" when it left the window.
void platAddMouseMotion(int dx, int dy);
void platAddWindowMotion(int dx, int dy);
void platSetMouseButton(int bit, bool down);
void platAddMouseWheel(int steps);
void platSetPointer(int windowX, int windowY);
void platForgetPointer();
void platRequestQuit();
// Calls the end handler when an end signal has come (see platSetEndHandler).
void platNoticeEndSignal();

// The BIOS timer rate, 1193180 / 65536 per second, as a fraction.
constexpr int64_t kPlatBiosRateNum = 1193180;
constexpr int64_t kPlatBiosRateDen = 65536;
