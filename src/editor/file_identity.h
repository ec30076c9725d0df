// Which file the animation's name held when this editor last read or wrote
// it: device, inode, size and modification time (with nanoseconds). Another
// editor's save (a new file renamed into place) or any other writer changes
// it, so a save can ask before it replaces work it has never seen, and a
// reload can tell that the file is no longer the one on screen.
//
// The identity is recorded at every load (also of a missing file) and after
// every save of the animation; kafFileChangedOnDisk is the one test of it.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <ctime>
#include <string>

struct Editor;

struct FileIdentity {
    std::string path;     // the file on disk it belongs to ("" before the first load or save)
    bool exists = false;  // a file was there
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
};

// The identity of the file path names, as st describes it (from stat or
// fstat of that file).
FileIdentity fileIdentityFrom(const std::string& path, const struct stat& st);
// The identity of the file at path now (links followed); exists false when
// there is none.
FileIdentity fileIdentityAt(const std::string& path);
bool sameFileIdentity(const FileIdentity& a, const FileIdentity& b);

// The animation's file (its name as the document has it now) is recorded
// as it is on disk now.
void kafRecordFileIdentity(Editor&);
// Whether the animation's file was replaced or changed on disk since this
// editor loaded or last saved it: a file is there now and it is not the one
// recorded (also where none was there then). false when nothing was recorded
// for the file the document's name now names (a new name: Save As asks
// about that file itself).
bool kafFileChangedOnDisk(Editor&);
