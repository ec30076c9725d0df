// The edit loop's commands: navigation, frames and layers, placement,
// timing, files, playback and quitting, and the mouse. Each works on
// the editor's document at its position, with the modifier state of the pass; keymap.cpp
// binds them to keys (the property commands are in properties.h, the Q
// commands in editor_files.h). arg is the entry's argument in the key table.
#pragma once

#include <cstdint>
#include <functional>

#include "services/keytable.h"

struct Editor;
struct TILE_FRAME;

// The command tables of the loops that run on the editor (the edit loop and
// the preview): each entry runs as void cmd(Editor&, int arg).
using EditorCommand = KeyCommandFor<Editor>;
using EditorKeyTable = KeyTableFor<Editor>;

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

// The mouse of a pass: dragging with the left button moves the origin (O
// held) or the current layer.
void editApplyMouse(Editor&, const EditKeys& keys);
// The current layer, when in use, pulled back into the view.
void editKeepLayerInView(Editor&);
// Whether the loop may end: nothing unsaved, or the question answered so.
bool editMayLeave(Editor&);
// On the place of the next frame: whether the animation can take that frame,
// with the reason on the message line when it cannot. Elsewhere true.
bool editMayCreateFrameHere(Editor&);
// Whether the layer the commands act on is in use: the current layer, or
// while a range is marked the current layer of some frame of it.
bool editLayerInUse(const Editor&);
// The layer whose values a number box starts from: the current layer when in
// use (over a range: frame_range.h's rangeLayerToAsk), else null.
const TILE_FRAME* editLayerToAsk(const Editor&);
// While a range is marked: edit on the current layer of every frame of the
// range that has it in use, as one step named for the range (frame_range.h).
// Otherwise, when the current layer is in use: edit changes it and the animation is
// marked modified; an empty layer is left alone.
void editChangeLayerInUse(Editor&, const std::function<void(TILE_FRAME&)>& edit);
// The current layer shows the tile choose returns (given the tile to start
// from and the layer's own, 0 when empty); an empty layer takes the frame
// before's layer, a new frame's place becomes a frame. choose's 0 leaves an
// empty layer empty.
void editSetLayerTile(Editor&, const std::function<int32_t(int32_t start, int32_t current)>& choose);

// ---- navigation (arg: +1 up, -1 down for the layer commands) ------------------------
void editPreviousFrame(Editor&, int);
void editNextFrame(Editor&, int);
void editFirstFrame(Editor&, int);
void editNextFramePlace(Editor&, int);
void editSelectLayer(Editor&, int dir);
void editSwapLayer(Editor&, int dir);
void editSwapLayerEverywhere(Editor&, int dir);

// ---- frames and layers -----------------------------------------------------------------
void editInsertLayerEverywhere(Editor&, int);
void editInsertFrame(Editor&, int);
void editCopyPreviousLayer(Editor&, int);
void editDeleteLayerEverywhere(Editor&, int);
void editDeleteFrame(Editor&, int);
void editClearLayer(Editor&, int);
void editChooseTile(Editor&, int);

// ---- placement (arg: the direction, or the step of a turn or zoom) ------------------
void editAskLayerY(Editor&, int dir);
void editMoveVertically(Editor&, int dir);
void editAskLayerX(Editor&, int);
void editMoveHorizontally(Editor&, int dir);
void editTurnBack(Editor&, int step);
void editTurnOn(Editor&, int step);
void editZoomIn(Editor&, int step);
void editZoomOut(Editor&, int step);
void editFlipX(Editor&, int);
void editFlipY(Editor&, int);
void editNextTranslucency(Editor&, int);
void editSwitchPlacement(Editor&, int);

// ---- timing, files, playback, quitting ------------------------------------------------
void editChangeRate(Editor&, int ticks);
void editSaveAs(Editor&, int);
void editSave(Editor&, int);
void editLoad(Editor&, int);
void editPlay(Editor&, int loop);
void editEscape(Editor&, int);
