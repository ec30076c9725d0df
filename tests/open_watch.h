// Which files of a folder were opened for writing and which only for reading,
// told by the kernel's close events (inotify). Unlike permission bits, this
// holds for the superuser too.
#pragma once

#include <sys/inotify.h>
#include <unistd.h>

#include <set>
#include <string>

class OpenWatch {
public:
    explicit OpenWatch(const std::string& folder)
    {
        fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd_ >= 0)
            watching_ = inotify_add_watch(fd_, folder.c_str(), IN_CLOSE_WRITE | IN_CLOSE_NOWRITE) >= 0;
    }
    ~OpenWatch()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    // false where the kernel gives no close events (the test then rests on
    // permission bits, which tell nothing when it runs as the superuser).
    bool watching() const { return watching_; }
    static constexpr const char* kCannotTell =
        "no inotify, and the superuser opens read-only files for writing: how files are opened cannot be told";

    // Takes in the files closed since the watch began (or since the last call).
    void collect()
    {
        alignas(inotify_event) char buffer[8192];
        for (;;) {
            ssize_t got = read(fd_, buffer, sizeof buffer);
            if (got <= 0)
                return;
            for (ssize_t at = 0; at < got;) {
                const inotify_event* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0)
                    (event->mask & IN_CLOSE_WRITE ? written : readOnly).insert(event->name);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

    std::set<std::string> written;   // closed after being opened for writing
    std::set<std::string> readOnly;  // closed after being opened for reading only

private:
    int fd_ = -1;
    bool watching_ = false;
};
