#include "gui/event.h"

#include <cstring>

#include "platform/platform.h"
#include "services/gameclock.h"
#include "services/key.h"
#include "services/mouse.h"

namespace {

constexpr int kButtons = 3;

struct EventState {
    int32_t clickTime[kButtons];  // gFrameClock at the button's last press
    int32_t downTime[kButtons];   // ticks held since the press, less the repeats taken
    uint8_t oldbuttons;           // reported down and not yet up

    void reset()
    {
        // Far enough in the past that the first press is never a double click,
        // even in the first half second of the clock.
        for (int32_t& t : clickTime)
            t = INT32_MIN / 2;
        for (int32_t& t : downTime)
            t = 0;
        oldbuttons = 0;
    }
};

EventState state = [] {
    EventState s;
    s.reset();
    return s;
}();

GEVENT_TYPE MakeKeyEvent(GEVENT* event, uint8_t code)
{
    const KeyModifiers held = keyReadModifiers();
    event->lShift = held.lShift;
    event->rShift = held.rShift;
    event->lCtrl = held.lCtrl;
    event->rCtrl = held.rCtrl;
    event->lAlt = held.lAlt;
    event->rAlt = held.rAlt;
    event->shift = held.shift();
    event->ctrl = held.ctrl();
    event->alt = held.alt();

    if (event->alt || event->ctrl)
        event->ascii = 0;
    else
        event->ascii = static_cast<char>(event->shift ? ScanToAsciiShifted[code] : ScanToAscii[code]);
    event->keyCode = code;
    // A loop polling the key table after a dialog must not see Esc still held.
    if (code == kKeyEsc)
        keystatus[kKeyEsc] = 0;
    return event->type = evKey;
}

}  // namespace

void eventReset()
{
    state.reset();
}

GEVENT_TYPE GetEvent(GEVENT* event)
{
    std::memset(static_cast<void*>(event), 0, sizeof *event);

    if (uint8_t code = keyGet())
        return MakeKeyEvent(event, code);

    event->x = Mouse::X;
    event->y = Mouse::Y;
    event->dx = Mouse::dX;
    event->dy = Mouse::dY;
    // A dialog's wheel turns are its own: they never reach the loop after it.
    if (int steps = platMouseReadWheel()) {
        event->dx = 0;
        event->dy = steps;
        return event->type = evWheel;
    }
    uint8_t newButtons = Mouse::buttons & ~state.oldbuttons;
    for (int i = 0; i < kButtons; ++i) {
        uint8_t mask = static_cast<uint8_t>(1 << i);
        event->button = i;
        if (newButtons & mask) {
            state.oldbuttons |= mask;
            event->type = evMouseDown;
            if (state.clickTime[i] + kDoubleClickTicks > gFrameClock)
                event->doubleClick = 1;
            state.clickTime[i] = gFrameClock;
            state.downTime[i] = 0;
            return event->type;
        }
        if (state.oldbuttons & mask) {
            if (Mouse::buttons & mask) {
                state.downTime[i] += gFrameTicks;
                if (event->dx != 0 || event->dy != 0)
                    return event->type = evMouseDrag;
                if (state.downTime[i] > kRepeatDelayTicks) {
                    state.downTime[i] -= kRepeatRateTicks;
                    return event->type = evMouseRepeat;
                }
            } else {
                state.oldbuttons &= static_cast<uint8_t>(~mask);
                return event->type = evMouseUp;
            }
        }
    }
    event->button = 0;
    return event->type = evNone;
}
