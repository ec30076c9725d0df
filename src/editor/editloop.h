// The edit loop and its screen: each pass draws the background, the message
// line, the current frame, the origin cross, the box around the current layer
// and the status lines, shows the page, then carries out at most one command
// (commands.h). The layout operations keep layers in view and move the origin.
#pragma once

#include <cstddef>
#include <cstdint>

struct FRAMEINFO;
struct KAF;
struct TILE_FRAME;
struct ZFONT;

// Runs until the user leaves; then releases gKAF to the resource heap and
// sets it to null.
void EditLoop();
// The drawing part of one pass, for the current position gEdit; the page is
// shown after that many waits for the display's retrace.
void editDrawPass(int retraces = 1);

// Moves the layer so that its tile, at its own size, keeps at least one pixel
// inside the 320 x 200 view.
void ClipTileFrame(TILE_FRAME* layer);
// Moves the origin, clamped to the view. With Ctrl held every layer of every
// frame moves the other way, so the picture stays put; otherwise the picture
// moves with the origin and layers that would leave the view are pulled back.
void SetOrigin(int x, int y);
void DrawOrigin(int colour);
void HighlightFrame(const TILE_FRAME* layer);

// Text at a fixed pitch (pitch above 0) or the font's own advances; without a
// font, the 8 x 8 character set at an advance of 6.
void myGfxDrawText(int x, int y, int colour, const char* text, const ZFONT* font, int pitch);
int myGfxGetTextLen(const char* text, const ZFONT* font, int pitch);

// ---- the pieces behind the drawing, for tests --------------------------------

// A tile's size and placement offsets; all 0 for numbers outside the tile set.
struct TileShape {
    int w, h;    // tilesizx, tilesizy
    int dx, dy;  // signed offsets from picanm
};
TileShape tileShape(int32_t tile);
// The point of the tile that the layer's x, y place: its top-left corner with
// flag 16, else its centre shifted by the tile's offsets.
void layerHotSpot(const TILE_FRAME& layer, const TileShape& shape, int* hx, int* hy);

// The box HighlightFrame draws, in screen pixels (lines at left, top, right,
// bottom inclusive).
struct FrameBox {
    int left, top, right, bottom;
};
FrameBox layerBox(const TILE_FRAME& layer, int originX, int originY);
// ClipTileFrame's rule for a tile shape and origin.
void clipLayer(TILE_FRAME* layer, const TileShape& shape, int originX, int originY);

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
