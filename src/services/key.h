// The keyboard: which keys are down (keystatus) and the stream of presses.
// Key codes are scan code set 1 make codes; keys sent after the E0h prefix
// have bit 7 set (RCtrl 9Dh, Up C8h, PadEnter 9Ch); Pause (E1h 1Dh 45h) is C5h.
#pragma once

#include <cstdint>

#include "services/keycodes.h"

// 1 while the key is down. Readers clear an entry when they consume a press;
// Pause and Break are never released here, so they stay 1 until cleared.
// Written by the key handler, which the platform calls on the main thread
// while it pumps events.
extern uint8_t keystatus[256];

// Optional translation of codes before they are recorded (make: 1 press,
// 0 release). Runs in the key handler; null in this program.
using KeyCallback = uint8_t (*)(uint8_t code, int make);
extern KeyCallback keyCallback;

// Characters of each key code without and with Shift (US layout); 0 for none.
extern const uint8_t ScanToAscii[256];
extern const uint8_t ScanToAsciiShifted[256];

struct SCANTEXT {
    uint8_t code;
    const char* name;
};
extern const SCANTEXT ScanToText[56];

// Takes the keyboard over: clears and sets the filters and registers the
// handler and the stream queries with the platform; keyRemove runs at exit.
void keyInstall();
// Gives the keyboard back; does nothing when not installed.
void keyRemove();

// The handler, fed one raw keyboard byte at a time (with E0h/E1h prefixes).
void newKeyHandler(uint8_t byte);

// The oldest unread press, or 0 when there is none.
uint8_t keyGet();
// Whether the n presses before the k most recent ones, oldest first, equal
// sequence. Presses already taken by keyGet still count.
bool keyCompareStream(const uint8_t* sequence, int32_t n);
bool keyCompareStream(const uint8_t* sequence, int32_t n, int32_t k);
// Copies the n most recent presses, oldest first, into buffer.
void keyReadStream(uint8_t* buffer, int32_t n);
// Appends code to the stream as if it had been pressed (keystatus unchanged).
void keyPokeStream(uint8_t code);
// Discards every unread press.
void keyFlushStream();
// The key's name ("SpaceBar", "A", or "0x55" for keys without one). Names that
// are not in the table come from a buffer the next call overwrites.
const char* keyName(uint8_t code);
// The code of a key name as keyName gives it (also the letters in lower case
// and any unshifted or shifted character of a key); -1 when unknown.
int keyCodeByName(const char* name);
// The modifier keys held now, each key on its own; the program's one reader
// of Shift, Ctrl and Alt in keystatus.
struct KeyModifiers {
    bool lShift = false, rShift = false;
    bool lCtrl = false, rCtrl = false;
    bool lAlt = false, rAlt = false;

    bool shift() const { return lShift || rShift; }
    bool ctrl() const { return lCtrl || rCtrl; }
    bool alt() const { return lAlt || rAlt; }
    // kModShift, kModCtrl and kModAlt of the pairs held.
    uint8_t mask() const;
};
KeyModifiers keyReadModifiers();

// Whether every press so far has been taken.
bool keyStreamEmpty();

// Test seam: key state, stream, prefix state and filters back to program start.
void keyReset();
