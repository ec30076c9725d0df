/*
 * Holds one table of key, button and axis mappings that is changed through small setters and read
 * through a const reference. The setters assert their indices and overwrite what was there, so the
 * last mapping wins. The joystick port and the rudder switch are globals outside the table, which
 * callers write directly.
 */
#include "config/control.h"

#include "services/debug.h"

uint8_t CONTROL_JoystickPort = 0;
int32_t CONTROL_RudderEnabled = 0;

namespace {

struct ControlState {
    ControlTable table;

    // Keys clear to 0 but buttons and axes to kControlNone, because 0 is a valid function number
    // there. Mouse sensitivity is not an assignment and keeps its value.
    void clearAssignments()
    {
        for (auto& pair : table.keys)
            pair[0] = pair[1] = 0;
        for (int i = 0; i < kControlButtons; i++)
            table.buttonPress[i] = table.buttonClick[i] = kControlNone;
        for (int i = 0; i < kControlAxes; i++) {
            table.analogAxis[i] = kControlNone;
            table.digitalAxis[i][0] = table.digitalAxis[i][1] = kControlNone;
            table.axisScale[i] = kControlDefaultAxisScale;
        }
    }

    void reset()
    {
        clearAssignments();
        table.mouseSensitivity = 0;
    }

    // Makes the table start unmapped; zeroed memory alone would map every button to function 0.
    ControlState() { reset(); }
};

ControlState gControl;

bool isFunction(int32_t function)
{
    return function >= 0 && function < kNumGameFunctions;
}
bool isButton(int32_t button)
{
    return button >= 0 && button < kControlButtons;
}
bool isAxis(int32_t axis)
{
    return axis >= 0 && axis < kControlAxes;
}

}  // namespace

void CONTROL_ClearAssignments()
{
    gControl.clearAssignments();
}

void CONTROL_MapKey(int32_t function, uint8_t key1, uint8_t key2)
{
    dassert(isFunction(function));
    gControl.table.keys[function][0] = key1;
    gControl.table.keys[function][1] = key2;
}

void CONTROL_MapButton(int32_t function, int32_t button, int32_t clicked)
{
    dassert(isFunction(function) && isButton(button));
    (clicked ? gControl.table.buttonClick : gControl.table.buttonPress)[button] = function;
}

// Only the axis is asserted; the analog function number is stored as given.
void CONTROL_MapAnalogAxis(int32_t axis, int32_t analogFunction)
{
    dassert(isAxis(axis));
    gControl.table.analogAxis[axis] = analogFunction;
}

void CONTROL_MapDigitalAxis(int32_t axis, int32_t function, int32_t direction)
{
    dassert(isAxis(axis) && isFunction(function) && (direction == 0 || direction == 1));
    gControl.table.digitalAxis[axis][direction] = function;
}

void CONTROL_SetAnalogAxisScale(int32_t axis, int32_t scale)
{
    dassert(isAxis(axis));
    gControl.table.axisScale[axis] = scale;
}

void CONTROL_SetMouseSensitivity(int32_t value)
{
    gControl.table.mouseSensitivity = value;
}

// The reference is to the live table, so later mappings show through it.
const ControlTable& CONTROL_Table()
{
    return gControl.table;
}

void CONTROL_Reset()
{
    gControl.reset();
    CONTROL_JoystickPort = 0;
    CONTROL_RudderEnabled = 0;
}
