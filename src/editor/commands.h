// The edit loop's commands: navigation, frames and layers, placement,
// timing, files, playback and quitting, and the mouse. Each works on
// gDocument at its position, with the modifier state of the pass; keymap.cpp
// binds them to keys (the property commands are in properties.h, the Q
// commands in editor_files.h). arg is the entry's argument in the key table.
#pragma once

#include <cstdint>
#include <functional>

struct TILE_FRAME;

// The modifier state of a pass, read once after its key.
struct EditKeys {
    bool shift = false;  // either Shift
    bool ctrl = false;   // either Ctrl
    bool alt = false;    // either Alt
    bool oHeld = false;  // the O key: commands move the origin

    uint8_t mods() const;  // kModShift, kModCtrl, kModAlt
};
EditKeys editReadKeys();

// What the edit loop keeps beside the document.
struct EditLoopState {
    EditKeys keys;            // the modifier state of the pass being carried out
    bool f10Pressed = false;  // a frame sound was started with F10; the next Esc stops it
    bool leave = false;       // the loop ends after this pass
};
extern EditLoopState gEditLoop;

// The mouse of a pass: dragging with the left button moves the origin (O
// held) or the current layer.
void editApplyMouse(const EditKeys& keys);
// The current layer, when in use, pulled back into the view.
void editKeepLayerInView();
// Whether the loop may end: nothing unsaved, or the question answered so.
bool editMayLeave();
// On the place of the next frame: whether the animation can take that frame,
// with the reason on the message line when it cannot. Elsewhere true.
bool editMayCreateFrameHere();
// When the current layer is in use: edit changes it and the animation is
// marked modified; an empty layer is left alone.
void editChangeLayerInUse(const std::function<void(TILE_FRAME&)>& edit);

// ---- navigation (arg: +1 up, -1 down for the layer commands) ------------------------
void editPreviousFrame(int);
void editNextFrame(int);
void editFirstFrame(int);
void editNextFramePlace(int);
void editSelectLayer(int dir);
void editSwapLayer(int dir);
void editSwapLayerEverywhere(int dir);

// ---- frames and layers -----------------------------------------------------------------
void editInsertLayerEverywhere(int);
void editInsertFrame(int);
void editCopyPreviousLayer(int);
void editDeleteLayerEverywhere(int);
void editDeleteFrame(int);
void editClearLayer(int);
void editChooseTile(int);

// ---- placement (arg: the direction, or the step of a turn or zoom) ------------------
void editAskLayerY(int dir);
void editMoveVertically(int dir);
void editAskLayerX(int);
void editMoveHorizontally(int dir);
void editTurnBack(int step);
void editTurnOn(int step);
void editZoomIn(int step);
void editZoomOut(int step);
void editFlipX(int);
void editFlipY(int);
void editNextTranslucency(int);
void editSwitchPlacement(int);

// ---- timing, files, playback, quitting ------------------------------------------------
void editChangeRate(int ticks);
void editSaveAs(int);
void editSave(int);
void editLoad(int);
void editPlay(int loop);
void editEscape(int);
