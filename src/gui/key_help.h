// The key help (F1): every key of a loop with its modifiers and what it does,
// drawn over the screen on as many pages as needed. Its lines are made from
// the loop's own command table, the one its dispatch reads, so the help and
// the keys cannot drift apart.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "services/keytable.h"

// A key with the modifiers an entry needs.
struct KeyHelpChord {
    uint8_t key;  // 0 for modifiers held on their own
    uint8_t mods;
};

// One line of the help: the chords that do the same, and what they do.
struct KeyHelpEntry {
    std::vector<KeyHelpChord> chords;
    const char* text;
};

// The entries of a table (keyEntries(table), whatever its loop) in its order.
// Entries with the same text, function and argument share a line; a
// numeric-pad key brings its second key along.
std::vector<KeyHelpEntry> keyHelpEntries(std::span<const KeyEntry> table);
// "Shift+Ctrl+PgUp", "Pad/", "]", "Shift" (modifiers held on their own).
std::string keyChordName(const KeyHelpChord& chord);

// A line as the help shows it; a line without keys is a heading.
struct KeyHelpLine {
    std::string keys;  // "Pad/ or ]"
    std::string text;
};
std::vector<KeyHelpLine> keyHelpLines(std::span<const KeyEntry> table);

// The lines that fit a page, and the pages the lines take (at least 1).
constexpr int kKeyHelpLinesPerPage = 29;
int keyHelpPageCount(size_t lines);

// Every key of the help's own loop.
std::vector<KeyEntry> keyHelpKeyTable();

// Shows the lines under the title until Esc or F1; PgUp and PgDn or the
// arrows turn the pages.
void keyHelpShow(const char* title, const std::vector<KeyHelpLine>& lines);
