// The rescue copy of unsaved changes, written when the editor cannot go on:
// after a fatal error, when a signal ends it (SIGTERM, SIGHUP, SIGINT), and
// when anything else ends the process through exit() (a lost display
// connection, a library that gives up). It holds the animation as a save
// would write it, beside the animation's own file, with the extension ".SAV"
// ("UNTITLED.SAV" when it has no name), and is written like every save, so
// an older rescue file stays whole until the new one is complete. An older
// rescue file is kept: it takes the first free name NAME.SAV.1, NAME.SAV.2,
// ... as the new one takes its place, and the terminal names both.
//
// A crash (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) writes the rescue file
// from the signal handler with system calls only (the record is a plain byte
// image, and its file name is kept ready at every pass), then ends as the
// signal would.
#pragma once

#include <cstddef>
#include <string>

constexpr size_t kRescueNameSize = 132;

struct Editor;

struct RescueState {
    bool written = false;  // the rescue of this run is done
    bool armed = false;    // exit() rescues
    // The rescue file's name for a crash, kept current with the animation's
    // name (rescuePrepare), and the temporary it is written to first.
    char crashName[kRescueNameSize] = {};
    char crashTemporary[kRescueNameSize + 8] = {};
};

// The rescue file's name for an animation name as typed.
void rescueName(const char* typed, char (&name)[kRescueNameSize]);
// Writes the document's record to name without the resource heap (which may be what failed).
// true when the file is complete in its place; *kept (when given) is the
// name an earlier rescue file was kept under, or "".
bool rescueWrite(Editor&, const char* name, std::string* kept = nullptr);
// When the document has unsaved changes, writes them to the rescue file of its name
// and says on standard output which file holds them (or that it could not be
// written). Writes at most once a run. true when there were unsaved changes.
bool rescueUnsavedChanges(Editor&);
// While armed, a process that ends through exit() rescues unsaved changes
// first. Armed for the edit loop; a normal quit disarms it.
// Arming registers the editor (below).
void rescueArmAtExit(Editor&, bool armed);

// Keeps the crash rescue's names current with the document's name; cheap,
// called at every pass.
void rescuePrepare(Editor&);
// The crash rescue, for the platform's crash handler: only async-signal-safe
// calls. Writes the registered editor's unsaved changes once.
void rescueOnCrash(int signal);

// The editor that the fatal-error handler, the signal handler and exit()
// rescue: they are called by the machine and cannot be handed the editor, so
// this is the one place that reaches it otherwise. Null: none.
void rescueRegister(Editor* editor);
Editor* rescueRegistered();
