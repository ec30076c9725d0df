// Whole-file and exact-count file input and output, and file-name extensions.
// Failures are reported by the result only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// On a POSIX file descriptor the caller opened and positioned: true when
// exactly count bytes were transferred. They neither open, seek nor close.
bool FileRead(int handle, void* buffer, uint32_t count);
bool FileWrite(int handle, const void* buffer, uint32_t count);
// Opens an existing regular file for reading and returns its descriptor; -1
// when it does not open or is something else (a folder, a named pipe, a
// device), which is found out without waiting on it.
int FileOpenRead(const char* path);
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
