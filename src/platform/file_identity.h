// What tells one version of a file from another: its device and inode (a
// file replaced by renaming is another file), its size and its modification
// and change times to the nanosecond. The folder watcher, the tile cache's
// reload and the editor's check before replacing an animation compare them.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <string>

struct FileIdentity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    int64_t modified = 0, changed = 0;  // nanoseconds
    bool operator==(const FileIdentity&) const = default;
};

// Whether a and b are the same version of the same file: a write, a file
// renamed into place or a removal tells them apart; a change of the file's
// mode or owner alone (its change time) does not.
bool sameFileVersion(const FileIdentity& a, const FileIdentity& b);

// The identity of a file already opened or stat'ed.
FileIdentity fileIdentityOf(const struct stat& st);
// The identity of the file at path (following links); exists is false when
// there is none.
FileIdentity fileIdentityOf(const std::string& path);
