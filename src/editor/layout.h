// Layout of the layers in the 320 x 200 view: where a layer's tile lies, the
// box drawn around it, keeping it in view, and moving the origin. The
// operations take what they depend on (the origin, the modifier) as
// arguments or from the editor's document; none reads the keyboard.
#pragma once

#include <cstdint>

struct Editor;

struct TILE_FRAME;

// A tile's size and placement offsets; all 0 for numbers outside the tile set.
struct TileShape {
    int w, h;    // tilesizx, tilesizy
    int dx, dy;  // signed offsets from picanm
};
TileShape tileShape(int32_t tile);
// The point of the tile that the layer's x, y place: its top-left corner with
// flag 16, else its centre shifted by the tile's offsets.
void layerHotSpot(const TILE_FRAME& layer, const TileShape& shape, int* hx, int* hy);

// The box around a layer's unturned tile at its zoom, in screen pixels
// (lines at left, top, right, bottom inclusive).
struct FrameBox {
    int left, top, right, bottom;
};
FrameBox layerBox(const TILE_FRAME& layer, int originX, int originY);

// ClipTileFrame's rule for a tile shape and origin.
void clipLayer(TILE_FRAME* layer, const TileShape& shape, int originX, int originY);
// Moves the layer so that its tile, at its own size, keeps at least one pixel
// inside the 320 x 200 view around the document's origin.
void ClipTileFrame(Editor&, TILE_FRAME* layer);
// Moves the document's origin, clamped to the view (so x and y may be any
// sum of an origin from a file and a step). With pictureStays (Ctrl held)
// every layer of every frame moves the other way, so the picture stays put;
// otherwise the picture moves with the origin and layers that would leave the
// view are pulled back.
void SetOrigin(Editor&, int64_t x, int64_t y, bool pictureStays);
