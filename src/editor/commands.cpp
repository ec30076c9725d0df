// The navigation, frame and layer, placement, timing, file, playback and
// quit commands of the edit loop, and the mouse.
#include "editor/commands.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "editor/document.h"
#include "editor/editor.h"
#include "editor/editor_files.h"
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

// Shared between the edit loop and the commands: the keys held decide what the arrows move, and
// editEscape sets leave to ask for the end.
EditLoopState gEditLoop;

namespace {

constexpr int kFullZoom = 65536;

// Adds in 64 bits and then clamps, so a value at the limit of 32 bits stays there and does not
// change sign.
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

// Writes the layer back without marking the animation modified; callers do that themselves where
// the change should count.
void setCurrentLayer(const TILE_FRAME& layer)
{
    const EditPosition& at = gDocument.position();
    gDocument.setLayer(at.frame, at.layer, layer);
}

// The previous or the next multiple of step (a power of two) of an angle.
uint16_t angleBack(uint16_t angle, int step)
{
    // Taking 1 off first makes an exact multiple move a whole step: with step 128, 256 gives 128
    // and 300 gives 256. From 0 the mask with 2047 wraps to 1920.
    return static_cast<uint16_t>(((angle - 1) & ~(step - 1)) & 2047);
}

uint16_t angleForward(uint16_t angle, int step)
{
    // With step 128, 300 gives 384, and 1920 gives 2048, which wraps to 0.
    return static_cast<uint16_t>(((angle + step) & ~(step - 1)) & 2047);
}

// Translucency 0 (flag 1 clear), 1 (flag 1), 2 (flags 1 and 32), in turn.
int32_t nextTranslucency(int32_t flags)
{
    constexpr int32_t both = kLayerTranslucent | kLayerTranslucent2;
    // Flag 32 without flag 1 counts as opaque, so it is cleared on the way: 32 gives 1, then 33,
    // then 0.
    if (!(flags & kLayerTranslucent))
        return (flags & ~both) | kLayerTranslucent;
    if (!(flags & kLayerTranslucent2))
        return flags | both;
    return flags & ~both;
}

}  // namespace

// On an existing frame nothing has to grow and the document is not asked. Call it before changing
// anything, since a false result has already put its message on the screen.
bool editMayCreateFrameHere()
{
    return gDocument.position().frame != gDocument.record().nFrames || mayGrow(gDocument.canAddFrame());
}

// The edit works on a copy that is then stored whole. A layer not in use is left alone and does
// not mark the animation modified.
void editChangeLayerInUse(const std::function<void(TILE_FRAME&)>& edit)
{
    if (!gDocument.currentLayerInUse())
        return;
    TILE_FRAME layer = gDocument.currentLayer();
    edit(layer);
    setCurrentLayer(layer);
    gDocument.markModified();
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
    // The O key is no modifier, so its state comes from the key table.
    keys.oHeld = keystatus[kKeyO] != 0;
    return keys;
}

// ---- navigation ------------------------------------------------------------------

void editPreviousFrame(int)
{
    SetBlinkOn();
    const EditPosition& at = gDocument.position();
    gDocument.setPosition({std::max(at.frame - 1, 0), at.layer});
}

void editNextFrame(int)
{
    SetBlinkOn();
    const EditPosition& at = gDocument.position();
    // The place after the last frame is the furthest one: with 3 frames the position may reach 3,
    // not 4.
    if (at.frame >= gDocument.record().nFrames)
        return;
    // A full animation has no such place, so the step is refused with a message.
    if (at.frame + 1 > gDocument.lastFramePlace()) {
        scrSetMessage(kAnimationFullMessage);
        return;
    }
    gDocument.setPosition({at.frame + 1, at.layer});
}

void editFirstFrame(int)
{
    SetBlinkOn();
    gDocument.setPosition({0, gDocument.position().layer});
}

void editNextFramePlace(int)
{
    SetBlinkOn();
    const int place = gDocument.lastFramePlace();
    gDocument.setPosition({place, gDocument.position().layer});
    // The place is then an existing frame, which means no further one can be added.
    if (place < gDocument.record().nFrames)
        scrSetMessage(kAnimationFullMessage);
}

namespace {

// The layer index dir (+1 or -1) away, when there is one.
bool nextLayerIndex(int dir, int* index)
{
    *index = gDocument.position().layer + dir;
    // *index is written even when there is no such layer, so callers must test the result before
    // using it.
    return *index >= 0 && *index < kMaxLayers;
}

}  // namespace

void editSelectLayer(int dir)
{
    SetBlinkOn();
    int next;
    if (nextLayerIndex(dir, &next))
        gDocument.setPosition({gDocument.position().frame, next});
}

void editSwapLayer(int dir)
{
    SetBlinkOn();
    int next;
    if (!nextLayerIndex(dir, &next))
        return;
    const EditPosition at = gDocument.position();
    gDocument.swapLayers(at.frame, at.layer, next);
    gDocument.markModified();
    // The selection follows the moved layer, so repeating the key carries it further.
    gDocument.setPosition({at.frame, next});
}

void editSwapLayerEverywhere(int dir)
{
    SetBlinkOn();
    int next;
    if (!nextLayerIndex(dir, &next))
        return;
    const EditPosition at = gDocument.position();
    // Swaps the two layers in the whole animation, where editSwapLayer does so in the current
    // frame.
    gDocument.swapLayersEverywhere(at.layer, next);
    gDocument.markModified();
    gDocument.setPosition({at.frame, next});
}

// ---- frames and layers ---------------------------------------------------------------

void editInsertLayerEverywhere(int)
{
    gDocument.insertLayerEverywhere(gDocument.position().layer);
    gDocument.markModified();
}

void editInsertFrame(int)
{
    // The insertion happens inside this test; a refusal shows its reason and leaves the animation
    // unmarked.
    if (!mayGrow(gDocument.insertFrame(gDocument.position().frame)))
        return;
    gDocument.markModified();
}

void editCopyPreviousLayer(int)
{
    const EditPosition at = gDocument.position();
    // Fills only a layer not in use, and the first frame has none before it to copy. The growth
    // test comes last because it can show a message, which would be wrong when nothing was to be
    // copied.
    if (gDocument.currentLayerInUse() || at.frame == 0 || !editMayCreateFrameHere())
        return;
    setCurrentLayer(gDocument.layer(at.frame - 1, at.layer));
    gDocument.markModified();
    gDocument.createFrame(at.frame);
}

void editDeleteLayerEverywhere(int)
{
    gDocument.deleteLayerEverywhere(gDocument.position().layer);
    gDocument.markModified();
}

void editDeleteFrame(int)
{
    // Marked only when a frame was really deleted.
    if (gDocument.deleteFrame(gDocument.position().frame))
        gDocument.markModified();
}

void editClearLayer(int)
{
    // Going through editChangeLayerInUse means that clearing an empty layer does not count as a
    // change.
    editChangeLayerInUse([](TILE_FRAME& layer) { layer = TILE_FRAME{}; });
}

void editChooseTile(int)
{
    if (!editMayCreateFrameHere())
        return;
    const EditPosition at = gDocument.position();
    TILE_FRAME layer = gDocument.currentLayer();
    int start;
    // An id of 0 or less means the layer has no tile yet.
    if (layer.id <= 0) {
        if (at.frame > 0) {
            // The new layer takes the place, zoom, angle, flags, shade and
            // lookup of the same layer in the frame before, even when the
            // picker is then cancelled.
            layer = gDocument.layer(at.frame - 1, at.layer);
            // The picker opens at the tile used in the frame before, while the layer itself is
            // still handed over as having none.
            start = layer.id;
            layer.id = 0;
        } else {
            layer.zoom = kFullZoom;
            start = 0;
        }
    } else {
        start = layer.id;
    }
    layer.id = tilePick(start, layer.id, kPickNoMap);
    setCurrentLayer(layer);
    // Without a tile no frame is created and nothing is marked, though the layer has been stored
    // just above.
    if (layer.id != 0) {
        gDocument.createFrame(at.frame);
        gDocument.markModified();
    }
}

// ---- placement --------------------------------------------------------------------------

void editAskLayerY(int dir)
{
    // With no tile to place there is no y to ask for, so the key moves the origin as the plain
    // arrow does.
    if (!gDocument.currentLayerInUse()) {
        editMoveVertically(dir);
        return;
    }
    TILE_FRAME layer = gDocument.currentLayer();
    layer.y = GetNumberBox("Tile Y position", layer.y, layer.y);
    setCurrentLayer(layer);
    message("Tile Y position is now %d.", layer.y);
    gDocument.markModified();
}

void editMoveVertically(int dir)
{
    const KAF& k = gDocument.record();
    // Holding O chooses the origin even when the layer is in use.
    if (gEditLoop.keys.oHeld || !gDocument.currentLayerInUse()) {
        // The sum is made in 64 bits, so it cannot overflow before SetOrigin receives it.
        SetOrigin(k.originX, int64_t(k.originY) + dir, gEditLoop.keys.ctrl);
    } else {
        TILE_FRAME layer = gDocument.currentLayer();
        layer.y = addClamped(layer.y, dir);
        setCurrentLayer(layer);
    }
    gDocument.markModified();
}

void editAskLayerX(int)
{
    // Also on an empty layer, unlike the y position (see editMoveHorizontally).
    TILE_FRAME layer = gDocument.currentLayer();
    layer.x = GetNumberBox("Tile X position", layer.x, layer.x);
    setCurrentLayer(layer);
    message("Tile X position is now %d.", layer.x);
    gDocument.markModified();
}

// Left and Right move an empty layer too, and mark the animation modified,
// where Up and Down move the origin: kept, as the keys have always worked so.
void editMoveHorizontally(int dir)
{
    const KAF& k = gDocument.record();
    if (gEditLoop.keys.oHeld) {
        SetOrigin(int64_t(k.originX) + dir, k.originY, gEditLoop.keys.ctrl);
    } else {
        TILE_FRAME layer = gDocument.currentLayer();
        layer.x = addClamped(layer.x, dir);
        setCurrentLayer(layer);
    }
    gDocument.markModified();
}

void editTurnBack(int step)
{
    editChangeLayerInUse([&](TILE_FRAME& layer) { layer.angle = angleBack(layer.angle, step); });
}

void editTurnOn(int step)
{
    editChangeLayerInUse([&](TILE_FRAME& layer) { layer.angle = angleForward(layer.angle, step); });
}

void editZoomIn(int step)
{
    editChangeLayerInUse([&](TILE_FRAME& layer) { layer.zoom = addClamped(layer.zoom, step); });
}

// With a step of 4096 a zoom of 5000 would drop to 904 and is held at 4096.
void editZoomOut(int step)
{
    // Never below the step itself.
    editChangeLayerInUse([&](TILE_FRAME& layer) { layer.zoom = std::max(addClamped(layer.zoom, -step), step); });
}

void editFlipX(int)
{
    editChangeLayerInUse([](TILE_FRAME& layer) { layer.flags ^= kLayerFlipX; });
}

void editFlipY(int)
{
    editChangeLayerInUse([](TILE_FRAME& layer) { layer.flags ^= kLayerFlipY; });
}

void editNextTranslucency(int)
{
    editChangeLayerInUse([](TILE_FRAME& layer) { layer.flags = nextTranslucency(layer.flags); });
}

void editSwitchPlacement(int)
{
    editChangeLayerInUse([](TILE_FRAME& layer) {
        // Reads the flag before the line below flips it, so the message names the state being
        // entered.
        scrSetMessage(layer.flags & kLayerCorner ? "Positioning from origin is enabled."
                                                 : "Positioning from corner is enabled.");
        layer.flags ^= kLayerCorner;
    });
}

// ---- timing, files, playback, quitting -------------------------------------------------

void editChangeRate(int ticks)
{
    // ticks may be negative; the sum is made in 64 bits and setTicksPerFrame decides whether to
    // accept it.
    if (mayGrow(gDocument.setTicksPerFrame(int64_t(gDocument.record().ticksPerFrame) + ticks)))
        gDocument.markModified();
}

void editSaveAs(int)
{
    SaveAs();
}

void editSave(int)
{
    // An animation without a name has no file to write to yet, so the name is asked for.
    if (gDocument.name()[0] == '\0')
        SaveAs();
    else
        SaveKAF();
}

void editLoad(int)
{
    if (!editMayLeave())
        return;
    // Saved or given up: the animation being left needs no recovery file.
    recoveryRemove();
    LoadAs();
    recoveryOffer();
    // The old position could lie beyond the end of the animation just loaded.
    gDocument.setPosition(EditPosition{});
}

void editPlay(int loop)
{
    PlayIt(static_cast<uint8_t>(loop));
}

bool editMayLeave()
{
    // The question appears only when there are changes to lose.
    return !gDocument.isModified() || ChangeAcknowledge();
}

void editEscape(int)
{
    // Clears the key's state so that this press is not seen again by code that reads the table.
    keystatus[kKeyEsc] = 0;
    // After F10 the first Esc only silences the sounds; the next one asks to leave.
    if (gEditLoop.f10Pressed) {
        sndKillAllSounds();
        scrSetMessage(" ");
        gEditLoop.f10Pressed = false;
        return;
    }
    if (editMayLeave())
        gEditLoop.leave = true;
}

// ---- after the key ---------------------------------------------------------------------

void editApplyMouse(const EditKeys& keys)
{
    Mouse::Read(gFrameTicks);
    // Runs before the early return, so undo learns of the button's release as well as its press.
    undoMouse(Mouse::buttons & 1);
    // viewTakeClick stands first so that it runs with the button up too; a click it takes must not
    // also drag the layer.
    if (viewTakeClick() || !(Mouse::buttons & 1))
        return;
    int32_t dx, dy;
    viewDragStep(&dx, &dy);
    const KAF& k = gDocument.record();
    if (keys.oHeld) {
        // The origin moves whether or not the layer is in use, and the blink is left as it is.
        SetOrigin(int64_t(k.originX) + dx, int64_t(k.originY) + dy, keys.ctrl);
    } else {
        SetBlinkOff();
        if (gDocument.currentLayerInUse()) {
            TILE_FRAME layer = gDocument.currentLayer();
            layer.x = addClamped(layer.x, dx);
            layer.y = addClamped(layer.y, dy);
            setCurrentLayer(layer);
        }
    }
    gDocument.markModified();
}

void editKeepLayerInView()
{
    if (!gDocument.currentLayerInUse())
        return;
    TILE_FRAME layer = gDocument.currentLayer();
    ClipTileFrame(&layer);
    // Stores the layer only when clipping changed it, and does not mark the animation modified,
    // since this is a correction and not a command.
    if (std::memcmp(&layer, &gDocument.currentLayer(), sizeof layer) != 0)
        setCurrentLayer(layer);
}
