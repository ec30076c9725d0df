// The edit loop's commands: after drawing, each pass carries out at most one
// key command, then applies the mouse and keeps the current layer in view.
// The commands work on gKAF at the position gEdit; the property commands of
// the frame and layer are in properties.h, the Q commands in editor_files.h.
#pragma once

#include <cstdint>

#include "anim/kaf.h"

// The modifier state of a pass, read once after its key.
struct EditKeys {
    bool shift = false;  // either Shift
    bool ctrl = false;   // either Ctrl
    bool alt = false;    // either Alt
    bool oHeld = false;  // the O key: commands move the origin
};
EditKeys editReadKeys();

// The command part of a pass: the next key, the mouse, the layer kept in view,
// and a closed window taken as a request to leave. Idle when there was no
// key and the mouse neither moved nor had a button down.
enum class PassResult { Leave, Active, Idle };
PassResult editCommandPass();
// One key command with the given modifiers; false when it leaves the loop.
bool editCommand(uint8_t key, const EditKeys& keys);
// The mouse of a pass: dragging with the left button moves the origin (O
// held) or the current layer.
void editApplyMouse(const EditKeys& keys);

// Shown when a command would go past the record's last frame.
constexpr const char* kAnimationFullMessage = "The animation is full (1024 frames).";

// ---- the record operations behind the commands ---------------------------------

// The current frame and layer of gEdit.
FRAMEINFO& currentFrame();
TILE_FRAME& currentLayer();
inline bool layerInUse(const TILE_FRAME& layer)
{
    return layer.id > 0;
}

// The steps of the comma, full stop, Pad/ and Pad* keys.
int rotationStep(const EditKeys& keys);
int zoomStep(const EditKeys& keys);
uint16_t angleBack(uint16_t angle, int step);     // the previous multiple of step
uint16_t angleForward(uint16_t angle, int step);  // the next multiple of step
int32_t zoomIn(int32_t zoom, int step);
int32_t zoomOut(int32_t zoom, int step);  // never below step
// Translucency 0 (flag 1 clear), 1 (flag 1), 2 (flags 1 and 32), in turn.
int32_t nextTranslucency(int32_t flags);

// Layer a and b swap in one frame, or in frames 0..nFrames-1.
void swapLayers(FRAMEINFO& frame, int a, int b);
void swapLayersEverywhere(KAF& kaf, int a, int b);
// In every frame: layers index..6 move up one place (layer 7 is lost) and
// layer index is cleared; or layers above index move down and layer 7 is cleared.
void insertLayerEverywhere(KAF& kaf, int index);
void deleteLayerEverywhere(KAF& kaf, int index);
// An empty frame at index (false when the record is full); the frame at
// index removed (false when index is not a frame).
bool insertFrame(KAF& kaf, int index);
bool deleteFrame(KAF& kaf, int index);
// The last place the edit position may take: the place of the next frame,
// or the last frame when the record is full.
int lastFramePlace(const KAF& kaf);
