#include "services/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

constexpr char kTempMark[] = ".kaftmp-";
constexpr size_t kTempMarkLength = sizeof kTempMark - 1;
constexpr size_t kRandomLength = 6;  // mkostemp's XXXXXX
// The part of a file's name that its temporaries carry, so that "." + name +
// the mark + the random part stay within one name.
constexpr size_t kMaxTempBase = NAME_MAX - 1 - kTempMarkLength - kRandomLength;
constexpr int kMaxLinkHops = 40;
// How long a save waits for another one in the same folder before it goes
// on without the lock (and then leaves stale temporaries for the next save).
constexpr int kLockTries = 50;
constexpr long kLockWaitNanos = 10L * 1000 * 1000;

AtomicFaultHook gFaultHook = nullptr;

bool injectedFault(AtomicStep step)
{
    if (gFaultHook == nullptr || !gFaultHook(step))
        return false;
    errno = step == AtomicStep::Write ? ENOSPC : EIO;
    return true;
}

struct Path {
    char text[PATH_MAX];
};

bool formatPath(Path* path, const char* format, ...) __attribute__((format(printf, 2, 3)));
bool formatPath(Path* path, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(path->text, sizeof path->text, format, args);
    va_end(args);
    if (n < 0 || static_cast<size_t>(n) >= sizeof path->text) {
        errno = ENAMETOOLONG;
        return false;
    }
    return true;
}

// Where a file really is, with what was found there.
struct Target {
    Path path;
    size_t nameAt = 0;  // where the file's own name starts in path
    bool exists = false;
    bool isLink = false;  // a link found where links are not followed
    struct stat st = {};

    const char* name() const { return path.text + nameAt; }
    int tempBaseLength() const { return static_cast<int>(std::min(std::strlen(name()), kMaxTempBase)); }
};

size_t nameStart(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash ? static_cast<size_t>(slash - path + 1) : 0;
}

// Follows symbolic links from name to the file they lead to (which need not
// exist yet). Without follow, a link is the target itself (isLink), to be
// replaced or refused.
bool findTarget(const char* name, Target* target, bool follow = true)
{
    if (!formatPath(&target->path, "%s", name))
        return false;
    for (int hop = 0; hop <= kMaxLinkHops; hop++) {
        target->nameAt = nameStart(target->path.text);
        if (lstat(target->path.text, &target->st) != 0) {
            target->exists = false;
            return errno == ENOENT;
        }
        if (!follow && S_ISLNK(target->st.st_mode)) {
            // Replaced as if nothing were there: the new file gets the
            // permissions of a new file, not those of the link.
            target->isLink = true;
            target->exists = false;
            return true;
        }
        if (!S_ISLNK(target->st.st_mode)) {
            target->exists = true;
            return true;
        }
        char link[PATH_MAX];
        ssize_t n = readlink(target->path.text, link, sizeof link - 1);
        if (n < 0)
            return false;
        link[n] = '\0';
        Path next;
        if (link[0] == '/') {
            if (!formatPath(&next, "%s", link))
                return false;
        } else if (!formatPath(&next, "%.*s%s", static_cast<int>(target->nameAt), target->path.text, link)) {
            return false;
        }
        target->path = next;
    }
    errno = ELOOP;
    return false;
}

// Write permission by the mode bits as well as by access(): a program run as
// root may write anything, and would otherwise replace a file its owner made
// read-only.
bool isReadOnly(const Target& target)
{
    return (target.st.st_mode & 0222) == 0 || faccessat(AT_FDCWD, target.path.text, W_OK, AT_EACCESS) != 0;
}

mode_t modeFor(const Target& target)
{
    if (target.exists)
        return target.st.st_mode & 07777;
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// The folder of a target, open for flushing and listing, and locked when
// another save there let go of it in time. A folder that cannot be opened
// (one that may be written but not read) is neither flushed nor cleaned.
struct Folder {
    int fd = -1;
    bool locked = false;

    Folder() = default;
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    ~Folder()
    {
        if (fd >= 0)
            close(fd);
    }

    bool open(const Target& target)
    {
        Path folder;
        if (target.nameAt == 0 ? !formatPath(&folder, ".")
                               : !formatPath(&folder, "%.*s", static_cast<int>(target.nameAt), target.path.text))
            return false;
        fd = ::open(folder.text, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        return fd >= 0;
    }

    void lock()
    {
        if (fd < 0)
            return;
        for (int i = 0; i < kLockTries; i++) {
            if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
                locked = true;
                return;
            }
            if (errno != EWOULDBLOCK)
                return;
            struct timespec wait = {0, kLockWaitNanos};
            nanosleep(&wait, nullptr);
        }
    }

    bool sameAs(const Folder& other) const
    {
        struct stat a, b;
        return fstat(fd, &a) == 0 && fstat(other.fd, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    }

    void sync() const
    {
        // The renames are done and cannot be taken back; a folder that cannot
        // be flushed leaves them to the system's own writing.
        if (fd >= 0 && !injectedFault(AtomicStep::Fsync))
            fsync(fd);
    }

    // Removes the temporaries of target that a save cut short left behind.
    void removeStale(const Target& target) const
    {
        if (!locked)
            return;
        int listing = dup(fd);
        if (listing < 0)
            return;
        DIR* dir = fdopendir(listing);
        if (dir == nullptr) {
            close(listing);
            return;
        }
        rewinddir(dir);
        size_t baseLength = static_cast<size_t>(target.tempBaseLength());
        while (dirent* entry = readdir(dir)) {
            const char* name = entry->d_name;
            if (name[0] == '.' && std::strlen(name) == 1 + baseLength + kTempMarkLength + kRandomLength &&
                std::strncmp(name + 1, target.name(), baseLength) == 0 &&
                std::strncmp(name + 1 + baseLength, kTempMark, kTempMarkLength) == 0)
                unlinkat(dirfd(dir), name, 0);
        }
        closedir(dir);
    }
};

// A new temporary file for target in its folder: an open descriptor, or -1.
int makeTemp(const Target& target, Path* temp)
{
    if (injectedFault(AtomicStep::Create))
        return -1;
    if (!formatPath(temp, "%.*s.%.*s%sXXXXXX", static_cast<int>(target.nameAt), target.path.text,
                    target.tempBaseLength(), target.name(), kTempMark))
        return -1;
    return mkostemp(temp->text, O_CLOEXEC);
}

bool writeAll(int fd, const void* data, size_t size)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        if (injectedFault(AtomicStep::Write))
            return false;
        ssize_t put = write(fd, p, size);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            if (put == 0)
                errno = EIO;
            return false;
        }
        p += put;
        size -= static_cast<size_t>(put);
    }
    return true;
}

bool syncFile(int fd)
{
    return !injectedFault(AtomicStep::Fsync) && fsync(fd) == 0;
}

// Gives the temporary file the permissions (and owner) of the file it will
// replace, or those of a newly created file.
bool takeModeOf(int fd, const Target& like)
{
    if (like.exists && (like.st.st_uid != geteuid() || like.st.st_gid != getegid()))
        (void)!fchown(fd, like.st.st_uid, like.st.st_gid);  // only where allowed
    return fchmod(fd, modeFor(like)) == 0;
}

// Closes fd; on failure the temporary goes, errno kept.
bool finishTemp(int fd, bool complete, const Path& temp)
{
    if (close(fd) != 0)
        complete = false;
    if (!complete) {
        int cause = errno;
        unlink(temp.text);
        errno = cause;
    }
    return complete;
}

AtomicWriteResult writeTemp(const Target& target, const void* data, size_t size, Path* temp)
{
    int fd = makeTemp(target, temp);
    if (fd < 0)
        return AtomicWriteResult::CreateFailed;
    bool complete = takeModeOf(fd, target) && writeAll(fd, data, size) && syncFile(fd);
    return finishTemp(fd, complete, *temp) ? AtomicWriteResult::Saved : AtomicWriteResult::WriteFailed;
}

AtomicWriteResult copyToTemp(const Target& from, const Target& beside, Path* temp)
{
    int in = open(from.path.text, O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return AtomicWriteResult::WriteFailed;
    int out = makeTemp(beside, temp);
    if (out < 0) {
        close(in);
        return AtomicWriteResult::CreateFailed;
    }
    bool complete = takeModeOf(out, from);
    char chunk[16384];
    while (complete) {
        ssize_t got = read(in, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            complete = got == 0;
            break;
        }
        complete = writeAll(out, chunk, static_cast<size_t>(got));
    }
    complete = complete && syncFile(out);
    int cause = errno;
    close(in);
    errno = cause;
    return finishTemp(out, complete, *temp) ? AtomicWriteResult::Saved : AtomicWriteResult::WriteFailed;
}

// Gives the file at target a second name: a temporary beside the backup that
// will become the backup.
AtomicWriteResult holdOldFile(const Target& target, const Target& backup, Path* held)
{
    int fd = makeTemp(backup, held);  // reserves a name of the temporaries' form
    if (fd < 0)
        return AtomicWriteResult::CreateFailed;
    close(fd);
    unlink(held->text);
    if (!injectedFault(AtomicStep::Link) && link(target.path.text, held->text) == 0)
        return AtomicWriteResult::Saved;
    // Another device, a file system without links, a file that may not be
    // linked: a copy serves as well.
    return copyToTemp(target, backup, held);
}

bool renameStep(const Path& from, const Path& to)
{
    return !injectedFault(AtomicStep::Rename) && rename(from.text, to.text) == 0;
}

AtomicWriteResult failWith(AtomicWriteResult result, const Path* drop1, const Path* drop2 = nullptr)
{
    int cause = errno;
    for (const Path* drop : {drop1, drop2})
        if (drop)
            unlink(drop->text);
    errno = cause;
    return result;
}

}  // namespace

AtomicWriteResult atomicWriteFile(const char* name, const void* data, size_t size, const char* backupName,
                                  AtomicLinks links)
{
    Target target;
    if (!findTarget(name, &target, links == AtomicLinks::Follow))
        return AtomicWriteResult::CreateFailed;
    if (target.isLink && links == AtomicLinks::Refuse) {
        errno = ELOOP;
        return AtomicWriteResult::NotAFile;
    }
    if (target.exists && !S_ISREG(target.st.st_mode)) {
        errno = EISDIR;
        return AtomicWriteResult::NotAFile;
    }
    if (target.exists && isReadOnly(target)) {
        errno = EACCES;
        return AtomicWriteResult::ReadOnly;
    }
    Target backup;
    bool keepBackup = backupName != nullptr && target.exists;
    if (keepBackup) {
        if (!findTarget(backupName, &backup, false))
            return AtomicWriteResult::CreateFailed;
        if (backup.exists && !S_ISREG(backup.st.st_mode)) {
            errno = EISDIR;
            return AtomicWriteResult::NotAFile;
        }
    }

    Folder folder, backupFolder;
    folder.open(target);
    folder.lock();
    Path temp;
    AtomicWriteResult result = writeTemp(target, data, size, &temp);
    if (result != AtomicWriteResult::Saved)
        return result;

    Path held;
    if (keepBackup) {
        result = holdOldFile(target, backup, &held);
        if (result != AtomicWriteResult::Saved)
            return failWith(result, &temp);
    }
    if (!renameStep(temp, target.path))
        return failWith(AtomicWriteResult::ReplaceFailed, &temp, keepBackup ? &held : nullptr);
    if (keepBackup && !renameStep(held, backup.path)) {
        // The backup cannot take its name: the old file goes back, so that a
        // failed save leaves both as they were.
        // (Where even that fails, the old file stays under its temporary
        // name until the next save.)
        int cause = errno;
        rename(held.text, target.path.text);
        errno = cause;
        return AtomicWriteResult::ReplaceFailed;
    }

    folder.sync();
    folder.removeStale(target);
    if (keepBackup) {
        const Folder* beside = &folder;
        if (backupFolder.open(backup) && !backupFolder.sameAs(folder)) {
            backupFolder.lock();
            backupFolder.sync();
            beside = &backupFolder;
        }
        beside->removeStale(backup);
    }
    return AtomicWriteResult::Saved;
}

void atomicSetFaultHook(AtomicFaultHook hook)
{
    gFaultHook = hook;
}
