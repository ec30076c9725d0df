// The navigation, frame and layer, placement, timing, file, playback and
// quit commands of the edit loop, and the mouse.
#include "editor/commands.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

#include "editor/document.h"
#include "editor/editor.h"
#include "editor/editor_context.h"
#include "editor/editor_files.h"
#include "editor/frame_range.h"
#include "editor/layout.h"
#include "editor/recovery.h"
#include "editor/undo.h"
#include "editor/view_clicks.h"
#include "gui/blink.h"
#include "gui/dialog.h"
#include "screen/screen.h"
#include "services/gameclock.h"
#include "services/key.h"
#include "services/mouse.h"
#include "sound/sound.h"
#include "tile/picker.h"

namespace {

// The zoom at which a tile has its own size, given to a layer that has no earlier layer to take a
// zoom from.
constexpr int kFullZoom = 65536;

// The sum is made in 64 bits and then limited, so a value at INT32_MAX stays there when 1 is added
// instead of turning negative.
int32_t addClamped(int32_t v, int64_t d)
{
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t(v) + d, INT32_MIN, INT32_MAX));
}

void message(const char* format, int value)
{
    char text[kMessageBufferSize];
    std::snprintf(text, sizeof text, format, value);
    scrSetMessage(text);
}

// Shows why the document would not grow; true when it would.
bool mayGrow(Refusal refusal)
{
    if (refusal == Refusal::None)
        return true;
    scrSetMessage(refusalMessage(refusal));
    return false;
}

// Writes the layer without marking the animation modified; that is left to the caller, and
// editKeepLayerInView leaves it out.
void setCurrentLayer(Editor& ed, const TILE_FRAME& layer)
{
    const EditPosition& at = ed.document.position();
    ed.document.setLayer(at.frame, at.layer, layer);
}

// The previous or the next multiple of step (a power of two) of an angle.
uint16_t angleBack(uint16_t angle, int step)
{
    // A full turn is 2048. With step 64, 100 gives 99 rounded down to 64, and 64 gives 0, because
    // taking 1 off first makes an exact multiple move too. From 0, -1 rounds to -64, which the
    // mask turns into 1984.
    return static_cast<uint16_t>(((angle - 1) & ~(step - 1)) & 2047);
}

uint16_t angleForward(uint16_t angle, int step)
{
    // With step 64, 100 gives 164 rounded down to 128, and 1984 gives 2048, which the mask turns
    // into 0.
    return static_cast<uint16_t>(((angle + step) & ~(step - 1)) & 2047);
}

// Translucency 0 (flag 1 clear), 1 (flag 1), 2 (flags 1 and 32), in turn.
int32_t nextTranslucency(int32_t flags)
{
    // Other flag bits pass through unchanged. The second flag without the first counts as
    // translucency 0 and is cleared on the way to 1.
    constexpr int32_t both = kLayerTranslucent | kLayerTranslucent2;
    if (!(flags & kLayerTranslucent))
        return (flags & ~both) | kLayerTranslucent;
    if (!(flags & kLayerTranslucent2))
        return flags | both;
    return flags & ~both;
}

}  // namespace

bool editLayerInUse(const Editor& ed)
{
    // With a range marked the question is about the whole range, so the current layer may be empty
    // and the answer still true.
    const std::optional<MarkedRange> range = rangeFrames(ed);
    return range ? rangeHasLayerInUse(ed, *range) : ed.document.currentLayerInUse();
}

// Gives the layer whose values a box can start from, or null when no layer is in use. For a single
// layer the pointer leads into the document, so later changes show through it.
const TILE_FRAME* editLayerToAsk(const Editor& ed)
{
    if (const std::optional<MarkedRange> range = rangeFrames(ed))
        return rangeLayerToAsk(ed, *range);
    return ed.document.currentLayerInUse() ? &ed.document.currentLayer() : nullptr;
}

bool editMayCreateFrameHere(Editor& ed)
{
    // Only the place just past the last frame would add one, so an existing frame passes without
    // asking the document. On false the reason is already on the message line.
    return ed.document.position().frame != ed.document.record().nFrames || mayGrow(ed.document.canAddFrame());
}

// The common path for commands that change one property: edit works on a copy, which then goes
// back through the document. With no range, an unused layer is left alone and the animation is not
// marked modified.
void editChangeLayerInUse(Editor& ed, const std::function<void(TILE_FRAME&)>& edit)
{
    if (const std::optional<MarkedRange> range = rangeFrames(ed)) {
        rangeChangeLayers(ed, *range, edit);
        return;
    }
    if (!ed.document.currentLayerInUse())
        return;
    TILE_FRAME layer = ed.document.currentLayer();
    edit(layer);
    setCurrentLayer(ed, layer);
    ed.document.markModified();
}

uint8_t EditKeys::mods() const
{
    return (shift ? kModShift : 0) | (ctrl ? kModCtrl : 0) | (alt ? kModAlt : 0);
}

EditKeys editReadKeys()
{
    const KeyModifiers held = keyReadModifiers();
    EditKeys keys;
    keys.shift = held.shift();
    keys.ctrl = held.ctrl();
    keys.alt = held.alt();
    // O works like a modifier: while it is held, movement keys and the mouse move the origin
    // instead of a layer.
    keys.oHeld = keystatus[kKeyO] != 0;
    return keys;
}

// ---- navigation ------------------------------------------------------------------

void editPreviousFrame(Editor& ed, int)
{
    SetBlinkOn();
    const EditPosition& at = ed.document.position();
    ed.document.setPosition({std::max(at.frame - 1, 0), at.layer});
}

void editNextFrame(Editor& ed, int)
{
    SetBlinkOn();
    const EditPosition& at = ed.document.position();
    // The position may go one past the last frame, where a new one can be made, but no further:
    // with 10 frames, index 9 steps to 10 and stops there without a message.
    if (at.frame >= ed.document.record().nFrames)
        return;
    // When no further frame can be added, the last place is an existing frame, and the step onto a
    // new one is refused with the reason.
    if (at.frame + 1 > ed.document.lastFramePlace()) {
        scrSetMessage(kAnimationFullMessage);
        return;
    }
    ed.document.setPosition({at.frame + 1, at.layer});
}

void editFirstFrame(Editor& ed, int)
{
    SetBlinkOn();
    ed.document.setPosition({0, ed.document.position().layer});
}

void editNextFramePlace(Editor& ed, int)
{
    SetBlinkOn();
    const int place = ed.document.lastFramePlace();
    ed.document.setPosition({place, ed.document.position().layer});
    // A place below nFrames is an existing frame, so there was no free place to go to.
    if (place < ed.document.record().nFrames)
        scrSetMessage(kAnimationFullMessage);
}

namespace {

// The layer index dir (+1 or -1) away, when there is one.
bool nextLayerIndex(Editor& ed, int dir, int* index)
{
    *index = ed.document.position().layer + dir;
    return *index >= 0 && *index < kMaxLayers;
}

}  // namespace

void editSelectLayer(Editor& ed, int dir)
{
    SetBlinkOn();
    int next;
    if (nextLayerIndex(ed, dir, &next))
        ed.document.setPosition({ed.document.position().frame, next});
}

void editSwapLayer(Editor& ed, int dir)
{
    SetBlinkOn();
    int next;
    if (!nextLayerIndex(ed, dir, &next))
        return;
    // A copy, so the frame and old layer index stay fixed through the swap and the move below.
    const EditPosition at = ed.document.position();
    ed.document.swapLayers(at.frame, at.layer, next);
    ed.document.markModified();
    // The position follows the swapped layer, so repeating the command carries the same layer
    // further along.
    ed.document.setPosition({at.frame, next});
}

void editSwapLayerEverywhere(Editor& ed, int dir)
{
    SetBlinkOn();
    int next;
    if (!nextLayerIndex(ed, dir, &next))
        return;
    const EditPosition at = ed.document.position();
    // Swaps the two layer indexes in all frames, so no frame number is passed; the position
    // follows as in editSwapLayer.
    ed.document.swapLayersEverywhere(at.layer, next);
    ed.document.markModified();
    ed.document.setPosition({at.frame, next});
}

// ---- frames and layers ---------------------------------------------------------------

void editInsertLayerEverywhere(Editor& ed, int)
{
    ed.document.insertLayerEverywhere(ed.document.position().layer);
    ed.document.markModified();
}

void editInsertFrame(Editor& ed, int)
{
    // insertFrame is both the test and the action: a refusal is shown and the animation is not
    // marked modified.
    if (!mayGrow(ed.document.insertFrame(ed.document.position().frame)))
        return;
    ed.document.markModified();
}

void editCopyPreviousLayer(Editor& ed, int)
{
    const EditPosition at = ed.document.position();
    // A layer in use is not overwritten, and the first frame has none before it. The growth test
    // comes last because it can show a message, which would be out of place when there is nothing
    // to copy.
    if (ed.document.currentLayerInUse() || at.frame == 0 || !editMayCreateFrameHere(ed))
        return;
    // As in a layer paste, the layer is written first and the frame created around it afterwards.
    setCurrentLayer(ed, ed.document.layer(at.frame - 1, at.layer));
    ed.document.markModified();
    ed.document.createFrame(at.frame);
}

void editDeleteLayerEverywhere(Editor& ed, int)
{
    ed.document.deleteLayerEverywhere(ed.document.position().layer);
    ed.document.markModified();
}

void editDeleteFrame(Editor& ed, int)
{
    if (const std::optional<MarkedRange> range = rangeFrames(ed)) {
        rangeDeleteFrames(ed, *range);
        return;
    }
    // Marked modified only when a frame was really deleted.
    if (ed.document.deleteFrame(ed.document.position().frame))
        ed.document.markModified();
}

void editClearLayer(Editor& ed, int)
{
    // A zeroed layer has tile id 0, which is what makes it empty.
    editChangeLayerInUse(ed, [](TILE_FRAME& layer) { layer = TILE_FRAME{}; });
}

// choose gets the tile to start at and the layer's present tile, and returns the new one, 0 for
// none. On an empty layer the two differ: if the frame before shows tile 37, start is 37 while
// current is 0.
void editSetLayerTile(Editor& ed, const std::function<int32_t(int32_t start, int32_t current)>& choose)
{
    if (!editMayCreateFrameHere(ed))
        return;
    const EditPosition at = ed.document.position();
    // Kept to tell at the end whether anything changed, since both the copying below and the
    // choice can alter the layer.
    const TILE_FRAME before = ed.document.currentLayer();
    TILE_FRAME layer = before;
    int start;
    bool newLayer = false;
    if (layer.id <= 0) {
        if (at.frame > 0) {
            // The new layer takes the place, zoom, angle, flags, shade and
            // lookup of the same layer in the frame before, even when the
            // picker is then cancelled.
            layer = ed.document.layer(at.frame - 1, at.layer);
            start = layer.id;
            // A copy of an empty layer would have no size: it starts at the
            // tile's own, as a layer of the first frame does.
            if (layer.id <= 0)
                layer.zoom = kFullZoom;
            // Only the placement is inherited; the earlier tile lives on in start and is not taken
            // unless it is chosen.
            layer.id = 0;
        } else {
            // The first frame has no earlier layer to copy, so the zoom waits until a tile is
            // known.
            newLayer = true;
            start = 0;
        }
    } else {
        start = layer.id;
    }
    layer.id = choose(start, layer.id);
    // A layer of the first frame gets the full zoom with its tile; left
    // empty, it stays as it was.
    if (newLayer && layer.id != 0)
        layer.zoom = kFullZoom;
    // Whatever changed is the step of this command, marked modified. On the
    // place of a new frame, no tile makes no frame and changes nothing.
    if (std::memcmp(&layer, &before, sizeof layer) == 0 || (layer.id == 0 && at.frame >= ed.document.record().nFrames))
        return;
    // An id of 0 gets this far only on an existing frame, where the changed layer is stored
    // without creating anything.
    setCurrentLayer(ed, layer);
    if (layer.id != 0)
        ed.document.createFrame(at.frame);
    ed.document.markModified();
}

void editChooseTile(Editor& ed, int)
{
    if (const std::optional<MarkedRange> range = rangeFrames(ed)) {
        rangeChooseTile(ed, *range);
        return;
    }
    editSetLayerTile(ed, [](int32_t start, int32_t current) { return tilePick(start, current, kPickNoMap); });
}

// ---- placement --------------------------------------------------------------------------

void editAskLayerY(Editor& ed, int dir)
{
    // With no layer in use the key moves the origin by dir instead of opening a box. This test
    // also guards the range branch below, which reads the layer to ask about without a null check.
    if (!editLayerInUse(ed)) {
        editMoveVertically(ed, dir);
        return;
    }
    if (const std::optional<MarkedRange> range = rangeFrames(ed)) {
        int y = rangeLayerToAsk(ed, *range)->y;
        // A false result leaves every layer and the message line as they were; otherwise all
        // layers in use in the range get the same y.
        if (AskNumberBox("Tile Y position", y, &y)) {
            rangeChangeLayers(ed, *range, [y](TILE_FRAME& layer) { layer.y = y; });
            message("Tile Y position is now %d.", y);
        }
        return;
    }
    TILE_FRAME layer = ed.document.currentLayer();
    layer.y = GetNumberBox("Tile Y position", layer.y, layer.y);
    setCurrentLayer(ed, layer);
    message("Tile Y position is now %d.", layer.y);
    ed.document.markModified();
}

void editMoveVertically(Editor& ed, int dir)
{
    const KAF& k = ed.document.record();
    const std::optional<MarkedRange> range = rangeFrames(ed);
    // O sends the movement to the origin even when layers are in use. The range branch returns on
    // its own, while the other two go on to markModified.
    if (ed.loop.keys.oHeld || !editLayerInUse(ed)) {
        // Summed in 64 bits, so an origin near the limit of its type cannot overflow before
        // SetOrigin receives it.
        SetOrigin(ed, k.originX, int64_t(k.originY) + dir, ed.loop.keys.ctrl);
    } else if (range) {
        rangeChangeLayers(ed, *range, [dir](TILE_FRAME& layer) { layer.y = addClamped(layer.y, dir); });
        return;
    } else {
        TILE_FRAME layer = ed.document.currentLayer();
        layer.y = addClamped(layer.y, dir);
        setCurrentLayer(ed, layer);
    }
    ed.document.markModified();
}

void editAskLayerX(Editor& ed, int)
{
    if (const std::optional<MarkedRange> range = rangeFrames(ed)) {
        // Over a range, the layers in use only (as every range command).
        const TILE_FRAME* shown = rangeLayerToAsk(ed, *range);
        // The 0 only fills the variable when the range has no layer in use; the test below then
        // skips the box.
        int x = shown != nullptr ? shown->x : 0;
        if (shown != nullptr && AskNumberBox("Tile X position", x, &x)) {
            // Sets the same x on the layers rather than shifting them, so their horizontal
            // distances are lost; editMoveHorizontally keeps them.
            rangeChangeLayers(ed, *range, [x](TILE_FRAME& layer) { layer.x = x; });
            message("Tile X position is now %d.", x);
        }
        return;
    }
    // Also on an empty layer, unlike the y position (see editMoveHorizontally).
    TILE_FRAME layer = ed.document.currentLayer();
    layer.x = GetNumberBox("Tile X position", layer.x, layer.x);
    setCurrentLayer(ed, layer);
    message("Tile X position is now %d.", layer.x);
    ed.document.markModified();
}

// Left and Right move an empty layer too, and mark the animation modified,
// where Up and Down move the origin: kept, as the keys have always worked so.
void editMoveHorizontally(Editor& ed, int dir)
{
    const KAF& k = ed.document.record();
    const std::optional<MarkedRange> range = rangeFrames(ed);
    if (ed.loop.keys.oHeld) {
        SetOrigin(ed, int64_t(k.originX) + dir, k.originY, ed.loop.keys.ctrl);
    } else if (range) {
        // Each layer moves by the same amount from its own x, limited separately, so one at the
        // limit stops while the others go on.
        rangeChangeLayers(ed, *range, [dir](TILE_FRAME& layer) { layer.x = addClamped(layer.x, dir); });
        return;
    } else {
        TILE_FRAME layer = ed.document.currentLayer();
        layer.x = addClamped(layer.x, dir);
        setCurrentLayer(ed, layer);
    }
    ed.document.markModified();
}

void editTurnBack(Editor& ed, int step)
{
    editChangeLayerInUse(ed, [&](TILE_FRAME& layer) { layer.angle = angleBack(layer.angle, step); });
}

void editTurnOn(Editor& ed, int step)
{
    editChangeLayerInUse(ed, [&](TILE_FRAME& layer) { layer.angle = angleForward(layer.angle, step); });
}

void editZoomIn(Editor& ed, int step)
{
    editChangeLayerInUse(ed, [&](TILE_FRAME& layer) { layer.zoom = addClamped(layer.zoom, step); });
}

// With step 1024, 3000 goes to 1976, then to 1024 rather than 952, and stays there, so repeated
// steps cannot reach zero or a negative zoom.
void editZoomOut(Editor& ed, int step)
{
    // Never below the step itself.
    editChangeLayerInUse(ed, [&](TILE_FRAME& layer) { layer.zoom = std::max(addClamped(layer.zoom, -step), step); });
}

void editFlipX(Editor& ed, int)
{
    // Toggled for each layer by itself: in a range where some are flipped and some are not, they
    // all change over and stay mixed.
    editChangeLayerInUse(ed, [](TILE_FRAME& layer) { layer.flags ^= kLayerFlipX; });
}

void editFlipY(Editor& ed, int)
{
    editChangeLayerInUse(ed, [](TILE_FRAME& layer) { layer.flags ^= kLayerFlipY; });
}

void editNextTranslucency(Editor& ed, int)
{
    editChangeLayerInUse(ed, [](TILE_FRAME& layer) { layer.flags = nextTranslucency(layer.flags); });
}

void editSwitchPlacement(Editor& ed, int)
{
    editChangeLayerInUse(ed, [](TILE_FRAME& layer) {
        // Read before the flag is toggled, so a set corner flag means that positioning from the
        // origin is about to begin.
        scrSetMessage(layer.flags & kLayerCorner ? "Positioning from origin is enabled."
                                                 : "Positioning from corner is enabled.");
        layer.flags ^= kLayerCorner;
    });
}

// ---- timing, files, playback, quitting -------------------------------------------------

void editChangeRate(Editor& ed, int ticks)
{
    // The document takes the wide sum and decides whether it is acceptable; a refused rate is
    // explained and leaves the animation unmarked.
    if (mayGrow(ed.document.setTicksPerFrame(int64_t(ed.document.record().ticksPerFrame) + ticks)))
        ed.document.markModified();
}

void editSaveAs(Editor& ed, int)
{
    SaveAs(ed);
}

void editSave(Editor& ed, int)
{
    // An animation without a name has no file to write to, so it is asked for first.
    if (ed.document.name()[0] == '\0')
        SaveAs(ed);
    else
        SaveKAF(ed);
}

void editLoad(Editor& ed, int)
{
    // The marked range is dropped before any question is asked, so it is gone even when the load
    // is then cancelled.
    rangeClear(ed);
    if (!editMayLeave(ed))
        return;
    // Esc in the name box cancels the whole load: the animation stays with
    // its changes, its history and its recovery file.
    if (LoadAs(ed) == LoadAsResult::Cancelled)
        return;
    // The old position could lie past the end of the animation just loaded. Recovery is offered
    // last, once the new animation and its name are in place.
    ed.document.setPosition(EditPosition{});
    recoveryOffer(ed);
}

void editPlay(Editor& ed, int loop)
{
    PlayIt(ed, static_cast<uint8_t>(loop));
}

bool editMayLeave(Editor& ed)
{
    // The question is asked only when there are changes to lose.
    return !ed.document.isModified() || ChangeAcknowledge(ed);
}

void editEscape(Editor& ed, int)
{
    // Cleared so that code which looks at the key table next does not take the same press for a
    // new one.
    keystatus[kKeyEsc] = 0;
    // After F10 the first Esc only stops the sounds and clears the flag; it takes another one to
    // leave.
    if (ed.loop.f10Pressed) {
        sndKillAllSounds();
        scrSetMessage(" ");
        ed.loop.f10Pressed = false;
        return;
    }
    if (editMayLeave(ed))
        ed.loop.leave = true;
}

// ---- after the key ---------------------------------------------------------------------

void editApplyMouse(Editor& ed, const EditKeys& keys)
{
    Mouse::Read(gFrameTicks);
    // Told the button state before the early return below, so that it also learns of a release and
    // of clicks that the view takes.
    undoMouse(ed, Mouse::buttons & 1);
    // A click taken by the view must not drag a layer as well.
    if (viewTakeClick(ed) || !(Mouse::buttons & 1))
        return;
    int32_t dx, dy;
    viewDragStep(&dx, &dy);
    const KAF& k = ed.document.record();
    if (keys.oHeld) {
        SetOrigin(ed, int64_t(k.originX) + dx, int64_t(k.originY) + dy, keys.ctrl);
    } else {
        // Dragging a layer stops the blinking that the navigation commands start.
        SetBlinkOff();
        if (const std::optional<MarkedRange> range = rangeFrames(ed)) {
            rangeChangeLayers(ed, *range, [dx, dy](TILE_FRAME& layer) {
                layer.x = addClamped(layer.x, dx);
                layer.y = addClamped(layer.y, dy);
            });
        } else if (ed.document.currentLayerInUse()) {
            TILE_FRAME layer = ed.document.currentLayer();
            layer.x = addClamped(layer.x, dx);
            layer.y = addClamped(layer.y, dy);
            setCurrentLayer(ed, layer);
        }
    }
    ed.document.markModified();
}

void editKeepLayerInView(Editor& ed)
{
    // Works on the current layer alone, even with a range marked.
    if (!ed.document.currentLayerInUse())
        return;
    TILE_FRAME layer = ed.document.currentLayer();
    ClipTileFrame(ed, &layer);
    // Clipping is done on a copy and written back only when it changed something, so a layer
    // already in view causes no write to the document.
    if (std::memcmp(&layer, &ed.document.currentLayer(), sizeof layer) != 0)
        setCurrentLayer(ed, layer);
}
