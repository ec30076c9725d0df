// The document's operations: every change of the record passes through
// change(), which tells the watcher, keeps duration and checks the rules.
#include "editor/document.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "services/debug.h"

namespace {

// Header only, with no frames: for changes that leave every frame's bytes alone.
constexpr RecordPart kHeaderPart{true, 0, 0};

RecordPart framePart(int first, int count, bool header = false)
{
    return RecordPart{header, first, count};
}

}  // namespace

const char* refusalMessage(Refusal refusal)
{
    switch (refusal) {
    case Refusal::Full: return kAnimationFullMessage;
    case Refusal::TooLong: return kAnimationTooLongMessage;
    case Refusal::None: break;
    }
    return "";
}

// The one way into the record: the watcher sees the old bytes, edit runs once, the derived
// duration is refreshed, the rules are asserted, and the watcher sees the result. part is a
// promise by the caller that is not checked here, so an edit that writes outside it changes bytes
// the watcher was not told about. The revision rises even when edit leaves every byte as it was.
template <class Edit>
void Document::change(const RecordPart& part, Edit&& edit)
{
    dassert(record_ != nullptr);
    if (watcher_)
        watcher_->beforeChange(*record_, part);
    std::forward<Edit>(edit)(*record_);
    revision_++;
    // The frame count and the rate are in the header, so only a change that names the header can
    // alter the length. It is done before afterChange, so that the watcher's later bytes include
    // the new duration.
    if (part.header)
        record_->duration = length();
    dassert(record_->nFrames >= 0 && record_->nFrames <= kMaxFrames);
    dassert(record_->ticksPerFrame >= 1);
    dassert(kafLengthFits(record_->nFrames, record_->ticksPerFrame));
    if (watcher_)
        watcher_->afterChange(*record_, part);
}

RecordPart Document::allFrames() const
{
    return framePart(0, record_->nFrames);
}

// The watcher and the revision carry over from the record before, and the watcher is not told of
// the switch.
void Document::attach(KAF* record)
{
    record_ = record;
    name_[0] = '\0';
    isModified_ = false;
    position_ = EditPosition{};
}

// Separate from change(): no operation here marks the document by itself, so a command that edits
// for the user has to call this as well.
void Document::markModified()
{
    isModified_ = true;
    if (watcher_)
        watcher_->markedModified();
}

KAF* Document::detach()
{
    // The pointer is null afterwards, so record(), length() and the operations must not be used
    // until the next attach.
    return std::exchange(record_, nullptr);
}

int32_t Document::length() const
{
    return static_cast<int32_t>(kafLength(record_->nFrames, record_->ticksPerFrame));
}

void Document::setPosition(EditPosition position)
{
    dassert(position.frame >= 0 && position.frame <= lastFramePlace());
    dassert(position.layer >= 0 && position.layer < kMaxLayers);
    position_ = position;
}

int Document::lastFramePlace() const
{
    // With 10 frames this is 10, the place of the next one; with 1024 it is 1023, as there is no
    // further place.
    return std::min(record_->nFrames, kMaxFrames - 1);
}

Refusal Document::canAddFrame() const
{
    // Tested before the length, so a record of 1024 frames answers Full whatever its rate.
    if (record_->nFrames >= kMaxFrames)
        return Refusal::Full;
    if (!kafLengthFits(record_->nFrames + 1, record_->ticksPerFrame))
        return Refusal::TooLong;
    return Refusal::None;
}

// ---- the whole record ----------------------------------------------------------

void Document::newAnimation(int32_t originX, int32_t originY)
{
    // The reserved bytes of a new animation are zero.
    change(framePart(0, kMaxFrames, true), [&](KAF& k) {
        // The zeroing comes first, since it would wipe out the header that ResetHeader writes. It
        // touches the whole record, which is why the part names all kMaxFrames frames and not just
        // those in use.
        std::memset(static_cast<void*>(&k), 0, sizeof(KAF));
        k.ResetHeader(originX, originY);
    });
}

void Document::resetHeader(int32_t originX, int32_t originY)
{
    change(kHeaderPart, [&](KAF& k) { k.ResetHeader(originX, originY); });
}

KafImage Document::loadImage(const void* image, int32_t size)
{
    KafImage result = KafImage::BadSignature;
    change(framePart(0, kMaxFrames, true), [&](KAF& k) { result = k.LoadImage(image, size); });
    return result;
}

int32_t Document::prepareSave()
{
    int32_t size = 0;
    // Preparing the header writes to the record, so it goes through change() too: the watcher is
    // told and the revision rises, even though the user edited nothing.
    change(kHeaderPart, [&](KAF& k) { size = k.PrepareSave(); });
    return size;
}

// ---- frames ------------------------------------------------------------------------

Refusal Document::insertFrame(int index)
{
    Refusal refusal = canAddFrame();
    if (refusal != Refusal::None)
        return refusal;
    const int n = record_->nFrames;
    dassert(index >= 0 && index <= n);
    // The part reaches one past the old last frame. With 5 frames and index 2 it covers frames 2
    // to 5: frames 2 to 4 move to 3 to 5, copied from the end because the ranges overlap, and
    // frame 2 is emptied. canAddFrame has made sure that place n exists. An index of n moves
    // nothing and appends an empty frame.
    change(framePart(index, n + 1 - index, true), [&](KAF& k) {
        std::copy_backward(k.frames + index, k.frames + n, k.frames + n + 1);
        k.frames[index] = FRAMEINFO{};
        k.nFrames++;
    });
    return Refusal::None;
}

bool Document::deleteFrame(int index)
{
    const int n = record_->nFrames;
    if (index < 0 || index >= n)
        return false;
    // With 5 frames and index 1, frames 2 to 4 move to 1 to 3 and frame 4 is emptied, so the part
    // covers frames 1 to 4. The steps use n, the count from before, because k.nFrames is lowered
    // first.
    change(framePart(index, n - index, true), [&](KAF& k) {
        k.nFrames--;
        std::copy(k.frames + index + 1, k.frames + n, k.frames + index);
        k.frames[n - 1] = FRAMEINFO{};
    });
    return true;
}

Refusal Document::createFrame(int index)
{
    if (index != record_->nFrames)
        return Refusal::None;
    Refusal refusal = canAddFrame();
    // Only the count grows. Unlike insertFrame this does not clear the frame, so whatever was
    // written at that place beforehand becomes its content, and the header is the only part
    // touched.
    if (refusal == Refusal::None)
        change(kHeaderPart, [](KAF& k) { k.nFrames++; });
    return refusal;
}

Refusal Document::setTicksPerFrame(int64_t ticks)
{
    // Taken as 64 bits so that a sum beyond the 32-bit range arrives whole and is clamped here: -3
    // becomes 1. The length is tested with the clamped value, before anything changes.
    const int32_t kept = static_cast<int32_t>(std::clamp<int64_t>(ticks, 1, INT32_MAX));
    if (!kafLengthFits(record_->nFrames, kept))
        return Refusal::TooLong;
    change(kHeaderPart, [&](KAF& k) { k.ticksPerFrame = kept; });
    return Refusal::None;
}

void Document::setOrigin(int32_t x, int32_t y)
{
    change(kHeaderPart, [&](KAF& k) {
        k.originX = x;
        k.originY = y;
    });
}

// ---- one frame ---------------------------------------------------------------------

void Document::setFrame(int frame, const FRAMEINFO& value)
{
    // The index is not checked here or in the other one-frame operations; it must lie within the
    // record's 1024 frames. It may be nFrames, to fill a place that createFrame then takes in.
    change(framePart(frame, 1), [&](KAF& k) { k.frames[frame] = value; });
}

void Document::setLayer(int frame, int layer, const TILE_FRAME& value)
{
    change(framePart(frame, 1), [&](KAF& k) { k.frames[frame].layers[layer] = value; });
}

void Document::setTrigger(int frame, int32_t triggerId)
{
    change(framePart(frame, 1), [&](KAF& k) { k.frames[frame].triggerId = triggerId; });
}

void Document::setSound(int frame, const SOUNDINFO& sound)
{
    change(framePart(frame, 1), [&](KAF& k) { k.frames[frame].sound = sound; });
}

void Document::swapLayers(int frame, int a, int b)
{
    change(framePart(frame, 1), [&](KAF& k) { std::swap(k.frames[frame].layers[a], k.frames[frame].layers[b]); });
}

// ---- every frame -------------------------------------------------------------------

void Document::swapLayersEverywhere(int a, int b)
{
    // Only frames below nFrames are swapped; bytes at the place of the next frame keep their layer
    // order.
    change(allFrames(), [&](KAF& k) {
        for (int i = 0; i < k.nFrames; i++)
            std::swap(k.frames[i].layers[a], k.frames[i].layers[b]);
    });
}

void Document::insertLayerEverywhere(int index)
{
    change(allFrames(), [&](KAF& k) {
        for (int i = 0; i < k.nFrames; i++) {
            TILE_FRAME* layers = k.frames[i].layers;
            // With index 2, layers 2 to 6 move to 3 to 7, from the end so that none is overwritten
            // before it is copied. With index 7 nothing moves and the last layer is just cleared.
            std::copy_backward(layers + index, layers + kMaxLayers - 1, layers + kMaxLayers);
            layers[index] = TILE_FRAME{};
        }
    });
}

void Document::deleteLayerEverywhere(int index)
{
    change(allFrames(), [&](KAF& k) {
        for (int i = 0; i < k.nFrames; i++) {
            TILE_FRAME* layers = k.frames[i].layers;
            std::copy(layers + index + 1, layers + kMaxLayers, layers + index);
            layers[kMaxLayers - 1] = TILE_FRAME{};
        }
    });
}

void Document::changeEveryLayer(const std::function<void(TILE_FRAME&)>& edit)
{
    change(allFrames(), [&](KAF& k) {
        for (int i = 0; i < k.nFrames; i++)
            for (TILE_FRAME& layer : k.frames[i].layers)
                edit(layer);
    });
}

// ---- undo and redo -------------------------------------------------------------------

void Document::restoreBytes(const RecordPart& part, const std::function<void(uint8_t* bytes)>& exchange)
{
    // Undo and redo also pass through change(), so the watcher is told of them like any edit and
    // must tell them apart itself. When part includes the header, duration is worked out again
    // from the restored count and rate.
    change(part, [&](KAF& k) { exchange(reinterpret_cast<uint8_t*>(&k)); });
}
