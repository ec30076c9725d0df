// Key codes and the bytes a PC keyboard sends for them (scan code set 1).
//
// A key code is the keyboard module's number for a key: the set 1 make code,
// with bit 7 set for the keys the keyboard sends after an E0h prefix (Right
// Ctrl 9Dh, Up C8h, keypad Enter 9Ch); Pause is C5h.
#pragma once

#include <cstdint>

// The key code for an SDL scancode (a physical key position, numbered as SDL
// does, i.e. by USB usage); 0 for keys a PC keyboard of the time did not have.
uint8_t platScancodeToKey(int sdlScancode);

// The bytes the keyboard sends when the key goes down (make) or comes up:
// the make code, or the make code with bit 7 set for a release, after an E0h
// prefix for E0 keys. Pause sends E1h 1Dh 45h E1h 9Dh C5h when pressed and
// nothing when released. Fills out (room for 6) and returns the count.
int platKeyBytes(uint8_t code, bool make, uint8_t out[6]);
