// The folder watcher: one folder watched with inotify, its events read
// without blocking at each poll and turned into the names of the files that
// changed, less the files the program wrote itself.
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>

#include "platform/file_identity.h"
#include "platform/platform.h"

namespace {

// What tells one version of a file from another: a file replaced by renaming
// has another inode, one rewritten in place another size or time stamps.
constexpr uint32_t kWatchedEvents =
    IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;

struct WatchState {
    int fd = -1;
    std::string folder;
    dev_t folderDevice = 0;
    ino_t folderInode = 0;
    std::set<std::string> pending;                 // names seen since the last poll
    std::map<std::string, FileIdentity> ownFiles;  // the program's own writes, by name

    void stop()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
        folder.clear();
        pending.clear();
        ownFiles.clear();
    }
};

WatchState watch;

// Every regular file of the folder (after a lost event nothing else is
// known).
void addEveryFile()
{
    for (const PlatDirEntry& entry : platListDir(watch.folder + "/*.*")) {
        size_t slash = entry.name.rfind('/');
        watch.pending.insert(slash == std::string::npos ? entry.name : entry.name.substr(slash + 1));
    }
}

// Reads every event queued so far into watch.pending.
void readEvents()
{
    alignas(inotify_event) char buffer[16384];
    while (watch.fd >= 0) {
        ssize_t got = ::read(watch.fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return;  // EAGAIN: nothing more queued
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += (ssize_t)sizeof(inotify_event) + event->len;
            if (event->mask & IN_Q_OVERFLOW) {
                addEveryFile();
            } else if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) {
                std::fprintf(stderr, "%s: folder gone, no longer watched\n", watch.folder.c_str());
                ::close(watch.fd);
                watch.fd = -1;
                return;
            } else if (event->len > 0 && !(event->mask & IN_ISDIR)) {
                watch.pending.insert(event->name);
            }
        }
    }
}

}  // namespace

bool platWatchFolder(const std::string& folder)
{
    watch.stop();
    std::string resolved = platResolveName(folder.empty() ? "." : folder);
    int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0) {
        std::fprintf(stderr, "%s: cannot watch (%s)\n", resolved.c_str(), std::strerror(errno));
        return false;
    }
    struct stat st;
    if (::inotify_add_watch(fd, resolved.c_str(), kWatchedEvents | IN_ONLYDIR) < 0 ||
        ::stat(resolved.c_str(), &st) != 0) {
        std::fprintf(stderr, "%s: cannot watch (%s)\n", resolved.c_str(), std::strerror(errno));
        ::close(fd);
        return false;
    }
    watch.fd = fd;
    watch.folder = resolved;
    watch.folderDevice = st.st_dev;
    watch.folderInode = st.st_ino;
    return true;
}

void platWatchStop()
{
    watch.stop();
}

bool platWatching()
{
    readEvents();
    return watch.fd >= 0;
}

std::vector<std::string> platWatchPoll()
{
    readEvents();
    std::vector<std::string> names;
    for (const std::string& name : watch.pending) {
        auto own = watch.ownFiles.find(name);
        if (own != watch.ownFiles.end()) {
            if (fileIdentityOf(watch.folder + "/" + name) == own->second)
                continue;  // still the file the program wrote
            watch.ownFiles.erase(own);
        }
        names.push_back(name);
    }
    watch.pending.clear();
    return names;
}

void platWatchIgnoreOwnWrite(const std::string& path)
{
    if (watch.fd < 0)
        return;
    std::string resolved = platResolveName(path);
    size_t slash = resolved.rfind('/');
    std::string folder = slash == std::string::npos ? "." : resolved.substr(0, slash);
    std::string name = slash == std::string::npos ? resolved : resolved.substr(slash + 1);
    struct stat st;
    if (name.empty() || ::stat(folder.empty() ? "/" : folder.c_str(), &st) != 0 || st.st_dev != watch.folderDevice ||
        st.st_ino != watch.folderInode)
        return;  // not a file of the watched folder
    watch.ownFiles[name] = fileIdentityOf(resolved);
}
