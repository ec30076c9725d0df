// The mouse, polled once per pass: the driver's motion since the last poll
// becomes a pointer position in pixels, accelerated by the motion per tick and
// scaled to the screen size.
#pragma once

#include <cstdint>

class Mouse {
public:
    static int32_t X, Y;            // position, 0..rangeX-1 and 0..rangeY-1
    static int32_t dfX, dfY;        // fraction of a pixel carried, in 1/65536
    static int32_t dX, dY;          // movement of the last poll after clamping
    static int32_t dX2, dY2;        // movement of the last poll before clamping
    static uint8_t buttons;         // bit 0 left, bit 1 right, bit 2 middle
    static int32_t speedX, speedY;  // a mickey in 1/65536 of the screen size
    static double acceleration;
    static int32_t rangeX, rangeY;

    // ticks: clock ticks since the previous poll. While the platform's
    // absolute pointer is on, the position is the screen pixel under the
    // system's pointer instead (scaled to the range), and the movement is
    // the pointer's own; nothing when the pointer is off the picture.
    static void Read(int32_t ticks);
    // The part of Read after the driver: motion counts (signed 16-bit
    // mickeys) over ticks become the new position.
    static void Apply(int32_t mickeysX, int32_t mickeysY, int32_t ticks);
    // The part of Read for the absolute pointer: the position becomes
    // (x, y) of a width x height screen, scaled to the range.
    static void Place(int32_t x, int32_t y, int32_t width, int32_t height);
    // Rescales the position to a new screen size (not clamped).
    static void SetRange(int32_t width, int32_t height);

    // Test seam: every member back to its initial value.
    static void Reset();
};

// The mouse of a loop of its own (a dialog, the tile picker, an overlay, the
// preview) for as long as the scope lives. Input belongs to the loop it came
// in: what the loop before left pending (motion, wheel steps, a button still
// held) is dropped when the scope starts, and what this loop leaves is
// dropped when it ends. While the mouse is not captured the loop uses the
// absolute pointer, so that its drawn pointer starts where the system's is
// and a click lands where the system's pointer is; at the end the absolute
// pointer is on or off as it was.
class MouseLoopScope {
public:
    MouseLoopScope();
    ~MouseLoopScope();
    MouseLoopScope(const MouseLoopScope&) = delete;
    MouseLoopScope& operator=(const MouseLoopScope&) = delete;

    // The loop's poll (Mouse::Read); a mouse let go while the loop runs
    // (Ctrl+Alt) turns to the absolute pointer from here on.
    void read(int32_t ticks) const;

private:
    bool wasAbsolute_;
};

// The motion of one axis for one poll: sign(m) * ticks * (|m| / ticks) to the
// power acceleration, truncated; counts unchanged when ticks <= 0.
int32_t mouseAccelerate(int32_t mickeys, int32_t ticks, double acceleration);

// One axis of a poll: adds mickeys * speed * range to the carried fraction
// (16.16 pixels), keeps its low 16 bits and returns the whole-pixel step.
int32_t mouseStep(int32_t mickeys, int32_t speed, int32_t range, int32_t* fraction);
