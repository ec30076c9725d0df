// Whole-file and exact-count file input and output, and file-name extensions.
// Failures are reported by the result only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// On a POSIX file descriptor the caller opened and positioned: true when
// exactly count bytes were transferred. They neither open, seek nor close.
bool FileRead(int handle, void* buffer, uint32_t count);
bool FileWrite(int handle, const void* buffer, uint32_t count);
// Opens an existing regular file for reading and returns its descriptor; -1
// when it does not open or is something else (a folder, a named pipe, a
// device), which is found out without waiting on it.
int FileOpenRead(const char* path);

// Files that come from outside (the data folder, the user, the state folder)
// are opened for reading through FileOpenInput or read whole through
// FileReadInput: a named pipe, a device or a folder is refused before it can
// hold the program in open() or feed it without end, and the size is checked
// against the caller's limit before anything is read.
enum class FileInputStatus : uint8_t {
    Opened,
    CannotOpen,  // open() failed: errorCode tells why (ENOENT when missing)
    NotRegular,  // a folder, named pipe, device, socket
    IsLink,      // a symbolic link where links are not followed
    TooLarge,    // longer than the caller's limit
    ReadFailed,  // the read stopped short: errorCode tells why
};

struct FileInput {
    FileInputStatus status = FileInputStatus::CannotOpen;
    int errorCode = 0;
    int handle = -1;   // FileOpenInput only: the open descriptor, the caller closes it
    int64_t size = 0;  // the file's size as fstat gave it
    int64_t limit = 0;

    bool ok() const { return status == FileInputStatus::Opened; }
    // Why it failed, after the file's name: "is not a regular file",
    // "is larger than 1048576 bytes", "No such file or directory", ...
    std::string reason() const;
};

enum class FileLinks : uint8_t { Follow, Refuse };

// Opens path for reading without waiting on it (O_NONBLOCK, cleared once
// the file is known to be a regular one); a file of more than limit bytes is
// refused. The descriptor is in result.handle when ok().
FileInput FileOpenInput(const char* path, int64_t limit, FileLinks links = FileLinks::Follow);
// The whole file, at most limit bytes, in *bytes (cleared first).
FileInput FileReadInput(const char* path, int64_t limit, std::vector<uint8_t>* bytes,
                        FileLinks links = FileLinks::Follow);
// true when the file opened and exactly count bytes were read (the bytes that
// were there are in buffer either way). A missing name is also looked for
// case-insensitively in its folder.
bool FileLoad(const char* name, void* buffer, uint32_t count);
// true when the file was created (or truncated) and all count bytes written.
bool FileSave(const char* name, const void* buffer, uint32_t count);

// Makes the folder and those above it that are missing, with mode 0700 (for
// the user's own files: settings, recovery files). true when the folder is
// there afterwards; false with the failing path and its reason in *error.
bool FileMakeFolder(const std::string& folder, std::string* error);

// The program's folder under a base directory of the user's: $variable/kafedit
// when the variable holds an absolute path, else $HOME/homeSubfolder/kafedit
// ("XDG_CONFIG_HOME", ".config"); "" when neither names one. Relative paths
// in these variables are not to be used.
std::string FileUserFolder(const char* variable, const char* homeSubfolder);

// Extensions include their leading dot (".KAF"). A path splits into drive,
// folder (either separator, / or \), name and extension, the extension being
// the name's last dot onwards. The path is changed in place within its buffer
// of size bytes; a result that would not fit leaves it unchanged and gives
// false.
// AddExtension adds ext only when the path has no extension.
bool AddExtension(char* path, size_t size, const char* ext);
// ChangeExtension puts ext in place of the present extension, or adds it.
bool ChangeExtension(char* path, size_t size, const char* ext);

template <size_t N>
bool AddExtension(char (&path)[N], const char* ext)
{
    return AddExtension(path, N, ext);
}

template <size_t N>
bool ChangeExtension(char (&path)[N], const char* ext)
{
    return ChangeExtension(path, N, ext);
}
