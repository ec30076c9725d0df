// The range of frames: its marking, its text, and the per-layer edit that
// the layer commands run over it.
#include "editor/frame_range.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "anim/kaf.h"
#include "editor/document.h"
#include "editor/editor.h"
#include "editor/editor_context.h"
#include "editor/layout.h"
#include "editor/undo.h"
#include "screen/screen.h"
#include "tile/picker.h"

namespace {

// Works out a range of frames from the anchor in ed.range and the document's current frame, and
// runs layer edits, tile choice and deletion over it. The range itself is not stored: rangeFrames
// computes it at each call, so it follows the user's moves. The edits go through the document
// frame by frame, then mark it modified and name the undo step for the range. Deleting the frames
// also drops the anchor.
constexpr int kFullZoom = 65536;

}  // namespace

std::optional<MarkedRange> rangeFrames(const Editor& ed)
{
    if (ed.range.anchor < 0)
        return std::nullopt;
    const int nFrames = ed.document.record().nFrames;
    const int current = ed.document.position().frame;
    // The upper end is cut to the last frame, since the current position may be the place after
    // it. With 8 frames, anchor 4 and position 8 give 4 to 7; anchor 8 and position 8 give first
    // 8, last 7, which is no range.
    MarkedRange range{std::min(ed.range.anchor, current), std::min(std::max(ed.range.anchor, current), nFrames - 1)};
    if (range.first > range.last)
        return std::nullopt;
    return range;
}

std::string rangeText(const MarkedRange& range)
{
    return std::to_string(range.first + 1) + "-" + std::to_string(range.last + 1);
}

std::string rangeFramesText(const MarkedRange& range)
{
    return range.count() == 1 ? "frame " + std::to_string(range.first + 1) : "frames " + rangeText(range);
}

std::string statusRangeMark(const Editor& ed)
{
    // An anchor alone is not enough: when its range holds no frame the mark stays empty.
    const std::optional<MarkedRange> range = rangeFrames(ed);
    return range ? "RANGE " + rangeText(*range) : "";
}

void rangeClear(Editor& ed)
{
    // Resets the whole state, so a timeline drag under way is forgotten with the anchor.
    ed.range = RangeState{};
}

void rangeMark(Editor& ed, int frame)
{
    ed.range.anchor = frame;
}

bool rangeHasLayerInUse(const Editor& ed, const MarkedRange& range)
{
    return rangeLayerToAsk(ed, range) != nullptr;
}

const TILE_FRAME* rangeLayerToAsk(const Editor& ed, const MarkedRange& range)
{
    if (ed.document.currentLayerInUse())
        return &ed.document.currentLayer();
    const int layer = ed.document.position().layer;
    // In use means an id above 0; the lowest such frame wins.
    for (int f = range.first; f <= range.last; f++)
        if (ed.document.layer(f, layer).id > 0)
            return &ed.document.layer(f, layer);
    return nullptr;
}

// Edits a copy of each layer and writes it back only if its bytes differ. The count includes
// layers that the edit left as they were, and 0 means that neither the modified mark nor the
// step's name was touched.
int rangeChangeLayers(Editor& ed, const MarkedRange& range, const std::function<void(TILE_FRAME&)>& edit)
{
    const int index = ed.document.position().layer;
    int edited = 0;
    for (int f = range.first; f <= range.last; f++) {
        if (ed.document.layer(f, index).id <= 0)
            continue;
        TILE_FRAME layer = ed.document.layer(f, index);
        edit(layer);
        // Clipping comes before the comparison, so an edit that clipping undoes writes nothing.
        ClipTileFrame(ed, &layer);
        if (std::memcmp(&layer, &ed.document.layer(f, index), sizeof layer) != 0)
            ed.document.setLayer(f, index, layer);
        edited++;
    }
    if (edited > 0) {
        ed.document.markModified();
        rangeNameStep(ed, range);
    }
    return edited;
}

void rangeNameStep(Editor& ed, const MarkedRange& range)
{
    // Without a change named for the step there is nothing to extend, and its name stays as it is.
    const char* change = undoStepChange(ed);
    if (change != nullptr)
        undoNameStep(ed, std::string(change) + " in " + rangeFramesText(range));
}

// ---- the commands -----------------------------------------------------------------------

void editMarkRange(Editor& ed, int)
{
    char text[kMessageBufferSize];
    // Tests the anchor and not rangeFrames, so K also clears an anchor whose range holds no frame.
    if (ed.range.anchor >= 0) {
        rangeClear(ed);
        scrSetMessage("Range cleared.");
        return;
    }
    rangeMark(ed, ed.document.position().frame);
    std::snprintf(text, sizeof text, "Range from frame %d: go to its other end (K again clears it).",
                  ed.range.anchor + 1);
    scrSetMessage(text);
}

void rangeChooseTile(Editor& ed, const MarkedRange& range)
{
    const int index = ed.document.position().layer;
    const TILE_FRAME* shown = rangeLayerToAsk(ed, range);
    // The picker starts at a tile in use in the range, else at the one in the frame just before
    // it, else at 0.
    const int start = shown != nullptr ? shown->id : range.first > 0 ? ed.document.layer(range.first - 1, index).id : 0;
    // The picker gives 0 when it is cancelled: nothing changes then.
    const int32_t id = tilePick(start, 0, kPickNoMap);
    if (id <= 0)
        return;
    // The order must be ascending: each empty layer copies the frame before, which may itself have
    // just been filled.
    for (int f = range.first; f <= range.last; f++) {
        TILE_FRAME layer = ed.document.layer(f, index);
        if (layer.id <= 0) {
            // As V does on an empty layer: it takes the place, zoom, angle,
            // flags, shade and lookup of the frame before (already given the
            // tile when that frame is in the range).
            if (f > 0)
                layer = ed.document.layer(f - 1, index);
            else
                layer.zoom = kFullZoom;
        }
        // Set after the copy, which brought the previous frame's id along. A layer in use changes
        // nothing but its tile.
        layer.id = id;
        ed.document.setLayer(f, index, layer);
    }
    ed.document.markModified();
    rangeNameStep(ed, range);
}

void rangeDeleteFrames(Editor& ed, const MarkedRange& range)
{
    // Later frames move down after each deletion, so the same index is deleted each time: for 2 to
    // 4, index 2 three times.
    for (int i = 0; i < range.count(); i++)
        ed.document.deleteFrame(range.first);
    ed.document.markModified();
    undoNameStep(ed, rangeFramesText(range) + " deleted");
    char text[kMessageBufferSize];
    std::snprintf(text, sizeof text, "Frames %s deleted.", rangeText(range).c_str());
    scrSetMessage(text);
    rangeClear(ed);
    // When the range reached the end, first may now lie past the last place, so it is capped; the
    // layer stays selected.
    ed.document.setPosition({std::min(range.first, ed.document.lastFramePlace()), ed.document.position().layer});
}
