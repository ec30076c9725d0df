// The undo history: recording a step as the runs of bytes it changed, and
// swapping those runs back and forth.
#include "editor/history.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "services/debug.h"

namespace {

// Two changed places closer than this become one run: a run's offset and
// length take 8 bytes, so keeping a short unchanged gap costs less.
constexpr uint32_t kMergeGap = 8;
constexpr uint32_t kRunHead = 8;  // offset and length, 4 bytes each

// The byte offset of a frame in the record: the frames follow the header without a gap, so frame 0
// starts at kKafHeaderSize.
uint32_t frameOffset(int32_t frame)
{
    return uint32_t(kKafHeaderSize) + uint32_t(frame) * uint32_t(sizeof(FRAMEINFO));
}

// Appends one run. The bytes must not lie in runs itself, because the resize may move its storage.
void putRun(std::vector<uint8_t>& runs, uint32_t offset, const uint8_t* bytes, uint32_t length)
{
    const size_t at = runs.size();
    runs.resize(at + kRunHead + length);
    // Runs have any length, so a head can start at an unaligned offset; memcpy writes it without
    // needing alignment.
    std::memcpy(&runs[at], &offset, 4);
    std::memcpy(&runs[at + 4], &length, 4);
    std::memcpy(&runs[at + kRunHead], bytes, length);
}

// Calls visit(offset, bytes, length) for each run.
template <class Visit>
void forEachRun(std::vector<uint8_t>& runs, Visit&& visit)
{
    for (size_t at = 0; at < runs.size();) {
        uint32_t offset, length;
        std::memcpy(&offset, &runs[at], 4);
        std::memcpy(&length, &runs[at + 4], 4);
        visit(offset, &runs[at + kRunHead], length);
        at += kRunHead + length;
    }
}

}  // namespace

History::History(size_t limit, size_t byteLimit) : limit_(std::max<size_t>(limit, 1)), byteLimit_(byteLimit) {}

void History::setByteLimit(size_t byteLimit)
{
    byteLimit_ = byteLimit;
    dropOldest();
}

// The step count starts again at 0, so a saved state is position 0. The limits, the capture
// buffer's memory and the count of changes outside steps are kept.
void History::clear(bool savedHere)
{
    steps_.clear();
    stepBytes_ = 0;
    done_ = 0;
    dropped_ = 0;
    savedAt_ = savedHere ? std::optional<uint64_t>(0) : std::nullopt;
    open_ = false;
    marked_ = false;
    headerCaptured_ = false;
    std::fill(frameCaptured_.begin(), frameCaptured_.end(), false);
}

// ---- recording -----------------------------------------------------------------------

void History::beginStep(EditPosition at)
{
    dassert(!open_);
    // The buffers are allocated at the first step and reused by later ones.
    if (before_.empty()) {
        before_.resize(sizeof(KAF));
        frameCaptured_.assign(kMaxFrames, false);
    }
    open_ = true;
    marked_ = false;
    openedAt_ = at;
    // Stays null until a change is announced, which tells endStep that there is nothing to
    // compare.
    record_ = nullptr;
}

void History::beforeChange(const KAF& record, const RecordPart& part)
{
    // Undo and redo write through the document too; the applying_ test keeps their writes from
    // being recorded as new changes.
    if (!open_ || applying_)
        return;
    // endStep reads the record through this pointer, so the record must live until the step
    // closes.
    record_ = &record;
    capture(record, part);
}

void History::afterChange(const KAF&, const RecordPart&) {}

void History::markedModified()
{
    if (applying_)
        return;
    if (open_)
        marked_ = true;
    else
        outside_++;
}

void History::capture(const KAF& record, const RecordPart& part)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
    if (part.header && !headerCaptured_) {
        std::memcpy(before_.data(), bytes, kKafHeaderSize);
        headerCaptured_ = true;
    }
    const int32_t end = std::min(part.firstFrame + part.frameCount, kMaxFrames);
    for (int32_t f = std::max(part.firstFrame, 0); f < end; f++) {
        // Only the first change in a step is copied. A second copy would hold a half-edited frame,
        // and undo would stop there.
        if (frameCaptured_[f])
            continue;
        std::memcpy(&before_[frameOffset(f)], bytes + frameOffset(f), sizeof(FRAMEINFO));
        frameCaptured_[f] = true;
    }
}

std::vector<uint8_t> History::differences(const KAF& record, RecordPart* part) const
{
    const auto* now = reinterpret_cast<const uint8_t*>(&record);
    std::vector<uint8_t> runs;
    // One stretch of captured bytes at a time: a run never reaches bytes
    // that were not captured.
    auto scan = [&](uint32_t begin, uint32_t end) {
        uint32_t runStart = 0, runEnd = 0;
        bool inRun = false;
        for (uint32_t i = begin; i < end; i++) {
            if (before_[i] == now[i])
                continue;
            // The gap is the count of unchanged bytes since the run's end. Changes at 100 and 108
            // leave 7 between them and make one run of 9 bytes; changes at 100 and 109 leave 8 and
            // make two runs.
            if (inRun && i - runEnd >= kMergeGap) {
                putRun(runs, runStart, &before_[runStart], runEnd - runStart);
                inRun = false;
            }
            if (!inRun) {
                runStart = i;
                inRun = true;
            }
            runEnd = i + 1;
        }
        if (inRun)
            putRun(runs, runStart, &before_[runStart], runEnd - runStart);
    };
    // The captured stretches in the order of the record: the header, then
    // the frames, adjacent ones together.
    uint32_t stretchStart = 0, stretchEnd = 0;
    if (headerCaptured_)
        stretchEnd = kKafHeaderSize;
    for (int32_t f = 0; f < kMaxFrames; f++) {
        if (!frameCaptured_[f])
            continue;
        // Captured frames 3, 4 and 7 make two stretches, 3 with 4 and then 7. Scanning across the
        // hole would compare against bytes left from an earlier step. Without a captured header
        // the first scan is of the empty stretch 0 to 0.
        if (frameOffset(f) != stretchEnd) {
            scan(stretchStart, stretchEnd);
            stretchStart = frameOffset(f);
        }
        stretchEnd = frameOffset(f) + sizeof(FRAMEINFO);
    }
    scan(stretchStart, stretchEnd);

    // The part of the record the runs lie in.
    uint32_t lowest = UINT32_MAX, highest = 0;
    forEachRun(runs, [&](uint32_t offset, uint8_t*, uint32_t length) {
        lowest = std::min(lowest, offset);
        highest = std::max(highest, offset + length);
    });
    if (!runs.empty()) {
        part->header = lowest < uint32_t(kKafHeaderSize);
        // A run may cross from the header into frame 0; its header bytes are left out of the frame
        // count here.
        const uint32_t firstByte = std::max(lowest, uint32_t(kKafHeaderSize));
        if (highest > uint32_t(kKafHeaderSize)) {
            part->firstFrame = int32_t((firstByte - kKafHeaderSize) / sizeof(FRAMEINFO));
            // highest is one past the last byte, hence the -1: a run that ends exactly at a
            // frame's end does not count the next frame.
            part->frameCount = int32_t((highest - 1 - kKafHeaderSize) / sizeof(FRAMEINFO)) - part->firstFrame + 1;
        }
    }
    return runs;
}

bool History::endStep(EditPosition at, const char* what)
{
    if (!open_)
        return false;
    open_ = false;
    std::vector<uint8_t> runs;
    RecordPart part;
    if (marked_ && record_ != nullptr)
        runs = differences(*record_, &part);
    // Cleared whether or not the step is kept, so that the next one captures afresh.
    headerCaptured_ = false;
    std::fill(frameCaptured_.begin(), frameCaptured_.end(), false);
    // Changes that put the old values back leave no runs, and so no step, even when the animation
    // was marked modified.
    if (runs.empty())
        return false;
    // footprint counts capacity, so spare room would be charged against the byte limit.
    runs.shrink_to_fit();
    push(Step{StepInfo{what, openedAt_, at}, part, std::move(runs)});
    return true;
}

void History::push(Step step)
{
    // The redo steps' footprints come off the total before the steps are erased.
    for (size_t i = done_; i < steps_.size(); i++)
        stepBytes_ -= footprint(steps_[i]);
    steps_.erase(steps_.begin() + static_cast<std::ptrdiff_t>(done_), steps_.end());
    // A saved state among the dropped redo steps can no longer be reached.
    if (savedAt_ && *savedAt_ > dropped_ + done_)
        savedAt_.reset();
    stepBytes_ += footprint(step);
    steps_.push_back(std::move(step));
    done_++;
    dropOldest();
}

void History::dropOldest()
{
    // limit_ is at least 1 and the byte test needs two steps, so one step always remains.
    while (steps_.size() > limit_ || (steps_.size() > 1 && bytesHeld() > byteLimit_)) {
        if (done_ == 0) {
            // Every step is undone (a bound lowered after undoing): the
            // step farthest to redo goes, so that redo stays a chain.
            stepBytes_ -= footprint(steps_.back());
            steps_.pop_back();
            if (savedAt_ && *savedAt_ > dropped_ + steps_.size())
                savedAt_.reset();
            continue;
        }
        stepBytes_ -= footprint(steps_.front());
        steps_.pop_front();
        // dropped_ rises as done_ falls. Their sum, which savedAt_ is compared with, still names
        // the same state.
        dropped_++;
        done_--;
    }
}

// ---- moving through the history ----------------------------------------------------

void History::exchange(Document& document, Step& step)
{
    applying_ = true;
    // The step's part tells the document which region is about to be rewritten; the offsets in the
    // runs count from the start of the record.
    document.restoreBytes(step.part, [&](uint8_t* bytes) {
        forEachRun(step.runs, [&](uint32_t offset, uint8_t* kept, uint32_t length) {
            // After the swap the step holds the bytes just replaced, so the same call serves the
            // opposite direction next time.
            std::swap_ranges(kept, kept + length, bytes + offset);
        });
    });
    applying_ = false;
}

std::optional<StepInfo> History::undo(Document& document)
{
    if (!canUndo())
        return std::nullopt;
    // The step stays in the deque after undo; moving done_ below it turns it into the next redo
    // step.
    Step& step = steps_[done_ - 1];
    exchange(document, step);
    done_--;
    return step.info;
}

std::optional<StepInfo> History::redo(Document& document)
{
    if (!canRedo())
        return std::nullopt;
    Step& step = steps_[done_];
    exchange(document, step);
    done_++;
    return step.info;
}

// ---- the saved state -------------------------------------------------------------------

void History::markSaved()
{
    savedAt_ = dropped_ + done_;
}

bool History::atSavedState() const
{
    // Saved after 4 steps, one undo gives 3 and no match, and a redo gives 4 again.
    return savedAt_ && *savedAt_ == dropped_ + done_;
}

size_t History::bytesHeld() const
{
    // The capture buffer counts too, so the steps get less than the whole byte limit. The flags
    // are packed bits, hence the division by 8.
    return sizeof(*this) + before_.capacity() + frameCaptured_.capacity() / 8 + stepBytes_;
}
