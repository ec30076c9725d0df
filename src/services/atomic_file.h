// Replacing a file so that its name always holds a whole file: the old one
// until the new one is complete and on the disk, then the new one. Every save
// goes through here (animations, their rescue copies, the setup file).
//
// The new content goes to a temporary file in the same folder, named for the
// file it belongs to (".NAME.kaftmp-XXXXXX"), is flushed to the disk and then
// takes the name in one rename; the folder is flushed after it. A name that is
// a symbolic link is saved through the link (the file it leads to is replaced
// in its own folder and the link stays) only where the caller asks for it:
// that is for the file the user named. Side files (backups, rescues,
// extracted entries) replace a link with the file; files the program keeps
// for itself (recovery) refuse one. A backup name that is a link is always
// replaced, never written through.
//
// With a backup name, the file being replaced becomes the backup in the same
// save: before the new file takes the name, the old one gets a second name (a
// hard link, or a copy where the file system has no links) as a temporary file
// beside the backup, and once the new file is in place that temporary replaces
// the backup in one rename. The previous backup therefore stays until the new
// one replaces it, and when any step fails the file and its backup are as they
// were.
//
// Temporary files of a save that was cut short (a killed process) are removed
// at the next successful save of the same file. Saves in one folder take turns
// (a lock on the folder), so a save never removes another one's temporary.
//
// Nothing here allocates memory except listing the folder for those
// temporaries, so a save still works while the program is going down.
#pragma once

#include <cstddef>

enum class AtomicWriteResult {
    Saved,
    NotAFile,       // the name (or where its link leads) is a folder, device, ...
    ReadOnly,       // the file exists and may not be written (its mode or access)
    CreateFailed,   // no temporary file can be made in its folder
    WriteFailed,    // the new content or the backup's copy could not be written whole
    ReplaceFailed,  // the new file (or the backup) could not take its name
};

// What a symbolic link at the name means for the save.
enum class AtomicLinks {
    Follow,   // the file the link leads to is replaced; the link stays
    Replace,  // the link itself is replaced by the new file
    Refuse,   // nothing is written: NotAFile with errno ELOOP
};

// Writes size bytes of data under name, keeping the file that was there as
// backup when backup is not null (nothing happens to the backup when name
// does not exist yet). A new file gets the usual permissions of a created
// file; a replaced one keeps its permissions (and owner, where allowed).
// On failure errno tells the cause.
AtomicWriteResult atomicWriteFile(const char* name, const void* data, size_t size, const char* backup,
                                  AtomicLinks links = AtomicLinks::Follow);

// Test seam for fault injection: the hook is asked before each step of a save
// is taken, and when it answers true the step fails as the system call would
// (ENOSPC for a write, EIO for the others). nullptr (the default) takes every
// step as it comes.
enum class AtomicStep {
    Create,  // making a temporary file
    Write,   // one write into it
    Fsync,   // flushing it (or the folder) to the disk
    Link,    // the second name for the file that becomes the backup
    Rename,  // a temporary taking its final name
};
using AtomicFaultHook = bool (*)(AtomicStep step);
void atomicSetFaultHook(AtomicFaultHook hook);
