// Which file the animation's name held when this editor last read or wrote
// it: device, inode, size and modification time (with nanoseconds), as
// FileIdentity holds them. Another editor's save (a new file renamed into
// place) or any other writer changes it, so a save can ask before it
// replaces work it has never seen.
//
// The identity is recorded at every load (also of a missing file) and after
// every save of the animation; kafFileChangedOnDisk is the one test of it,
// for the save and for the reload of a changed file (disk_reload.h).
#pragma once

#include <sys/stat.h>

#include <string>

#include "platform/file_identity.h"

struct Editor;

struct AnimationFileSeen {
    std::string path;  // the file on disk it belongs to ("" before the first load or save)
    FileIdentity identity;
};

// The animation's file (its name as the document has it now) is recorded
// as it is on disk now.
void kafRecordFileIdentity(Editor&);
// The same for the file at path, as opened and fstat'ed (st).
void kafRecordFileIdentity(Editor&, const std::string& path, const struct stat& st);
// Whether the animation's file was replaced or changed on disk since this
// editor loaded or last saved it: a file is there now and it is not the one
// recorded (also where none was there then). false when nothing was recorded
// for the file the document's name now names (a new name: Save As asks
// about that file itself).
bool kafFileChangedOnDisk(Editor&);
