/*
 * Moves whole files and exact byte counts through POSIX descriptors, edits extensions in place and
 * makes the user's folders. Opening for reading goes through FileOpenInput, which checks type and
 * size on the open descriptor; FileOpenRead, FileLoad and FileReadInput build on it. FileLoad and
 * FileSave hand their transfer to the FileRead and FileWrite loops and close the descriptor
 * themselves. No state is kept between calls, and failures come back as results, except that a
 * null buffer given to FileLoad or FileSave ends the program through dassert.
 */
#include "services/file.h"

#include <algorithm>
#include <climits>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/platform.h"
#include "services/debug.h"

bool FileRead(int handle, void* buffer, uint32_t count)
{
    uint8_t* p = static_cast<uint8_t*>(buffer);
    uint32_t left = count;
    while (left > 0) {
        ssize_t got = read(handle, p, left);
        // A signal that interrupts read before any byte arrived is no failure, so the same request
        // is made again.
        if (got < 0 && errno == EINTR)
            continue;
        // Zero means the file ended before count bytes were read, which counts as failure just
        // like an error. A count of 0 never enters the loop and succeeds.
        if (got <= 0)
            return false;
        p += got;
        left -= static_cast<uint32_t>(got);
    }
    return true;
}

bool FileWrite(int handle, const void* buffer, uint32_t count)
{
    const uint8_t* p = static_cast<const uint8_t*>(buffer);
    uint32_t left = count;
    while (left > 0) {
        // write may take only part of the request: if 300 of 1000 bytes go out, the next turn
        // offers the remaining 700 from p + 300.
        ssize_t put = write(handle, p, left);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        p += put;
        left -= static_cast<uint32_t>(put);
    }
    return true;
}

int FileOpenRead(const char* path)
{
    // INT64_MAX as the limit rules out TooLarge, so just the kind of file is checked.
    return FileOpenInput(path, INT64_MAX).handle;
}

std::string FileInput::reason() const
{
    switch (status) {
    case FileInputStatus::Opened: return "";
    case FileInputStatus::NotRegular: return "is not a regular file";
    case FileInputStatus::IsLink: return "is a symbolic link";
    case FileInputStatus::TooLarge: return "is larger than " + std::to_string(limit) + " bytes";
    case FileInputStatus::CannotOpen:
    case FileInputStatus::ReadFailed: break;
    }
    return std::strerror(errorCode);
}

FileInput FileOpenInput(const char* path, int64_t limit, FileLinks links)
{
    FileInput result;
    result.limit = limit;
    // Without O_NONBLOCK, opening a named pipe would wait for a writer for
    // ever; on a regular file the flag means nothing, and it is cleared.
    int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | (links == FileLinks::Refuse ? O_NOFOLLOW : 0);
    int handle = open(path, flags);
    if (handle < 0) {
        // errno is taken at once, before a later call can change it.
        result.errorCode = errno;
        result.status =
            links == FileLinks::Refuse && errno == ELOOP ? FileInputStatus::IsLink : FileInputStatus::CannotOpen;
        return result;
    }
    struct stat st;
    if (fstat(handle, &st) != 0) {
        // status still has its initial CannotOpen here, and errno is saved ahead of close, which
        // may overwrite it.
        result.errorCode = errno;
        close(handle);
        return result;
    }
    // Set before the checks, so a refused file reports its size too. The limit itself is allowed:
    // with limit 100, a file of 100 bytes opens and one of 101 is TooLarge.
    result.size = st.st_size;
    if (!S_ISREG(st.st_mode))
        result.status = FileInputStatus::NotRegular;
    else if (st.st_size > limit)
        result.status = FileInputStatus::TooLarge;
    else if (fcntl(handle, F_SETFL, 0) != 0)
        result.errorCode = errno;
    else
        result.status = FileInputStatus::Opened;
    if (result.ok())
        result.handle = handle;
    else
        close(handle);
    return result;
}

FileInput FileReadInput(const char* path, int64_t limit, std::vector<uint8_t>* bytes, FileLinks links)
{
    bytes->clear();
    FileInput result = FileOpenInput(path, limit, links);
    if (!result.ok())
        return result;
    // The size fstat gave, and no more: a file that grows meanwhile is read
    // as it was when opened.
    bytes->resize(static_cast<size_t>(result.size));
    size_t done = 0;
    while (done < bytes->size()) {
        ssize_t got = read(result.handle, bytes->data() + done, bytes->size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            result.status = FileInputStatus::ReadFailed;
            // An early end of file sets no errno, so EIO stands in to give reason() a text.
            result.errorCode = got < 0 ? errno : EIO;
            break;
        }
        done += static_cast<size_t>(got);
    }
    close(result.handle);
    result.handle = -1;
    // A partial read is never handed on: the caller gets the whole file or an empty vector.
    if (!result.ok())
        bytes->clear();
    return result;
}

bool FileLoad(const char* name, void* buffer, uint32_t count)
{
    dassert(buffer != nullptr);
    std::string path = platResolveName(name);
    int handle = FileOpenRead(path.c_str());
    if (handle < 0)
        return false;
    bool complete = FileRead(handle, buffer, count);
    close(handle);
    return complete;
}

bool FileSave(const char* name, const void* buffer, uint32_t count)
{
    dassert(buffer != nullptr);
    int handle = open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (handle < 0)
        return false;
    bool complete = FileWrite(handle, buffer, count);
    // close can report a write error that was delayed until then, so its result counts towards
    // success.
    if (close(handle) != 0)
        complete = false;
    return complete;
}

namespace {

// Where the extension of path starts (its last dot after the last folder
// separator and drive), or the end of the path when it has none.
size_t extensionStart(const char* path)
{
    size_t length = strlen(path);
    size_t nameStart = 0;
    if (length >= 2 && path[1] == ':')
        nameStart = 2;
    for (size_t i = nameStart; i < length; i++)
        if (path[i] == '/' || path[i] == '\\')
            nameStart = i + 1;
    // Searching from nameStart keeps dots in folder names out: "a.b/c" has no extension and gives
    // 5, its length, while "a.b/c.kaf" gives 5, the dot's index.
    const char* dot = strrchr(path + nameStart, '.');
    return dot ? static_cast<size_t>(dot - path) : length;
}

bool replaceExtension(char* path, size_t size, size_t at, const char* ext)
{
    const char* dot = (*ext && *ext != '.') ? "." : "";
    // The 1 is for the terminating zero: "map.txt" with "KAF" needs 3 + 1 + 3 + 1 = 8 bytes.
    // Checking before writing leaves path untouched on failure.
    size_t needed = at + strlen(dot) + strlen(ext) + 1;
    if (needed > size)
        return false;
    std::snprintf(path + at, size - at, "%s%s", dot, ext);
    return true;
}

}  // namespace

bool AddExtension(char* path, size_t size, const char* ext)
{
    size_t at = extensionStart(path);
    if (path[at] != '\0')
        return true;  // it has one already
    return replaceExtension(path, size, at, ext);
}

bool ChangeExtension(char* path, size_t size, const char* ext)
{
    // An empty ext removes the extension, since replaceExtension then adds no dot: "a.kaf" becomes
    // "a".
    return replaceExtension(path, size, extensionStart(path), ext);
}

bool FileMakeFolder(const std::string& folder, std::string* error)
{
    std::string prefix;
    for (const std::filesystem::path& part : std::filesystem::path(folder)) {
        prefix = (std::filesystem::path(prefix) / part).string();
        // Folders are made from the top down, as mkdir needs the parent: "/a/b" tries "/", "/a",
        // "/a/b". One that is already there is passed over.
        if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
            *error = prefix + ": " + std::strerror(errno);
            return false;
        }
    }
    // EEXIST also comes back when a plain file has the name, so the full path must still prove to
    // be a folder.
    struct stat st;
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        *error = folder + ": " + std::strerror(errno ? errno : ENOTDIR);
        return false;
    }
    return true;
}

std::string FileUserFolder(const char* variable, const char* homeSubfolder)
{
    const char* base = std::getenv(variable);
    // An unset, empty or relative value falls through to HOME, which has to pass the same test.
    if (base != nullptr && base[0] == '/')
        return std::string(base) + "/kafedit";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return std::string(home) + "/" + homeSubfolder + "/kafedit";
    return "";
}
