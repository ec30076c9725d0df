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

struct Editor;

struct RescueState {
    bool written = false;  // the rescue of this run is done
    bool armed = false;    // exit() rescues
};

// The rescue file's name for an animation name as typed.
void rescueName(const char* typed, char (&name)[kRescueNameSize]);
// Writes the document's record to name without the resource heap (which may be what failed).
// true when the file is complete in its place.
bool rescueWrite(Editor&, const char* name);
// When the document has unsaved changes, writes them to the rescue file of its name
// and says on standard output which file holds them (or that it could not be
// written). Writes at most once a run. true when there were unsaved changes.
bool rescueUnsavedChanges(Editor&);
// While armed, a process that ends through exit() rescues unsaved changes
// first. Armed for the edit loop; a normal quit disarms it.
// Arming registers the editor (below).
void rescueArmAtExit(Editor&, bool armed);

// The editor that the fatal-error handler, the signal handler and exit()
// rescue: they are called by the machine and cannot be handed the editor, so
// this is the one place that reaches it otherwise. Null: none.
void rescueRegister(Editor* editor);
Editor* rescueRegistered();
