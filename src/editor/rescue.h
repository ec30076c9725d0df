// The rescue copy of unsaved changes, written when the editor cannot go on:
// after a fatal error, when a signal ends it (SIGTERM, SIGHUP, SIGINT), and
// when anything else ends the process through exit() (a lost display
// connection, a library that gives up). It holds the animation as a save
// would write it, beside the animation's own file, with the extension ".SAV"
// ("UNTITLED.SAV" when it has no name), and is written like every save, so
// an older rescue file stays whole until the new one is complete.
#pragma once

#include <cstddef>

constexpr size_t kRescueNameSize = 132;

// The rescue file's name for an animation name as typed.
void rescueName(const char* typed, char (&name)[kRescueNameSize]);
// Writes the document's record to name without the resource heap (which may be what failed).
// true when the file is complete in its place.
bool rescueWrite(const char* name);
// When the document has unsaved changes, writes them to the rescue file of its name
// and says on standard output which file holds them (or that it could not be
// written). Writes at most once a run. true when there were unsaved changes.
bool rescueUnsavedChanges();
// While armed, a process that ends through exit() rescues unsaved changes
// first. Armed for the edit loop; a normal quit disarms it.
void rescueArmAtExit(bool armed);
