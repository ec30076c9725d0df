// Autosave and recovery: while the animation has unsaved changes, the editor
// writes it to a recovery file 30 seconds of its 120 Hz clock after the
// first change that no recovery file holds yet (so at most every 30 seconds
// while changes go on), and offers the file when the animation is opened
// again after the editor did not end normally.
//
// Recovery files live in $XDG_STATE_HOME/kafedit/ (~/.local/state/kafedit/
// when that is not set), a folder made with mode 0700. Each animation has
// its own pair, named from the absolute path of its file (of the data folder
// for an animation without a name), say WALK-0123456789abcdef:
//   .KAF   the animation exactly as a save writes it, so any KAF reader,
//          the editor's own loader included, takes it;
//   .json  what it belongs to: {"file": the absolute path, "name": the name
//          as typed, "saved": the UTC time of the autosave}.
// Both are written like every save (temporary file, fsync, rename), the
// record first, and the image is what the editor offers.
//
// The files go when the animation is saved, when its changes are given up
// (No to "Save Changes?") and when the editor is left with nothing unsaved;
// any other end leaves them. A recovery file that is offered and not taken
// (damaged, or the question left with Esc) is never written over. A pair
// that another running editor holds (its lock, recovery_lock.h) is neither
// offered, written nor removed here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "editor/recovery_lock.h"

struct Editor;

// 30 seconds of the 120 Hz clock.
constexpr int32_t kAutosaveDelay = 30 * 120;

// The folder of the recovery files; "" when neither XDG_STATE_HOME nor HOME
// names one.
std::string recoveryFolder();

struct RecoveryFiles {
    std::string animation;  // the absolute path of the animation's file, or of the data folder
    std::string image;      // the recovery file: a KAF image
    std::string record;     // its record
    std::string lock;       // the lock a running editor holds on the pair (recovery_lock.h)
};
// The recovery files of the animation named typed ("": the animation
// without a name, in the current folder). false without a folder.
bool recoveryFilesFor(const char* typed, RecoveryFiles* files);

// A recovery file's record (size bytes of JSON text) that belongs to the
// animation at the absolute path animation; why not, in *problem.
bool recoveryRecordMatches(const uint8_t* text, size_t size, const std::string& animation, std::string* problem);

// Autosave's state in the editor.
struct RecoveryState {
    bool pending = false;  // changes that no recovery file holds yet
    int32_t dueAt = 0;     // gFrameClock when they are written
    bool failing = false;  // the last autosave failed, and said so
    // The recovery files this run wrote (or took over), and the revision of
    // the record they hold.
    RecoveryFiles written;
    uint64_t writtenRevision = 0;
    // A recovery file offered and not taken: it stays as it was found.
    std::string kept;
    // The lock of the pair this run wrote or took over.
    RecoveryLock lock;
};

// ---- in the editor, on its document ------------------------------------------------------

// One pass of any loop at gFrameClock (start-up sets it as the pass work of
// clockNextPass): writes the recovery file when
// it is due. A failure says "Autosave failed: ..." once and is tried again
// 30 seconds later.
void recoveryPass(Editor&);
// After the document's file was loaded (or could not be): when a recovery file
// of the animation is newer than its file, or the file is missing, asks
// "Recover unsaved changes of NAME from HH:MM?" over the view of the
// animation. Yes takes it (marked modified), No removes it;
// a damaged one is refused with a message, and one that another running
// editor holds is neither offered nor removed ("The recovery file of NAME is
// in use by another editor."). true when the changes were taken.
bool recoveryOffer(Editor&);
// The question that offers a recovery file: the animation's file name ("":
// the unnamed animation) and the autosave's time, savedUtc as the record
// holds it ("2024-05-06T19:14:00Z"), in local time, with the day when it is
// not today. "Recover unsaved changes of FIRE.KAF from 21:14?"
std::string recoveryQuestion(const std::string& fileName, const std::string& savedUtc);
// The animation's changes are saved or given up: its recovery files (and the
// ones this run wrote under an earlier name) go, unless another running
// editor holds them.
void recoveryRemove(Editor&);
// The editor ends with unsaved changes (a signal, a fatal error, exit()):
// writes them to the recovery file now. The file's name, or "" when it could
// not be written.
std::string recoveryWriteNow(Editor&);
// At start-up: the temporaries that killed autosaves left in the state
// folder go, those of pairs that no running editor holds.
void recoveryCleanFolder();
