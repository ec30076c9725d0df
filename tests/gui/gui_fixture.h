// Fake input for the GUI tests: keys go straight into the key stream and the
// key table, the mouse state and the clock are set by hand.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <initializer_list>

#include "gui/blink.h"
#include "gui/event.h"
#include "services/gameclock.h"
#include "services/key.h"
#include "services/mouse.h"

namespace guitest {

// Assertions report on standard output; death tests read standard error.
inline void ReportOnStderr()
{
    dup2(2, 1);
}

class GuiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        keyReset();
        Mouse::Reset();
        eventReset();
        SetBlinkOn();
        gGameClock = 0;
        gFrameClock = 0;
        gFrameTicks = 0;
    }

    // A key press with the given modifier keys held.
    static void Press(uint8_t code, std::initializer_list<uint8_t> held = {})
    {
        for (uint8_t m : held)
            keystatus[m] = 1;
        keyPokeStream(code);
    }
    static void ReleaseModifiers()
    {
        for (uint8_t m : {kKeyLShift, kKeyRShift, kKeyLCtrl, kKeyRCtrl, kKeyLAlt, kKeyRAlt})
            keystatus[m] = 0;
    }

    // The next event, made as if ticks had passed since the previous pass.
    static GEVENT Next(int32_t ticks = 0)
    {
        gFrameTicks = ticks;
        gFrameClock += ticks;
        GEVENT e;
        GetEvent(&e);
        return e;
    }

    static void MouseAt(int x, int y, int dx = 0, int dy = 0)
    {
        Mouse::X = x;
        Mouse::Y = y;
        Mouse::dX = dx;
        Mouse::dY = dy;
    }

    // A mouse event of one kind as GetEvent makes it, in screen coordinates.
    static GEVENT MouseEvent(GEVENT_TYPE type, int x, int y, int dx = 0, int dy = 0, int button = 0)
    {
        GEVENT e{};
        e.type = type;
        e.x = x;
        e.y = y;
        e.dx = dx;
        e.dy = dy;
        e.button = button;
        return e;
    }

    // A key event as GetEvent makes it from the key table and the stream.
    static GEVENT KeyEvent(uint8_t code, std::initializer_list<uint8_t> held = {})
    {
        Press(code, held);
        GEVENT e;
        GetEvent(&e);
        ReleaseModifiers();
        return e;
    }
};

}  // namespace guitest
