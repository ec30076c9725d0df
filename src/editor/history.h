// The undo history of an animation record: the user's actions as steps that
// can be taken back and done again.
//
// The history watches the document (it is its RecordWatcher). A step is what
// the record's changes between beginStep and endStep did, kept only when the
// animation was marked modified on the way (so an action that the user
// cancelled makes none). A step holds just the bytes that changed, in runs:
// for each run the bytes of the state the record is not in. Undo and redo
// swap those bytes with the record's, so the same bytes serve both ways and
// a step restores exactly the bytes it changed, whatever else has happened
// to the record since.
//
// Pure code over the record: no files, no screen, no clock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "anim/kaf.h"
#include "editor/document.h"

// What a step was and where it was done: the position when it began and
// when it ended (undo goes back to the first, redo on to the second).
struct StepInfo {
    const char* what = "";  // "layer moved"
    EditPosition before;
    EditPosition after;
};

class History final : public RecordWatcher {
public:
    // The number of steps kept, and the memory they may take (bytesHeld);
    // beyond either the oldest are dropped. The newest step is kept even
    // when it alone is larger than the memory bound.
    static constexpr size_t kDefaultLimit = 1000;
    static constexpr size_t kDefaultByteLimit = size_t(64) << 20;

    explicit History(size_t limit = kDefaultLimit, size_t byteLimit = kDefaultByteLimit);
    // A new memory bound, which drops the oldest steps at once to meet it.
    void setByteLimit(size_t byteLimit);
    size_t byteLimit() const { return byteLimit_; }

    // Forgets every step (and an open one). The record as it stands is the
    // saved state when savedHere is true; otherwise no state of the history
    // is the saved one (the record holds changes that no file has).
    void clear(bool savedHere = true);

    // ---- recording ---------------------------------------------------------------
    // Opens a step; at is the position where the action starts. A step that
    // is open already is closed first, as endStep(at, its name) would.
    void beginStep(EditPosition at);
    bool stepOpen() const { return open_; }
    // Closes the open step with its name (a string that outlives the
    // history) and the position where the action ended. It is kept when the
    // record changed and the animation was marked modified since beginStep;
    // keeping it drops the steps that could have been redone and, beyond the
    // limits, the oldest. Whether a step was kept.
    bool endStep(EditPosition at, const char* what);

    // ---- moving through the history ----------------------------------------------
    bool canUndo() const { return !open_ && done_ > 0; }
    bool canRedo() const { return !open_ && done_ < steps_.size(); }
    // Takes the last step back (through the document, which tells its
    // watchers); what it was, or nothing when there is no step to undo.
    std::optional<StepInfo> undo(Document& document);
    // Does the next undone step again.
    std::optional<StepInfo> redo(Document& document);

    // ---- the saved state ---------------------------------------------------------
    // The record as it stands is what the file now holds.
    void markSaved();
    // Whether undo and redo have brought the record back to the saved state.
    bool atSavedState() const;

    // ---- size ----------------------------------------------------------------------
    size_t undoCount() const { return done_; }
    size_t redoCount() const { return steps_.size() - done_; }
    // The memory the steps take, their bookkeeping included.
    size_t bytesHeld() const;

    // Times the animation was marked modified while no step was open: a
    // change of the user's that undo cannot take back. The edit loop's table
    // test reads it; every command that changes the animation names its
    // change, so that it runs inside a step.
    uint64_t changesOutsideSteps() const { return outside_; }

    // ---- RecordWatcher -------------------------------------------------------------
    void beforeChange(const KAF& record, const RecordPart& part) override;
    void afterChange(const KAF& record, const RecordPart& part) override;
    void markedModified() override;

private:
    struct Step {
        StepInfo info;
        RecordPart part;            // the part of the record its runs lie in
        std::vector<uint8_t> runs;  // each run: offset (4 bytes), length (4 bytes), the bytes
    };

    // The bytes of the record the open step has seen before its changes:
    // the header and each frame copied once, at its first change.
    void capture(const KAF& record, const RecordPart& part);
    // The runs in which the captured bytes differ from the record now.
    std::vector<uint8_t> differences(const KAF& record, RecordPart* part) const;
    void push(Step step);
    // Drops the oldest steps while either limit is exceeded, keeping the newest.
    void dropOldest();
    static size_t footprint(const Step& step) { return sizeof(Step) + step.runs.capacity(); }
    void exchange(Document& document, Step& step);

    size_t limit_;
    size_t byteLimit_;
    std::deque<Step> steps_;
    size_t stepBytes_ = 0;  // footprint of every step in steps_
    size_t done_ = 0;       // steps_[0, done_) can be undone, the rest redone
    uint64_t dropped_ = 0;  // steps dropped at the front since clear()
    // The saved state as dropped_ + done_ at the time; none when no state
    // of the history is the saved one.
    std::optional<uint64_t> savedAt_;

    bool open_ = false;
    bool marked_ = false;
    EditPosition openedAt_;
    bool applying_ = false;        // undo or redo is changing the record
    std::vector<uint8_t> before_;  // the open step's copy of the record (sizeof(KAF))
    bool headerCaptured_ = false;
    std::vector<bool> frameCaptured_;  // kMaxFrames entries
    const KAF* record_ = nullptr;      // the record the open step watches
    uint64_t outside_ = 0;             // see changesOutsideSteps
};
