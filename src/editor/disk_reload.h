// What changes on disk while the editor runs. The data folder is watched
// (platWatchFolder, also in headless runs) from the edit loop's first pass:
// a changed ART file reloads the tile cache ("Tiles reloaded: TILES001.ART"),
// a changed background picture is loaded again, and the open animation,
// changed by another program, is loaded again at the same frame and layer
// when it has no unsaved changes ("FIRE.KAF changed on disk: reloaded"). With
// unsaved changes the editor asks "FIRE.KAF changed on disk. Load it?"; No
// keeps the editor's version and marks it; its next save asks before
// replacing the file, as every save over a file that changed since it was
// loaded or saved does (kafFileChangedOnDisk, animation_file.h). The editor's
// own saves are left out of the watch (platWatchIgnoreOwnWrite), so they
// never reload anything.
#pragma once

#include <string>

#include "editor/external_edit.h"  // FileIdentity

struct Editor;

struct DiskWatchState {
    bool started = false;  // the watch of the data folder was asked for
    // The open animation changed on disk and the editor's version was kept:
    // the next save asks before it replaces the file.
    bool keptOverDisk = false;
    // The open animation's file as the editor last loaded, saved or saw it:
    // only a file that is no longer that one has changed (a failed save may
    // touch the file's links and times without changing it).
    std::string animationName;  // the document's name it was found for
    std::string animationPath;
    FileIdentity animationSeen;
};

// Once a pass of the edit loop: the data folder's changes and the external
// edit's PNG (external_edit.h). true when something the view shows changed,
// so that the screen is drawn again.
bool diskWatchPass(Editor&);
// After the editor wrote the animation's file and its backup: the watch does
// not report them, and the mark of a kept version is cleared.
void diskSaved(Editor&, const std::string& path, const std::string& backup);
