// The edit loop and its screen: each pass draws the background, the message
// line, the current frame, the origin cross, the box around the current layer
// and the status lines, shows the page, then carries out at most one command
// (keymap.h), applies the mouse and keeps the current layer in view.
#pragma once

#include <cstddef>
#include <cstdint>

struct Editor;

struct FRAMEINFO;
struct TILE_FRAME;
struct ZFONT;

// Runs until the user leaves; then gives the record back to the resource
// heap.
void EditLoop(Editor&);
// The drawing part of one pass, at the document's position; the page is
// shown after that many waits for the display's retrace.
void editDrawPass(Editor&, int retraces = 1);
// The command part of a pass: the next key, a closed window taken as a
// request to leave, the mouse and the layer kept in view. Idle when there
// was no key and the mouse neither moved nor had a button down.
enum class PassResult { Leave, Active, Idle };
PassResult editCommandPass(Editor&);

// The origin cross in the colour, and the box around a layer in use.
void DrawOrigin(Editor&, int colour);
void HighlightFrame(Editor&, const TILE_FRAME* layer);

// ---- the pieces behind the drawing, for tests --------------------------------

// The status texts, as the pass draws them (buffers of kMessageBufferSize).
void statusLayerLabel(char* out, int layerIndex);  // "LAYER 2/8: "
void statusLayerValues(char* out, const TILE_FRAME& layer);
void statusFrame(char* out, int frameIndex, int nFrames);  // "FRAME 3/11"
void statusTicks(char* out, int ticksPerFrame);
void statusTrigger(char* out, const FRAMEINFO& frame);
void statusSound(char* out, const FRAMEINFO& frame);
void statusPriority(char* out, const FRAMEINFO& frame);
void statusMute(char* out, const FRAMEINFO& frame);
void statusTime(char* out, int frameIndex, int ticksPerFrame);  // "01:030"
void statusOrigin(char* out, int originX, int originY);
