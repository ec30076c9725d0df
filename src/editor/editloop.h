// The edit loop and its screen: each pass draws the background, the message
// line, the current frame, the origin cross, the box around the current layer
// and the status lines, shows the page, then carries out at most one command
// (keymap.h), applies the mouse and keeps the current layer in view.
#pragma once

#include <cstddef>
#include <cstdint>

#include "view/view.h"

struct Editor;

struct FRAMEINFO;
struct TILE_FRAME;
struct ZFONT;

// What the edit loop's screen shows and the pictures kept for it. A pass
// draws and shows the page only when what it would show differs from the
// pass drawn last: a key or the mouse, the blink of the highlight, an
// animated tile's next frame, the message line, a setting. Otherwise it
// waits for the next event or the next change that time brings.
struct EditScreenState {
    ViewCache cache;      // the background, and with it the message line and the ghosts
    ViewPages pages;      // whole screens drawn since the last key or mouse event, by their keys
    ViewKey shown;        // what the latest pass drawn showed
    bool changed = true;  // the next pass draws whatever the key says
};

// Runs until the user leaves; then gives the record back to the resource
// heap.
void EditLoop(Editor&);
// Marks the screen as changed, dropping the pictures kept for it: for
// whoever changes what the key cannot see (tile pixels or palette lookups
// changed in place, a reload from disk). The next pass draws.
void editMarkViewChanged(Editor&);
// The pass's start (the clock, the blink, the sounds), then the drawing and
// the page shown when the screen changed (true); else a wait for the next
// event or time-driven change in its place (false).
bool editShowPass(Editor&, int retraces = 1);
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
