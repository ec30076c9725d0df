// Locks of the recovery pairs, and the start-up clean-up of the
// temporaries that killed saves left in the state folder.
#include "editor/recovery_lock.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace {

constexpr char kTempMark[] = ".kaftmp-";
constexpr size_t kRandomLength = 6;  // mkostemp's XXXXXX
constexpr int kTakeTries = 4;

// An open lock file locked by this process: its descriptor, or -1 with
// *inUse telling whether another holds it. create makes a missing file.
int lockFile(const std::string& path, bool create, bool* inUse)
{
    *inUse = false;
    // A holder that removes the file between our open and our flock leaves
    // us locking a file that no longer has the name: then again.
    for (int i = 0; i < kTakeTries; i++) {
        const int flags = O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | (create ? O_CREAT : 0);
        const int fd = open(path.c_str(), flags, 0600);
        if (fd < 0)
            return -1;
        struct stat opened, named;
        if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            close(fd);
            errno = EINVAL;
            return -1;
        }
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int cause = errno;
            close(fd);
            *inUse = cause == EWOULDBLOCK;
            errno = cause;
            return -1;
        }
        if (lstat(path.c_str(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
            return fd;
        close(fd);
    }
    errno = EAGAIN;
    return -1;
}

// The lock of the pair a temporary belongs to: ".BASE.EXT.kaftmp-XXXXXX"
// beside BASE.lock. "" when name is not a temporary.
std::string lockOfTemporary(const std::string& name)
{
    const size_t mark = name.rfind(kTempMark);
    if (name.size() < 2 || name[0] != '.' || mark == std::string::npos ||
        name.size() != mark + std::strlen(kTempMark) + kRandomLength)
        return "";
    const std::string file = name.substr(1, mark - 1);
    const size_t dot = file.rfind('.');
    return (dot == std::string::npos || dot == 0 ? file : file.substr(0, dot)) + ".lock";
}

}  // namespace

RecoveryLock::Take RecoveryLock::take(const std::string& path)
{
    if (holds(path))
        return Take::Taken;
    release();
    bool inUse = false;
    fd_ = lockFile(path, true, &inUse);
    if (fd_ < 0)
        return inUse ? Take::InUse : Take::Failed;
    path_ = path;
    return Take::Taken;
}

void RecoveryLock::release()
{
    if (fd_ >= 0)
        close(fd_);
    fd_ = -1;
    path_.clear();
}

void RecoveryLock::removeAndRelease()
{
    if (fd_ >= 0)
        unlink(path_.c_str());
    release();
}

bool recoveryLockInUse(const std::string& path)
{
    bool inUse = false;
    const int fd = lockFile(path, false, &inUse);
    if (fd >= 0)
        close(fd);
    return inUse;
}

int recoveryRemoveStaleTemporaries(const std::string& folder, long olderThanSeconds)
{
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        return 0;
    int removed = 0;
    const std::time_t now = std::time(nullptr);
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        const std::string lock = lockOfTemporary(name);
        if (lock.empty())
            continue;
        struct stat st;
        if (fstatat(dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue;
        bool inUse = false;
        const int fd = lockFile(folder + "/" + lock, false, &inUse);
        const bool lockless = fd < 0 && !inUse && errno == ENOENT;
        // The pair's lock taken: no editor writes it now. No lock at all: an
        // old temporary, not the one a save is writing at this moment.
        if (fd >= 0 || (lockless && now - st.st_mtim.tv_sec > olderThanSeconds))
            removed += unlinkat(dirfd(dir), name.c_str(), 0) == 0;
        if (fd >= 0)
            close(fd);
    }
    closedir(dir);
    return removed;
}
