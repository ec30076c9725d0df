// Command tables: each loop that takes keys (the edit loop, the tile picker,
// the preview) describes every key it acts on in one table, which its
// dispatch reads and which the key help lists. An entry names the key, the
// modifiers it needs and those it must not have, a short text and the
// function it runs; a key that acts while it is held (and is read from
// keystatus, not taken from the key stream) has an entry without a function.
#pragma once

#include <cstdint>
#include <iterator>
#include <span>
#include <vector>

#include "services/keycodes.h"

// Modifiers as kModShift, kModCtrl and kModAlt bits: an entry applies when
// every modifier of need is held and none of refuse is; the others may be
// held or not.
struct KeyMods {
    uint8_t need = 0;
    uint8_t refuse = 0;

    constexpr bool matches(uint8_t held) const { return (held & need) == need && (held & refuse) == 0; }
};

// An entry of the table of a loop whose commands run on a Context: the
// function's signature says what a command may change.
template <class Context>
struct KeyCommandFor {
    uint8_t key;                     // the key code; 0 for modifiers held on their own
    KeyMods mods;                    // when the entry applies
    const char* text;                // what it does, for the key help
    void (*run)(Context&, int arg);  // null for a key that acts while it is held
    int arg = 0;                     // passed to run: a direction, a step, a choice
    // The change of the animation it makes, as undo and redo name it ("layer
    // moved"); null for a command that changes nothing of the animation.
    const char* change = nullptr;
};

template <class Context>
using KeyTableFor = std::span<const KeyCommandFor<Context>>;

// An entry as the key help reads it, whatever its loop: the key, the
// modifiers and the text; whether it runs a function, and which (the index of
// the table's first entry with the same function), with its argument.
struct KeyEntry {
    uint8_t key;
    KeyMods mods;
    const char* text;
    bool run;  // false for a key that acts while it is held
    int arg = 0;
    int command = -1;  // entries that run the same function have the same number
    const char* change = nullptr;
};

// The pad key a key stands for (below), or the key itself.
uint8_t keyLookupKey(uint8_t key);

// The entry a press of key with the modifiers held (kMod bits) runs: the
// first entry with a function whose key and modifiers match; null if none.
// A second key (below) runs what its numeric-pad key runs with the same
// modifiers. Table: a KeyTableFor, an array of entries or of KeyEntry.
template <class Table>
auto keyFindCommand(const Table& table, uint8_t key, uint8_t held) -> decltype(std::data(table))
{
    const uint8_t lookup = keyLookupKey(key);
    for (const auto& command : table)
        if (command.run && command.key == lookup && command.mods.matches(held))
            return &command;
    return nullptr;
}
// Runs that entry on the loop's context; false when there is none.
template <class Table, class Context>
bool keyRunCommand(const Table& table, Context& context, uint8_t key, uint8_t held)
{
    const auto* command = keyFindCommand(table, key, held);
    if (command == nullptr)
        return false;
    command->run(context, command->arg);
    return true;
}

// The entries of any table as the key help reads them.
template <class Table>
std::vector<KeyEntry> keyEntries(const Table& table)
{
    std::vector<KeyEntry> entries;
    for (const auto& command : table) {
        int same = 0;
        while (std::data(table)[same].run != command.run)
            same++;
        entries.push_back({command.key, command.mods, command.text, command.run != nullptr, command.arg,
                           command.run != nullptr ? same : -1, command.change});
    }
    return entries;
}

// Second keys on the main keyboard, for keyboards without a numeric pad: in
// every table, ] acts as Pad/, [ as Pad*, ; as Pad-, ' as Pad+ and \ as Pad0.
// Tables name the pad keys only. The pad key a second key stands for, and the
// second key of a pad key; 0 for other keys.
uint8_t keyPadKeyOf(uint8_t secondKey);
uint8_t keySecondKeyOf(uint8_t padKey);
