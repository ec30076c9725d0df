// Command tables: each loop that takes keys (the edit loop, the tile picker,
// the preview) describes every key it acts on in one table, which its
// dispatch reads and which the key help lists. An entry names the key, the
// modifiers it needs and those it must not have, a short text and the
// function it runs; a key that acts while it is held (and is read from
// keystatus, not taken from the key stream) has an entry without a function.
#pragma once

#include <cstdint>
#include <span>

#include "services/keycodes.h"

// Modifiers as kModShift, kModCtrl and kModAlt bits: an entry applies when
// every modifier of need is held and none of refuse is; the others may be
// held or not.
struct KeyMods {
    uint8_t need = 0;
    uint8_t refuse = 0;

    constexpr bool matches(uint8_t held) const { return (held & need) == need && (held & refuse) == 0; }
};

struct KeyCommand {
    uint8_t key;           // the key code; 0 for modifiers held on their own
    KeyMods mods;          // when the entry applies
    const char* text;      // what it does, for the key help
    void (*run)(int arg);  // null for a key that acts while it is held
    int arg = 0;           // passed to run: a direction, a step, a choice
    // The change of the animation it makes, as undo and redo name it ("layer
    // moved"); null for a command that changes nothing of the animation.
    const char* change = nullptr;
};

using KeyTable = std::span<const KeyCommand>;

// The entry a press of key with the modifiers held (kMod bits) runs: the
// first entry with a function whose key and modifiers match; null if none.
// A second key (below) runs what its numeric-pad key runs with the same
// modifiers.
const KeyCommand* keyFindCommand(KeyTable table, uint8_t key, uint8_t held);
// Runs that entry; false when there is none.
bool keyRunCommand(KeyTable table, uint8_t key, uint8_t held);

// Second keys on the main keyboard, for keyboards without a numeric pad: in
// every table, ] acts as Pad/, [ as Pad*, ; as Pad-, ' as Pad+ and \ as Pad0.
// Tables name the pad keys only. The pad key a second key stands for, and the
// second key of a pad key; 0 for other keys.
uint8_t keyPadKeyOf(uint8_t secondKey);
uint8_t keySecondKeyOf(uint8_t padKey);
