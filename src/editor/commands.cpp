// The edit loop's key dispatch, the navigation, frame and layer, placement,
// timing, file, playback and quit commands, and the mouse.
#include "editor/commands.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "editor/editloop.h"
#include "editor/editor.h"
#include "editor/editor_files.h"
#include "editor/properties.h"
#include "gui/blink.h"
#include "gui/dialog.h"
#include "platform/platform.h"
#include "screen/screen.h"
#include "services/gameclock.h"
#include "services/key.h"
#include "services/mouse.h"
#include "sound/sound.h"
#include "tile/picker.h"

namespace {

// Key codes (scan code set 1; E0h keys with bit 7 set).
enum : uint8_t {
    kEsc = 0x01,
    k1 = 0x02,
    k2 = 0x03,
    kMinus = 0x0C,
    kEquals = 0x0D,
    kQ = 0x10,
    kT = 0x14,
    kY = 0x15,
    kO = 0x18,
    kEnter = 0x1C,
    kX = 0x2D,
    kC = 0x2E,
    kV = 0x2F,
    kComma = 0x33,
    kPeriod = 0x34,
    kPadStar = 0x37,
    kSpace = 0x39,
    kF2 = 0x3C,
    kF3 = 0x3D,
    kPadSlash = 0xB5,
    kHome = 0xC7,
    kUp = 0xC8,
    kPgUp = 0xC9,
    kLeft = 0xCB,
    kRight = 0xCD,
    kEnd = 0xCF,
    kDown = 0xD0,
    kPgDn = 0xD1,
    kIns = 0xD2,
    kDel = 0xD3,
};

constexpr int kFullZoom = 65536;

int32_t addClamped(int32_t v, int64_t d)
{
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t(v) + d, INT32_MIN, INT32_MAX));
}

void modified()
{
    isModified = 1;
}

void message(const char* format, int value)
{
    char text[kMessageBufferSize];
    std::snprintf(text, sizeof text, format, value);
    scrSetMessage(text);
}

// ---- navigation ------------------------------------------------------------------

void nextFrame()
{
    KAF& k = *gKAF;
    if (gEdit.frame >= k.nFrames)
        return;
    if (gEdit.frame + 1 > lastFramePlace(k)) {
        scrSetMessage(kAnimationFullMessage);
        return;
    }
    gEdit.frame++;
}

void lastFrame()
{
    KAF& k = *gKAF;
    gEdit.frame = lastFramePlace(k);
    if (gEdit.frame < k.nFrames)
        scrSetMessage(kAnimationFullMessage);
}

void layerUp(const EditKeys& keys)
{
    if (gEdit.layer >= kMaxLayers - 1)
        return;
    if (keys.shift) {
        if (keys.ctrl)
            swapLayersEverywhere(*gKAF, gEdit.layer, gEdit.layer + 1);
        else
            swapLayers(currentFrame(), gEdit.layer, gEdit.layer + 1);
        modified();
    }
    gEdit.layer++;
}

void layerDown(const EditKeys& keys)
{
    if (gEdit.layer <= 0)
        return;
    if (keys.shift) {
        if (keys.ctrl)
            swapLayersEverywhere(*gKAF, gEdit.layer, gEdit.layer - 1);
        else
            swapLayers(currentFrame(), gEdit.layer, gEdit.layer - 1);
        modified();
    }
    gEdit.layer--;
}

// ---- frames and layers ---------------------------------------------------------------

// The frame at the place of the next frame comes into being.
void createFrameHere()
{
    if (gEdit.frame == gKAF->nFrames)
        gKAF->nFrames++;
}

void insertCommand(const EditKeys& keys)
{
    KAF& k = *gKAF;
    if (keys.ctrl) {
        insertLayerEverywhere(k, gEdit.layer);
        modified();
    } else if (keys.alt) {
        if (!insertFrame(k, gEdit.frame)) {
            scrSetMessage(kAnimationFullMessage);
            return;
        }
        modified();
    } else {
        TILE_FRAME& layer = currentLayer();
        if (!layerInUse(layer) && gEdit.frame > 0) {
            layer = k.frames[gEdit.frame - 1].layers[gEdit.layer];
            modified();
            createFrameHere();
        }
    }
}

void deleteCommand(const EditKeys& keys)
{
    KAF& k = *gKAF;
    if (keys.ctrl) {
        deleteLayerEverywhere(k, gEdit.layer);
        modified();
    } else if (keys.alt) {
        if (deleteFrame(k, gEdit.frame))
            modified();
    } else {
        TILE_FRAME& layer = currentLayer();
        if (layerInUse(layer)) {
            layer = TILE_FRAME{};
            modified();
        }
    }
}

void chooseTile()
{
    TILE_FRAME& layer = currentLayer();
    int start;
    if (layer.id <= 0) {
        if (gEdit.frame > 0) {
            // The new layer takes the place, zoom, angle, flags, shade and
            // lookup of the same layer in the frame before.
            layer = gKAF->frames[gEdit.frame - 1].layers[gEdit.layer];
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
    if (layer.id != 0) {
        createFrameHere();
        modified();
    }
}

// ---- placement --------------------------------------------------------------------------

void verticalCommand(int dy, const EditKeys& keys)
{
    TILE_FRAME& layer = currentLayer();
    if (keys.alt && layerInUse(layer)) {
        layer.y = GetNumberBox("Tile Y position", layer.y, layer.y);
        message("Tile Y position is now %d.", layer.y);
    } else if (keys.oHeld || !layerInUse(layer)) {
        SetOrigin(gKAF->originX, gKAF->originY + dy);
    } else {
        layer.y = addClamped(layer.y, dy);
    }
    modified();
}

void horizontalCommand(int dx, const EditKeys& keys)
{
    TILE_FRAME& layer = currentLayer();
    if (keys.alt) {
        layer.x = GetNumberBox("Tile X position", layer.x, layer.x);
        message("Tile X position is now %d.", layer.x);
    } else if (keys.oHeld) {
        SetOrigin(gKAF->originX + dx, gKAF->originY);
    } else {
        layer.x = addClamped(layer.x, dx);
    }
    modified();
}

// The commands that change a layer in use; false when key is none of them.
bool layerCommand(uint8_t key, const EditKeys& keys)
{
    TILE_FRAME& layer = currentLayer();
    switch (key) {
    case kComma: layer.angle = angleBack(layer.angle, rotationStep(keys)); break;
    case kPeriod: layer.angle = angleForward(layer.angle, rotationStep(keys)); break;
    case kPadSlash: layer.zoom = zoomIn(layer.zoom, zoomStep(keys)); break;
    case kPadStar: layer.zoom = zoomOut(layer.zoom, zoomStep(keys)); break;
    case kX: layer.flags ^= kLayerFlipX; break;
    case kY: layer.flags ^= kLayerFlipY; break;
    case kT: layer.flags = nextTranslucency(layer.flags); break;
    case kC:
        if (!keys.alt)
            return true;
        scrSetMessage(layer.flags & kLayerCorner ? "Positioning from origin is enabled."
                                                 : "Positioning from corner is enabled.");
        layer.flags ^= kLayerCorner;
        break;
    default: return false;
    }
    modified();
    return true;
}

// ---- leaving -----------------------------------------------------------------------------

// Whether the loop may end: nothing unsaved, or the question answered so.
bool mayLeave()
{
    return !isModified || ChangeAcknowledge();
}

bool escapeCommand()
{
    keystatus[kEsc] = 0;
    if (f10Pressed) {
        sndKillAllSounds();
        scrSetMessage(" ");
        f10Pressed = 0;
        return true;
    }
    return !mayLeave();
}

}  // namespace

// ---- the record operations -------------------------------------------------------------

FRAMEINFO& currentFrame()
{
    return gKAF->frames[gEdit.frame];
}

TILE_FRAME& currentLayer()
{
    return currentFrame().layers[gEdit.layer];
}

int rotationStep(const EditKeys& keys)
{
    return !keys.shift ? 128 : keys.ctrl ? 1 : 4;
}

int zoomStep(const EditKeys& keys)
{
    return !keys.shift ? 4096 : keys.ctrl ? 80 : 256;
}

uint16_t angleBack(uint16_t angle, int step)
{
    return static_cast<uint16_t>(((angle - 1) & ~(step - 1)) & 2047);
}

uint16_t angleForward(uint16_t angle, int step)
{
    return static_cast<uint16_t>(((angle + step) & ~(step - 1)) & 2047);
}

int32_t zoomIn(int32_t zoom, int step)
{
    return addClamped(zoom, step);
}

int32_t zoomOut(int32_t zoom, int step)
{
    return std::max(addClamped(zoom, -step), step);
}

int32_t nextTranslucency(int32_t flags)
{
    constexpr int32_t both = kLayerTranslucent | kLayerTranslucent2;
    if (!(flags & kLayerTranslucent))
        return (flags & ~both) | kLayerTranslucent;
    if (!(flags & kLayerTranslucent2))
        return flags | both;
    return flags & ~both;
}

void swapLayers(FRAMEINFO& frame, int a, int b)
{
    std::swap(frame.layers[a], frame.layers[b]);
}

void swapLayersEverywhere(KAF& kaf, int a, int b)
{
    for (int i = 0; i < kaf.nFrames; i++)
        swapLayers(kaf.frames[i], a, b);
}

void insertLayerEverywhere(KAF& kaf, int index)
{
    for (int i = 0; i < kaf.nFrames; i++) {
        TILE_FRAME* layers = kaf.frames[i].layers;
        std::copy_backward(layers + index, layers + kMaxLayers - 1, layers + kMaxLayers);
        layers[index] = TILE_FRAME{};
    }
}

void deleteLayerEverywhere(KAF& kaf, int index)
{
    for (int i = 0; i < kaf.nFrames; i++) {
        TILE_FRAME* layers = kaf.frames[i].layers;
        std::copy(layers + index + 1, layers + kMaxLayers, layers + index);
        layers[kMaxLayers - 1] = TILE_FRAME{};
    }
}

bool insertFrame(KAF& kaf, int index)
{
    if (kaf.nFrames >= kMaxFrames)
        return false;
    std::copy_backward(kaf.frames + index, kaf.frames + kaf.nFrames, kaf.frames + kaf.nFrames + 1);
    kaf.frames[index] = FRAMEINFO{};
    kaf.nFrames++;
    return true;
}

bool deleteFrame(KAF& kaf, int index)
{
    if (index >= kaf.nFrames)
        return false;
    kaf.nFrames--;
    std::copy(kaf.frames + index + 1, kaf.frames + kaf.nFrames + 1, kaf.frames + index);
    kaf.frames[kaf.nFrames] = FRAMEINFO{};
    return true;
}

int lastFramePlace(const KAF& kaf)
{
    return std::min(kaf.nFrames, kMaxFrames - 1);
}

// ---- the dispatch ------------------------------------------------------------------------

EditKeys editReadKeys()
{
    const KeyModifiers held = keyReadModifiers();
    EditKeys keys;
    keys.shift = held.shift();
    keys.ctrl = held.ctrl();
    keys.alt = held.alt();
    keys.oHeld = keystatus[kO] != 0;
    return keys;
}

bool editCommand(uint8_t key, const EditKeys& keys)
{
    KAF& k = *gKAF;
    if (propertyCommand(key, keys))
        return true;
    if (layerInUse(currentLayer()) && layerCommand(key, keys))
        return true;

    switch (key) {
    case k1:
        SetBlinkOn();
        gEdit.frame = std::max(gEdit.frame - 1, 0);
        break;
    case k2:
        SetBlinkOn();
        nextFrame();
        break;
    case kHome:
        SetBlinkOn();
        gEdit.frame = 0;
        break;
    case kEnd:
        SetBlinkOn();
        lastFrame();
        break;
    case kPgUp:
        SetBlinkOn();
        layerUp(keys);
        break;
    case kPgDn:
        SetBlinkOn();
        layerDown(keys);
        break;
    case kIns: insertCommand(keys); break;
    case kDel: deleteCommand(keys); break;
    case kV: chooseTile(); break;
    case kUp: verticalCommand(-1, keys); break;
    case kDown: verticalCommand(+1, keys); break;
    case kLeft: horizontalCommand(-1, keys); break;
    case kRight: horizontalCommand(+1, keys); break;
    case kMinus:
        k.ticksPerFrame = std::max(k.ticksPerFrame - 1, 1);
        modified();
        break;
    case kEquals:
        k.ticksPerFrame = addClamped(k.ticksPerFrame, 1);
        modified();
        break;
    case kF2:
        if (keys.ctrl || gKAFName[0] == '\0')
            SaveAs();
        else
            SaveKAF();
        break;
    case kF3:
        if (isModified && !ChangeAcknowledge())
            break;
        LoadAs();
        gEdit = EditPosition{};
        break;
    case kSpace: PlayIt(0); break;
    case kEnter: PlayIt(1); break;
    case kQ: backgroundCommand(key, keys.shift, keys.ctrl, keys.alt); break;
    case kEsc: return escapeCommand();
    default: break;
    }
    return true;
}

void editApplyMouse(const EditKeys& keys)
{
    Mouse::Read(gFrameTicks);
    if (!(Mouse::buttons & 1))
        return;
    if (keys.oHeld) {
        SetOrigin(gKAF->originX + Mouse::dX2, gKAF->originY + Mouse::dY2);
    } else {
        SetBlinkOff();
        TILE_FRAME& layer = currentLayer();
        if (layerInUse(layer)) {
            layer.x = addClamped(layer.x, Mouse::dX2);
            layer.y = addClamped(layer.y, Mouse::dY2);
        }
    }
    modified();
}

PassResult editCommandPass()
{
    uint8_t key = keyGet();
    EditKeys keys = editReadKeys();
    if (!editCommand(key, keys))
        return PassResult::Leave;
    // A closed window asks to leave as Esc does, through the question when
    // there are unsaved changes.
    if (platTakeQuitRequest()) {
        sndKillAllSounds();
        f10Pressed = 0;
        if (mayLeave())
            return PassResult::Leave;
    }
    editApplyMouse(keys);
    TILE_FRAME& layer = currentLayer();
    if (layerInUse(layer))
        ClipTileFrame(&layer);
    bool mouseActive = Mouse::buttons != 0 || Mouse::dX2 != 0 || Mouse::dY2 != 0;
    return key == 0 && !mouseActive ? PassResult::Idle : PassResult::Active;
}
