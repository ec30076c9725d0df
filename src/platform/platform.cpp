// The backend choice, the registered handlers, the displayed frame, the
// display settings and the mouse driver's state: the parts both backends
// share.
#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/backend.h"
#include "platform/scancodes.h"
#include "platform/view_layout.h"

namespace {

// Holds two lifetimes: resetMachine clears what belongs to one run of a backend, while reset also
// clears the settings and the handlers. A new field has to be added to whichever of the two fits
// it.
struct PlatState {
    std::unique_ptr<PlatformBackend> backend;
    PlatBackend kind = PlatBackend::Sdl;
    void (*keyHandler)(uint8_t) = nullptr;
    // Atomic, so the handler can be exchanged while another thread is in platCallTimerHandler.
    std::atomic<void (*)()> timerHandler{nullptr};
    bool (*streamEmpty)() = nullptr;
    int (*codeByName)(const char*) = nullptr;

    bool displayOpen = false;
    uint8_t palette[768] = {};  // as set, 6-bit
    PlatFrame shown;            // as shown at the latest flip
    // False from platDisplayOpen until the first present; while it is false, the pixels in shown
    // are just the zero fill.
    bool anyShown = false;

    // Motion adds up here until platMouseReadMotion takes it and sets it back to zero.
    int mickeysX = 0, mickeysY = 0;
    int carryX = 0, carryY = 0;  // fractions of window motion not yet counted
    int buttons = 0;
    int droppedButtons = 0;  // held when input was dropped, reported up until released
    int wheel = 0;
    bool pointerKnown = false;
    int pointerX = 0, pointerY = 0;  // window pixels
    bool quitRequested = false;
    std::string audioNoDevice;  // why the latest audio open found no device

    // The program's settings: they outlive the backend until platShutdown.
    PlatDisplaySettings settings;
    bool absolutePointer = false;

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
        carryX = carryY = 0;
        buttons = 0;
        droppedButtons = 0;
        wheel = 0;
        pointerKnown = false;
        quitRequested = false;
        audioNoDevice.clear();
    }
    // The end and crash handlers are not fields of this struct, so they are cleared through their
    // own setters.
    void reset()
    {
        resetMachine();
        settings = PlatDisplaySettings{};
        absolutePointer = false;
        keyHandler = nullptr;
        timerHandler = nullptr;
        streamEmpty = nullptr;
        codeByName = nullptr;
        platSetEndHandler(nullptr);
        platSetCrashHandler(nullptr);
    }
};

PlatState state;

// The backend's shutdown() runs while the shared state is still whole; resetMachine then destroys
// the object. Without a backend, only the state is reset.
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
    // A second platInit replaces a running backend. Handlers and display settings survive this, so
    // they may be set before the first call.
    shutdownBackend();
    state.kind = options.backend;
    state.backend = options.backend == PlatBackend::Headless ? platMakeHeadlessBackend() : platMakeSdlBackend();
    // A backend whose init fails is destroyed without a shutdown() call, and the other functions
    // then behave as they do with no backend.
    if (!state.backend->init(options)) {
        state.backend.reset();
        return false;
    }
    // The pointer mode may have been chosen before this backend existed, so it is passed on now.
    state.backend->setAbsolutePointer(state.absolutePointer);
    return true;
}

void platShutdown()
{
    // The backend goes first, so the handlers are still registered while it shuts down;
    // state.reset() drops them last.
    shutdownBackend();
    platWatchStop();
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
    // The array has to hold the longest sequence platKeyBytes can write for one press or release.
    // The bytes go to the key handler one at a time, in order.
    uint8_t bytes[6];
    int n = platKeyBytes(code, make, bytes);
    for (int i = 0; i < n; i++)
        platFeedKeyByte(bytes[i]);
}

void platCallTimerHandler()
{
    // Loaded once into a local, so the pointer tested is the one called even if the handler is
    // replaced in between.
    if (auto handler = state.timerHandler.load())
        handler();
}

bool platKeyStreamEmpty()
{
    return state.streamEmpty ? state.streamEmpty() : true;
}
int platKeyCodeByName(const char* name)
{
    // With no lookup registered, any name gives -1, the same answer as for an unknown name.
    return state.codeByName ? state.codeByName(name) : -1;
}

// ---- display ----------------------------------------------------------------

bool platDisplayOpen(int width, int height)
{
    if (!state.backend || width <= 0 || height <= 0)
        return false;
    if (!state.backend->displayOpen(width, height, state.settings))
        return false;
    // Shared state changes only after the backend has accepted the mode. While displayOpen is true
    // there is a backend, since resetMachine clears both; platDisplayClose and platDisplayPresent
    // rely on this when they use it without a test.
    state.displayOpen = true;
    state.shown.width = width;
    state.shown.height = height;
    // The cast comes before the multiplication, so the product is computed as size_t and not as
    // int.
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
    // Entries past 255 are ignored: first 250 with count 10 stores 6 entries and reads 18 bytes of
    // rgb6.
    count = std::min(count, 256 - first);
    // This changes only the stored palette. It reaches the screen at the next platDisplayPresent,
    // or in platWaitEvent, which compares it with the palette last shown.
    for (int i = 0; i < count * 3; i++)
        state.palette[first * 3 + i] = rgb6[i] & 63;
}

// pixels must give shown.height rows, pitch bytes apart, with at least shown.width readable bytes
// in each.
void platDisplayPresent(const uint8_t* pixels, int pitch)
{
    platNoticeEndSignal();
    if (!state.displayOpen)
        return;
    PlatFrame& shown = state.shown;
    PlatChange change;
    // A new palette can recolour pixels whose index did not change, so the changed rectangle alone
    // would not be enough.
    change.whole = !state.anyShown || std::memcmp(shown.palette, state.palette, sizeof state.palette) != 0;
    // The rectangle of the rows and columns that changed, found while the
    // frame is kept.
    int left = shown.width, right = 0, top = shown.height, bottom = 0;
    for (int y = 0; y < shown.height; y++) {
        const uint8_t* row = pixels + static_cast<ptrdiff_t>(y) * pitch;
        uint8_t* kept = shown.pixels.data() + static_cast<size_t>(y) * shown.width;
        if (std::memcmp(kept, row, shown.width) == 0)
            continue;
        // The row is known to differ, so both scans stop at a difference and need no bounds check.
        // That holds only as long as the memcmp above covers the same width.
        int x = 0;
        while (kept[x] == row[x])
            x++;
        left = std::min(left, x);
        // x ends one past the last changed column, so right - left is a width. In a 320 pixel row
        // that differs at columns 10 and 20, left is 10, right is 21 and the width is 11.
        x = shown.width;
        while (kept[x - 1] == row[x - 1])
            x--;
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = y + 1;
        std::memcpy(kept, row, shown.width);
    }
    // If no row differed, the rectangle keeps its initial value; the backend's present is still
    // called below, so it sees every flip.
    if (top < bottom)
        change = PlatChange{change.whole, left, top, right - left, bottom - top};
    if (change.whole)
        std::memcpy(shown.palette, state.palette, sizeof state.palette);
    state.anyShown = true;
    state.backend->present(shown, change);
}

void platWaitEvent(int timeoutMs)
{
    platNoticeEndSignal();
    if (!state.backend)
        return;
    // There is no frame to wait on yet, so events are pumped once and the timeout is not used.
    if (!state.displayOpen || !state.anyShown) {
        state.backend->pumpEvents();
        return;
    }
    PlatFrame& shown = state.shown;
    // The palette was changed without a new frame: the kept frame is shown again in the new
    // colours, and the call returns without waiting.
    if (std::memcmp(shown.palette, state.palette, sizeof state.palette) != 0) {
        std::memcpy(shown.palette, state.palette, sizeof state.palette);
        state.backend->present(shown, PlatChange{});
        return;
    }
    state.backend->waitEvent(shown, timeoutMs);
}

void platWaitRetrace()
{
    if (state.backend)
        state.backend->waitRetrace();
}

// ---- how the window shows the screen ----------------------------------------

namespace {

// Without a backend the settings just stay stored, and platDisplayOpen hands them over later.
void applySettings()
{
    if (state.backend)
        state.backend->setDisplay(state.settings);
}

// The length of the UTF-8 sequence at text[i], or 0 when it is not one (a
// stray or missing continuation byte, an overlong form, a surrogate, or past
// U+10FFFF).
size_t utf8Length(const std::string& text, size_t i)
{
    // Past the end this gives 0, which lies below every continuation range, so a sequence cut off
    // by the end of the text fails the checks without a separate length test.
    auto at = [&](size_t k) { return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0u; };
    unsigned lead = at(0);
    size_t length;
    unsigned low = 0x80, high = 0xBF;  // the second byte's range
    if (lead < 0x80)
        return 1;
    // Leads 0xC0 and 0xC1 could only begin overlong forms, so the range starts at 0xC2. Below, the
    // second byte is narrowed for 0xE0 and 0xF0 (overlong), 0xED (surrogates) and 0xF4 (past
    // U+10FFFF). The bytes E2 82 AC pass as a sequence of 3.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (at(1) < low || at(1) > high)
        return 0;
    for (size_t k = 2; k < length; k++)
        if (at(k) < 0x80 || at(k) > 0xBF)
            return 0;
    return length;
}

// Text a window title can show: UTF-8 kept, anything else and the control
// characters (C0, DEL, C1) as '?'.
std::string titleText(const std::string& text)
{
    std::string shown;
    for (size_t i = 0; i < text.size();) {
        size_t length = utf8Length(text, i);
        unsigned lead = static_cast<unsigned char>(text[i]);
        // C1 controls are encoded as C2 80 to C2 9F; length == 2 guarantees that the second byte
        // exists before it is read.
        bool control = lead < 0x20 || lead == 0x7F ||
                       (lead == 0xC2 && length == 2 && static_cast<unsigned char>(text[i + 1]) < 0xA0);
        if (length == 0 || control)
            shown += '?';  // one mark for each stray byte or control character
        else
            shown.append(text, i, length);
        // An invalid byte has length 0 but must still advance by one, or the loop would not end.
        // The bytes 41 FF 42 give "A?B".
        i += std::max<size_t>(length, 1);
    }
    return shown;
}

}  // namespace

void platDisplaySetFullscreen(bool on)
{
    state.settings.fullscreen = on;
    applySettings();
}
bool platDisplayFullscreen()
{
    return state.settings.fullscreen;
}
void platDisplaySetScaling(PlatScaling scaling)
{
    state.settings.scaling = scaling;
    applySettings();
}
PlatScaling platDisplayScaling()
{
    return state.settings.scaling;
}
void platDisplaySetAspect(PlatAspect aspect)
{
    state.settings.aspect = aspect;
    applySettings();
}
PlatAspect platDisplayAspect()
{
    return state.settings.aspect;
}

PlatView platDisplayView()
{
    // With the display closed, callers get a default PlatView, and platAddWindowMotion and
    // platMousePointer compute with that.
    return state.backend && state.displayOpen ? state.backend->view() : PlatView{};
}

void platDisplaySetTitle(const std::string& title)
{
    // The filtered text is what is stored, so platDisplayTitle can return something other than
    // what was passed in.
    state.settings.title = titleText(title);
    applySettings();
}
std::string platDisplayTitle()
{
    return state.settings.title;
}

// ---- input ------------------------------------------------------------------

void platAddMouseMotion(int dx, int dy)
{
    state.mickeysX += dx;
    state.mickeysY += dy;
}

void platAddWindowMotion(int dx, int dy)
{
    // Converts motion in window pixels to screen pixels. Each axis keeps its own remainder, so
    // slow movement across an enlarged picture adds up instead of being rounded away.
    PlatView view = platDisplayView();
    platAddMouseMotion(platScaleMotion(dx, view.screenWidth, view.picture.w, &state.carryX),
                       platScaleMotion(dy, view.screenHeight, view.picture.h, &state.carryY));
}

void platAddMouseWheel(int steps)
{
    state.wheel += steps;
}

void platSetPointer(int windowX, int windowY)
{
    // Kept in window pixels and converted when platMousePointer reads it, so a view that changes
    // in between is taken into account.
    state.pointerKnown = true;
    state.pointerX = windowX;
    state.pointerY = windowY;
}

void platForgetPointer()
{
    state.pointerKnown = false;
}

void platSetMouseButton(int bit, bool down)
{
    // A press does not clear the dropped mark; only a release does, after which the next press is
    // reported again.
    if (down) {
        state.buttons |= bit;
    } else {
        state.buttons &= ~bit;
        state.droppedButtons &= ~bit;
    }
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
    return state.buttons & ~state.droppedButtons;
}

int platMouseReadWheel()
{
    int steps = state.wheel;
    state.wheel = 0;
    return steps;
}

void platMouseSetAbsolute(bool on)
{
    // Repeating the current mode does nothing, so the held buttons are not cleared by it.
    if (state.absolutePointer == on)
        return;
    state.absolutePointer = on;
    if (state.backend)
        state.backend->setAbsolutePointer(on);
    // On leaving absolute mode, a button still held counts as up until its next press arrives.
    if (!on)
        state.buttons = state.droppedButtons = 0;
}

bool platMouseCaptured()
{
    return state.backend != nullptr && state.backend->mouseCaptured();
}

void platMouseDropInput()
{
    state.mickeysX = state.mickeysY = 0;
    state.carryX = state.carryY = 0;
    state.wheel = 0;
    // With buttons at 3, platMouseButtons now gives 0. Releasing bit 1 leaves 2 in both fields, so
    // the other button stays hidden until it is released too. The pointer position and a quit
    // request are not dropped.
    state.droppedButtons = state.buttons;
}

bool platMouseAbsolute()
{
    return state.absolutePointer;
}

bool platMousePointer(int* x, int* y)
{
    // Nothing is written to *x and *y on this path.
    if (!state.absolutePointer || !state.pointerKnown)
        return false;
    return platWindowToScreen(platDisplayView(), state.pointerX, state.pointerY, x, y);
}
bool platMousePresent()
{
    return state.backend != nullptr;
}

bool platTakeQuitRequest()
{
    // Reading takes the request: a second call returns false unless another quit has been asked
    // for.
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
    // A negative rate is passed on as 0.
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
    // Cleared before the checks, so a refused call does not leave the reason of an earlier open
    // behind.
    state.audioNoDevice.clear();
    if (!state.backend || rate <= 0 || !mix)
        return false;
    return state.backend->audioOpen(rate, mix, user, obtainedRate, &state.audioNoDevice);
}
std::string platAudioNoDevice()
{
    return state.audioNoDevice;
}
void platAudioClose()
{
    if (state.backend)
        state.backend->audioClose();
}
void platAudioLock()
{
    // Lock and unlock do nothing without a backend. Pair them with no platInit or platShutdown in
    // between, or the unlock will not reach the object that was locked.
    if (state.backend)
        state.backend->audioLock();
}
void platAudioUnlock()
{
    if (state.backend)
        state.backend->audioUnlock();
}
