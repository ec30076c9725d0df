// The lock that says a recovery pair belongs to a running editor: a file
// NAME.lock beside NAME.KAF and NAME.json in the state folder (mode 0600,
// never opened through a link), locked with flock while an editor holds the
// pair. An editor takes it when it first writes or takes over the pair and
// holds it until it removes the pair or ends (the system lets go of the
// lock of an editor that is killed). Another editor finds it locked and
// neither offers nor removes nor writes that pair.
//
// The state folder's temporaries (".NAME.KAF.kaftmp-XXXXXX" of the atomic
// writer) belong to the pair whose lock sits beside them; those a kill left
// are removed at start-up when no running editor holds their pair.
#pragma once

#include <string>

class RecoveryLock {
public:
    enum class Take {
        Taken,  // held by this editor now (or already)
        InUse,  // another running editor holds it
        Failed  // cannot be made or locked: errno says why
    };

    RecoveryLock() = default;
    RecoveryLock(const RecoveryLock&) = delete;
    RecoveryLock& operator=(const RecoveryLock&) = delete;
    ~RecoveryLock() { release(); }

    // Takes the lock at path (making the file when there is none). A lock
    // held for another path is let go first.
    Take take(const std::string& path);
    bool holds(const std::string& path) const { return fd_ >= 0 && path_ == path; }
    // Lets go; the lock file stays.
    void release();
    // Removes the lock file while it is held, then lets go: the pair is gone.
    void removeAndRelease();

private:
    int fd_ = -1;
    std::string path_;
};

// Whether another running editor holds the lock at path (false when there
// is no lock file).
bool recoveryLockInUse(const std::string& path);

// Removes the temporaries in folder that killed saves left: each one whose
// pair's lock can be taken, or that is older than olderThanSeconds while
// its pair has no lock. The number removed.
int recoveryRemoveStaleTemporaries(const std::string& folder, long olderThanSeconds);
