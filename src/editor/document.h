// The animation being edited: the record (the KAF file image), its file name
// as typed, whether it has unsaved changes, and the place in it being edited.
//
// Every change of the record goes through the operations below. They keep
// the record's rules in this one place (0 to 1024 frames, at least one tick a
// frame, a length of at most kKafMaxLength ticks, duration = that length) and
// each names the part of the record it may touch, so that a watcher sees
// every change, with its bytes before and after, at one point.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "anim/kaf.h"

// Room for the animation's name as typed: a path of up to 127 characters.
constexpr size_t kKafNameSize = 128;

// Shown when a command would go past the record's last frame, or make the
// animation longer than kKafMaxLength ticks.
constexpr const char* kAnimationFullMessage = "The animation is full (1024 frames).";
constexpr const char* kAnimationTooLongMessage = "The animation cannot be longer than 2147483647 ticks.";

// Why the document would not grow.
enum class Refusal { None, Full, TooLong };
// The message line's text for a refusal ("" for None).
const char* refusalMessage(Refusal refusal);

// The part of the record a change may touch: the 36-byte header and the
// frames firstFrame .. firstFrame + frameCount - 1.
struct RecordPart {
    bool header = false;
    int32_t firstFrame = 0;
    int32_t frameCount = 0;
};

// Told of every change of the record: just before it, and just after it,
// with the part that the change may touch (nothing outside it changes); and
// of every time the animation is marked modified, which makes the changes
// around it the user's.
class RecordWatcher {
public:
    virtual void beforeChange(const KAF& record, const RecordPart& part) = 0;
    virtual void afterChange(const KAF& record, const RecordPart& part) = 0;
    virtual void markedModified() {}

protected:
    ~RecordWatcher() = default;
};

// The frame being edited (0 to nFrames: nFrames is the place of a frame not
// yet created) and its layer (0 to 7).
struct EditPosition {
    int frame = 0;
    int layer = 0;
};

class Document {
public:
    // Starts on a record in memory that the caller owns (start-up allocates
    // it from the resource heap): no name, no unsaved changes, position 0.
    void attach(KAF* record);
    // Gives the record's memory back; the document has none until the next
    // attach.
    KAF* detach();
    bool attached() const { return record_ != nullptr; }
    // Every change from now on is told to watcher (null: to nobody).
    void setWatcher(RecordWatcher* watcher) { watcher_ = watcher; }

    // ---- reading -------------------------------------------------------------
    const KAF& record() const { return *record_; }
    const FRAMEINFO& frame(int index) const { return record_->frames[index]; }
    const TILE_FRAME& layer(int frame, int layer) const { return record_->frames[frame].layers[layer]; }
    // The animation's length in ticks.
    int32_t length() const;

    // ---- name, unsaved changes, position -------------------------------------
    const char* name() const { return name_; }
    // The name for editing in place (kKafNameSize bytes).
    char* nameBuffer() { return name_; }
    bool isModified() const { return isModified_; }
    void markModified();
    void clearModified() { isModified_ = false; }
    // Counts the changes of the record: a new value after every change.
    uint64_t revision() const { return revision_; }

    const EditPosition& position() const { return position_; }
    // frame 0 to lastFramePlace(), layer 0 to 7.
    void setPosition(EditPosition position);
    const FRAMEINFO& currentFrame() const { return frame(position_.frame); }
    const TILE_FRAME& currentLayer() const { return layer(position_.frame, position_.layer); }
    // Whether the current layer has a tile (its id is above 0).
    bool currentLayerInUse() const { return currentLayer().id > 0; }
    // The last frame the position may take: the place of the next frame, or
    // the last frame when the record is full.
    int lastFramePlace() const;

    // Whether one more frame fits.
    Refusal canAddFrame() const;

    // ---- changes of the whole record -----------------------------------------
    // The empty animation: every byte zero, then the empty header.
    void newAnimation(int32_t originX, int32_t originY);
    // The empty animation's header; the frames and reserved bytes stay.
    void resetHeader(int32_t originX, int32_t originY);
    // Takes a file image as KAF::LoadImage does.
    KafImage loadImage(const void* image, int32_t size);
    // The header as a saved file holds it; the number of bytes to write.
    int32_t prepareSave();

    // ---- frames ----------------------------------------------------------------
    // An empty frame at index, the frames from there on one place up.
    Refusal insertFrame(int index);
    // The frame at index removed, the frames above one place down; false when
    // index is not a frame.
    bool deleteFrame(int index);
    // When index is the place of the next frame, that frame comes into being
    // (with whatever its bytes hold); a frame that exists stays as it is.
    Refusal createFrame(int index);
    // ticksPerFrame = ticks, kept to 1 .. INT32_MAX; refused (and nothing
    // changes) when the animation would be too long.
    Refusal setTicksPerFrame(int64_t ticks);
    void setOrigin(int32_t x, int32_t y);

    // ---- one frame -------------------------------------------------------------
    // All 204 bytes of the frame: trigger, sound and layers.
    void setFrame(int frame, const FRAMEINFO& value);
    void setLayer(int frame, int layer, const TILE_FRAME& value);
    void setTrigger(int frame, int32_t triggerId);
    void setSound(int frame, const SOUNDINFO& sound);
    // All 24 bytes of layers a and b of the frame change places.
    void swapLayers(int frame, int a, int b);

    // ---- every frame (0 to nFrames - 1) -----------------------------------------
    void swapLayersEverywhere(int a, int b);
    // Layers index..6 one place up (layer 7 is lost), layer index cleared.
    void insertLayerEverywhere(int index);
    // Layers above index one place down, layer 7 cleared.
    void deleteLayerEverywhere(int index);
    // edit on each of the 8 layers of every frame.
    void changeEveryLayer(const std::function<void(TILE_FRAME&)>& edit);

    // ---- undo and redo -----------------------------------------------------------
    // Puts back bytes that earlier changes replaced: exchange works on the
    // record's bytes, only within part, and leaves a state the record once had.
    void restoreBytes(const RecordPart& part, const std::function<void(uint8_t* bytes)>& exchange);

private:
    template <class Edit>
    void change(const RecordPart& part, Edit&& edit);
    RecordPart allFrames() const;

    KAF* record_ = nullptr;
    char name_[kKafNameSize] = "";
    bool isModified_ = false;
    EditPosition position_;
    uint64_t revision_ = 0;
    RecordWatcher* watcher_ = nullptr;
};
