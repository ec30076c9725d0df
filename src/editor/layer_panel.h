// The layer panel: the eight layers of the current frame, one row each, the
// frontmost (layer 8) at the top: tile number, x, y, zoom (as the status line
// shows it, 128 for the tile's own size), angle, shade, palette lookup and
// the flags as marks (X flipped left to right, Y flipped top to bottom, T1 or
// T2 translucent, C placed by its corner), the current layer highlighted.
// Each row ends in two boxes: H hides the layer in the view, S shows it
// alone; both are the view's only (view_settings.h), never the animation's.
// A left click on a row makes that layer current, on a box switches it. The
// panel sits in the corner of the screen where it covers the least of the
// animation's layers, taken over all its frames, so that it stays in place
// while the frames are stepped through.
#pragma once

#include <cstdint>
#include <span>
#include <string>

struct Editor;

struct FRAMEINFO;
struct TILE_FRAME;

enum class PanelCorner { TopRight, TopLeft, BottomRight, BottomLeft };
struct PanelBox {
    int left, top, right, bottom;  // right and bottom exclusive
    bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

// The corner is weighed again only when the frame shown changes (or the
// timeline opens or closes): weighing every layer of every frame on every
// pass would cost more than the rest of the pass.
struct PanelState {
    PanelCorner corner = PanelCorner::TopRight;
    int weighedAt = -1;  // the frame it was last weighed for
    bool weighedWithTimeline = false;
};

// The panel's box in a corner of a width x height screen, below the status
// and message lines and above the timeline when it is shown.
PanelBox layerPanelBox(PanelCorner corner, int width, int height, bool timeline);
// The corner for the frames' layers in use around the origin: the one that
// covers the least of their boxes. The corner kept so far stays unless
// another covers clearly less, so that the panel does not jump to and fro
// while a layer moves.
PanelCorner layerPanelCorner(std::span<const FRAMEINFO> frames, int originX, int originY, PanelCorner kept, int width,
                             int height, bool timeline);

// A layer's row ("3   12   -40    25  128   x1.00  512   90.0   +0   0 X.T1C":
// the zoom raw and as a factor of the tile's size, the angle raw and in
// degrees), and the flags alone ("X.T1C": '.' where a flag is clear).
std::string layerPanelRow(const TILE_FRAME& layer, int index);
std::string layerFlagsMark(int32_t flags);
// "x1.00" for zoom 65536; "90.0" for angle 512.
std::string layerZoomFactor(int32_t zoom);
std::string layerAngleDegrees(int32_t angle);

// What a point of the panel is: a layer's row, or its H or S box.
enum class PanelPart { None, Row, Hide, Solo };
struct PanelHit {
    PanelPart part = PanelPart::None;
    int layer = -1;
};
PanelHit layerPanelHit(const PanelBox& box, int x, int y);

// Draws the panel for the document's current frame and layer.
void layerPanelDraw(Editor&, bool timeline);
// A left click at (x, y): whether it lay on the panel (and what it did).
bool layerPanelClick(Editor&, int x, int y, bool timeline);
