// The rescue copy of unsaved changes, written when a fatal error ends the
// editor: the animation as a save would write it, beside the animation's own
// file, with the extension ".SAV" ("UNTITLED.SAV" when it has no name).
#pragma once

#include <cstddef>

constexpr size_t kRescueNameSize = 132;

// The rescue file's name for an animation name as typed.
void rescueName(const char* typed, char (&name)[kRescueNameSize]);
// Writes the document's record to name with plain system calls (nothing from the heap, so it
// works when the heap is what failed). true when every byte was written.
bool rescueWrite(const char* name);
