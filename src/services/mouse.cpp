/*
 * Turns each poll of the platform's mouse into a clamped position held in static members. Read
 * takes one of two paths: relative counts go through Apply, which accelerates, scales and carries
 * the fraction, while the absolute pointer goes through Place, which maps screen pixels directly.
 * MouseLoopScope wraps this for one loop, dropping pending input at both ends and putting the
 * pointer mode back.
 */
#include "services/mouse.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "platform/platform.h"

int32_t Mouse::X = 160;
int32_t Mouse::Y = 100;
int32_t Mouse::dfX = 0;
int32_t Mouse::dfY = 0;
int32_t Mouse::dX = 0;
int32_t Mouse::dY = 0;
int32_t Mouse::dX2 = 0;
int32_t Mouse::dY2 = 0;
uint8_t Mouse::buttons = 0;
int32_t Mouse::speedX = 80;
int32_t Mouse::speedY = 160;
double Mouse::acceleration = 1.12;
int32_t Mouse::rangeX = 320;
int32_t Mouse::rangeY = 200;

void Mouse::Reset()
{
    rangeX = 320;
    rangeY = 200;
    X = rangeX / 2;
    Y = rangeY / 2;
    dfX = dfY = 0;
    dX = dY = 0;
    dX2 = dY2 = 0;
    buttons = 0;
    speedX = 80;
    speedY = 160;
    acceleration = 1.12;
}

int32_t mouseAccelerate(int32_t mickeys, int32_t ticks, double acceleration)
{
    if (ticks <= 0 || mickeys == 0)
        return mickeys;
    double perTick = std::abs(static_cast<double>(mickeys)) / ticks;
    // With 1.12, 20 mickeys in 2 ticks are 10 per tick, so 2 * 13.18 gives 26; below one mickey
    // per tick the motion shrinks instead.
    double moved = ticks * std::pow(perTick, acceleration);
    // The driver's counters are 16-bit, so the result stays far inside int32.
    int32_t magnitude = static_cast<int32_t>(moved);
    return mickeys < 0 ? -magnitude : magnitude;
}

int32_t mouseStep(int32_t mickeys, int32_t speed, int32_t range, int32_t* fraction)
{
    // 64-bit: a fast sweep at a large range overflows 32 bits.
    int64_t total = *fraction + static_cast<int64_t>(mickeys) * speed * range;
    *fraction = static_cast<int32_t>(total & 0xFFFF);
    // The shift rounds down, so the fraction stays 0..65535 for negative motion too: -1 mickey at
    // speed 80 and range 320 is -25600, a step of -1 with 39936 carried.
    return static_cast<int32_t>(total >> 16);
}

static int32_t clampTo(int32_t value, int32_t low, int32_t high)
{
    return value < low ? low : (value > high ? high : value);
}

void Mouse::Read(int32_t ticks)
{
    buttons = static_cast<uint8_t>(platMouseButtons() & 0xFF);
    int mx = 0, my = 0;
    platMouseReadMotion(&mx, &my);
    if (platMouseAbsolute()) {
        int x, y;
        const PlatView view = platDisplayView();
        // Place divides by both sizes, so zero must not reach it; without a usable pointer the
        // position stays and only the movement is cleared.
        if (platMousePointer(&x, &y) && view.screenWidth > 0 && view.screenHeight > 0)
            Place(x, y, view.screenWidth, view.screenHeight);
        else
            dX = dY = dX2 = dY2 = 0;
        return;
    }
    // The driver's counters are signed 16-bit.
    Apply(clampTo(mx, INT16_MIN, INT16_MAX), clampTo(my, INT16_MIN, INT16_MAX), ticks);
}

void Mouse::Apply(int32_t mx, int32_t my, int32_t ticks)
{
    dX2 = mouseStep(mouseAccelerate(mx, ticks, acceleration), speedX, rangeX, &dfX);
    dY2 = mouseStep(mouseAccelerate(my, ticks, acceleration), speedY, rangeY, &dfY);

    int32_t oldX = X, oldY = Y;
    X = clampTo(X + dX2, 0, rangeX - 1);
    Y = clampTo(Y + dY2, 0, rangeY - 1);
    // Measured after clamping: from 318 in a range of 320, a step of 5 gives dX 1 but dX2 5.
    dX = X - oldX;
    dY = Y - oldY;
}

void Mouse::Place(int32_t x, int32_t y, int32_t width, int32_t height)
{
    const int32_t newX = clampTo(static_cast<int32_t>(int64_t(x) * rangeX / width), 0, rangeX - 1);
    const int32_t newY = clampTo(static_cast<int32_t>(int64_t(y) * rangeY / height), 0, rangeY - 1);
    dX = dX2 = newX - X;
    dY = dY2 = newY - Y;
    X = newX;
    Y = newY;
    // A fraction left from relative motion does not belong to the new position.
    dfX = dfY = 0;
}

void Mouse::SetRange(int32_t width, int32_t height)
{
    // Position and fraction are scaled as one 16.16 number, so no part of a pixel is lost first:
    // 100.5 in a range of 320 becomes 201 in 640.
    int64_t x = (static_cast<int64_t>(X) << 16) + dfX;
    int64_t y = (static_cast<int64_t>(Y) << 16) + dfY;
    if (rangeX > 0)
        x = x * width / rangeX;
    if (rangeY > 0)
        y = y * height / rangeY;
    rangeX = width;
    rangeY = height;
    X = static_cast<int32_t>(x >> 16);
    Y = static_cast<int32_t>(y >> 16);
    dfX = static_cast<int32_t>(x & 0xFFFF);
    dfY = static_cast<int32_t>(y & 0xFFFF);
}

namespace {

// Nothing pending at the driver, and no movement or button in the last poll.
void dropPendingInput()
{
    platMouseDropInput();
    Mouse::dX = Mouse::dY = 0;
    Mouse::dX2 = Mouse::dY2 = 0;
    Mouse::buttons = 0;
}

}  // namespace

MouseLoopScope::MouseLoopScope() : wasAbsolute_(platMouseAbsolute())
{
    dropPendingInput();
    if (!platMouseCaptured())
        platMouseSetAbsolute(true);
    // The position where the system's pointer is, without a movement.
    Mouse::Read(0);
    // The read above may have set a movement from the old position to the pointer, and buttons;
    // the loop must not see them.
    dropPendingInput();
}

void MouseLoopScope::read(int32_t ticks) const
{
    if (!platMouseAbsolute() && !platMouseCaptured())
        platMouseSetAbsolute(true);
    Mouse::Read(ticks);
}

MouseLoopScope::~MouseLoopScope()
{
    dropPendingInput();
    platMouseSetAbsolute(wasAbsolute_);
}
