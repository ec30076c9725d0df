// The control library of the game support kit: which keys, buttons and axes
// drive each game function. The setup file fills it; nothing in the editor
// reads it, so it only holds what was mapped.
#pragma once

#include <cstdint>

constexpr int kNumGameFunctions = 37;
constexpr int kControlButtons = 8;                   // mouse buttons 0 to 2, joystick buttons 0 to 7
constexpr int kControlAxes = 4;                      // mouse axes 0 and 1, joystick axes 0 to 3
constexpr int32_t kControlDefaultAxisScale = 65536;  // 1.0 in 16.16
constexpr int32_t kControlNone = -1;                 // no function mapped

struct ControlTable {
    uint8_t keys[kNumGameFunctions][2];    // scan codes, 0 for none
    int32_t buttonPress[kControlButtons];  // game function or kControlNone
    int32_t buttonClick[kControlButtons];
    int32_t analogAxis[kControlAxes];      // analog function or kControlNone
    int32_t digitalAxis[kControlAxes][2];  // game function per direction
    int32_t axisScale[kControlAxes];
    int32_t mouseSensitivity;
};

extern uint8_t CONTROL_JoystickPort;
extern int32_t CONTROL_RudderEnabled;

// Unmaps every key, button and axis and puts the axis scales back to 1.0.
void CONTROL_ClearAssignments();
void CONTROL_MapKey(int32_t function, uint8_t key1, uint8_t key2);
// clicked: 0 for a press of the button, 1 for a click.
void CONTROL_MapButton(int32_t function, int32_t button, int32_t clicked);
void CONTROL_MapAnalogAxis(int32_t axis, int32_t analogFunction);
// direction: 0 or 1, the axis's two ways.
void CONTROL_MapDigitalAxis(int32_t axis, int32_t function, int32_t direction);
void CONTROL_SetAnalogAxisScale(int32_t axis, int32_t scale);
void CONTROL_SetMouseSensitivity(int32_t value);

const ControlTable& CONTROL_Table();

// Test seam: the table, the joystick port and the rudder back to program start.
void CONTROL_Reset();
