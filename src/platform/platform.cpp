// The backend choice, the registered handlers, the displayed frame and the
// mouse driver's counters: the parts both backends share.
#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/backend.h"
#include "platform/scancodes.h"

namespace {

struct PlatState {
    std::unique_ptr<PlatformBackend> backend;
    PlatBackend kind = PlatBackend::Sdl;
    void (*keyHandler)(uint8_t) = nullptr;
    std::atomic<void (*)()> timerHandler{nullptr};
    bool (*streamEmpty)() = nullptr;
    int (*codeByName)(const char*) = nullptr;

    bool displayOpen = false;
    uint8_t palette[768] = {};  // as set, 6-bit
    PlatFrame shown;            // as shown at the latest flip
    bool anyShown = false;

    int mickeysX = 0, mickeysY = 0;
    int buttons = 0;
    bool quitRequested = false;

    // The machine goes away; the registered handlers stay.
    void resetMachine()
    {
        backend.reset();
        kind = PlatBackend::Sdl;
        displayOpen = false;
        std::memset(palette, 0, sizeof palette);
        shown = PlatFrame{};
        anyShown = false;
        mickeysX = mickeysY = 0;
        buttons = 0;
        quitRequested = false;
    }
    void reset()
    {
        resetMachine();
        keyHandler = nullptr;
        timerHandler = nullptr;
        streamEmpty = nullptr;
        codeByName = nullptr;
        platSetEndHandler(nullptr);
    }
};

PlatState state;

void shutdownBackend()
{
    if (state.backend)
        state.backend->shutdown();
    state.resetMachine();
}

}  // namespace

// ---- lifetime ---------------------------------------------------------------

bool platInit(const PlatOptions& options)
{
    shutdownBackend();
    state.kind = options.backend;
    state.backend = options.backend == PlatBackend::Headless ? platMakeHeadlessBackend() : platMakeSdlBackend();
    if (!state.backend->init(options)) {
        state.backend.reset();
        return false;
    }
    return true;
}

void platShutdown()
{
    shutdownBackend();
    state.reset();
}

PlatBackend platBackend()
{
    return state.kind;
}

void platSetKeyHandler(void (*handler)(uint8_t byte))
{
    state.keyHandler = handler;
}
void platSetTimerHandler(void (*handler)())
{
    state.timerHandler = handler;
}
void platSetKeyQueries(bool (*streamEmpty)(), int (*codeByName)(const char* name))
{
    state.streamEmpty = streamEmpty;
    state.codeByName = codeByName;
}

void platFeedKeyByte(uint8_t byte)
{
    if (state.keyHandler)
        state.keyHandler(byte);
}

void platFeedKey(uint8_t code, bool make)
{
    uint8_t bytes[6];
    int n = platKeyBytes(code, make, bytes);
    for (int i = 0; i < n; i++)
        platFeedKeyByte(bytes[i]);
}

void platCallTimerHandler()
{
    if (auto handler = state.timerHandler.load())
        handler();
}

bool platKeyStreamEmpty()
{
    return state.streamEmpty ? state.streamEmpty() : true;
}
int platKeyCodeByName(const char* name)
{
    return state.codeByName ? state.codeByName(name) : -1;
}

// ---- display ----------------------------------------------------------------

bool platDisplayOpen(int width, int height)
{
    if (!state.backend || width <= 0 || height <= 0)
        return false;
    if (!state.backend->displayOpen(width, height))
        return false;
    state.displayOpen = true;
    state.shown.width = width;
    state.shown.height = height;
    state.shown.pixels.assign(static_cast<size_t>(width) * height, 0);
    state.anyShown = false;
    return true;
}

void platDisplayClose()
{
    if (!state.displayOpen)
        return;
    state.backend->displayClose();
    state.displayOpen = false;
}

bool platDisplayIsOpen()
{
    return state.displayOpen;
}

void platDisplaySetPalette(int first, int count, const uint8_t* rgb6)
{
    if (first < 0 || count <= 0 || first >= 256)
        return;
    count = std::min(count, 256 - first);
    for (int i = 0; i < count * 3; i++)
        state.palette[first * 3 + i] = rgb6[i] & 63;
}

void platDisplayPresent(const uint8_t* pixels, int pitch)
{
    platNoticeEndSignal();
    if (!state.displayOpen)
        return;
    PlatFrame& shown = state.shown;
    bool changed = !state.anyShown || std::memcmp(shown.palette, state.palette, sizeof state.palette) != 0;
    for (int y = 0; y < shown.height; y++) {
        const uint8_t* row = pixels + static_cast<ptrdiff_t>(y) * pitch;
        uint8_t* kept = shown.pixels.data() + static_cast<size_t>(y) * shown.width;
        if (std::memcmp(kept, row, shown.width) != 0) {
            std::memcpy(kept, row, shown.width);
            changed = true;
        }
    }
    if (changed)
        std::memcpy(shown.palette, state.palette, sizeof state.palette);
    state.anyShown = true;
    state.backend->present(shown, changed);
}

void platWaitRetrace()
{
    if (state.backend)
        state.backend->waitRetrace();
}

// ---- input ------------------------------------------------------------------

void platAddMouseMotion(int dx, int dy)
{
    state.mickeysX += dx;
    state.mickeysY += dy;
}

void platSetMouseButton(int bit, bool down)
{
    if (down)
        state.buttons |= bit;
    else
        state.buttons &= ~bit;
}

void platRequestQuit()
{
    state.quitRequested = true;
}

void platMouseReadMotion(int* mickeysX, int* mickeysY)
{
    *mickeysX = state.mickeysX;
    *mickeysY = state.mickeysY;
    state.mickeysX = state.mickeysY = 0;
}

int platMouseButtons()
{
    return state.buttons;
}
bool platMousePresent()
{
    return state.backend != nullptr;
}

bool platTakeQuitRequest()
{
    bool requested = state.quitRequested;
    state.quitRequested = false;
    return requested;
}

void platPumpEvents()
{
    platNoticeEndSignal();
    if (state.backend)
        state.backend->pumpEvents();
}

// ---- ticker -----------------------------------------------------------------

void platTickerStart()
{
    if (state.backend)
        state.backend->tickerStart();
}
void platTickerSetRate(int ratePerSecond)
{
    if (state.backend)
        state.backend->tickerSetRate(std::max(ratePerSecond, 0));
}
void platTickerStop()
{
    if (state.backend)
        state.backend->tickerStop();
}

// ---- audio ------------------------------------------------------------------

bool platAudioOpen(int rate, PlatMixCallback mix, void* user, int* obtainedRate)
{
    if (!state.backend || rate <= 0 || !mix)
        return false;
    return state.backend->audioOpen(rate, mix, user, obtainedRate);
}
void platAudioClose()
{
    if (state.backend)
        state.backend->audioClose();
}
void platAudioLock()
{
    if (state.backend)
        state.backend->audioLock();
}
void platAudioUnlock()
{
    if (state.backend)
        state.backend->audioUnlock();
}
