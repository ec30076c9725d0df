// The layer panel: its place, its rows and the clicks on them.
#include "editor/layer_panel.h"

#include <algorithm>
#include <cstdio>

#include "anim/kaf.h"
#include "editor/document.h"
#include "editor/editor_context.h"
#include "editor/layout.h"
#include "editor/status_text.h"
#include "editor/timeline.h"
#include "editor/view_settings.h"
#include "engine/engine.h"
#include "gfx/gfx.h"
#include "gui/blink.h"
#include "gui/draw.h"
#include "screen/screen.h"

namespace {

// Places, draws and hit-tests a panel that lists the layers of the current frame. layerPanelDraw
// picks the corner where the panel hides least of the animation and keeps it in ed.panel;
// layerPanelClick rebuilds the box from that kept corner, so clicks land on what was drawn last.
// Drawing and hit-testing share rowTop and the box offsets, which keeps the visible rows and the
// clickable ones together.
constexpr int kWidth = 392, kRowHeight = 11, kHeaderHeight = 13, kMargin = 4;
// 13 + 8 * 11 + 2 * 4 = 109. The 8 is the number of rows and has to agree with kMaxLayers, by
// which rowTop places them.
constexpr int kHeight = kHeaderHeight + 8 * kRowHeight + 2 * kMargin;
constexpr int kTopBelowStatus = 54;  // the status and message lines end at row 48
constexpr int kBoxSize = 10;
// 392 - 4 - 20 - 4 = 364, and kSoloBox is 378. The four columns between the two boxes belong to
// neither.
constexpr int kHideBox = kWidth - kMargin - 2 * kBoxSize - 4;  // from the panel's left edge
constexpr int kSoloBox = kWidth - kMargin - kBoxSize;
constexpr const char* kHeader = "L TILE     X     Y ZOOM  FACTOR  ANG    DEG  SHD PAL FLAGS";

// With eight layers, index 7 starts 17 below the panel's top and index 0 starts at 94, ending at
// 105, just above the bottom margin.
int rowTop(const PanelBox& box, int layer)
{
    // Layer 8 at the top.
    return box.top + kMargin + kHeaderHeight + (kMaxLayers - 1 - layer) * kRowHeight;
}

// How much of the layers' boxes the panel would cover there, in all frames.
int64_t covered(std::span<const FRAMEINFO> frames, int originX, int originY, const PanelBox& panel)
{
    // A sum over layers and frames, not a union: a spot covered by two layers, or in ten frames,
    // counts that many times. 64 bits hold the total.
    int64_t area = 0;
    for (const FRAMEINFO& frame : frames)
        for (const TILE_FRAME& layer : frame.layers) {
            if (layer.id <= 0)
                continue;
            const FrameBox b = layerBox(layer, originX, originY);
            // A layer's right and bottom edges are inclusive, the panel's are exclusive, hence the
            // + 1; widening first keeps it from overflowing. A layer from 10 to 19 inside the
            // panel gives 10 columns.
            const int64_t w =
                std::min<int64_t>(int64_t(b.right) + 1, panel.right) - std::max<int64_t>(b.left, panel.left);
            const int64_t h =
                std::min<int64_t>(int64_t(b.bottom) + 1, panel.bottom) - std::max<int64_t>(b.top, panel.top);
            // Both must be positive: for a layer that misses the panel in both directions, two
            // negative sizes would multiply to a positive area.
            if (w > 0 && h > 0)
                area += w * h;
        }
    return area;
}

void fill(int x0, int y0, int x1, int y1, int colour)
{
    // The fill colour is a global of the drawing code and stays set after this call.
    gColor = colour;
    gfxFillBox(x0, y0, x1, y1);
}

void drawBox(int x, int y, const char* letter, bool on, int onColour)
{
    fill(x, y, x + kBoxSize, y + kBoxSize, on ? onColour : gStdColor[20]);
    DrawRect(x, y, x + kBoxSize, y + kBoxSize, gStdColor[0]);
    myGfxDrawText(x + 2, y + 1, on ? gStdColor[15] : gStdColor[8], letter, nullptr, 0);
}

}  // namespace

// Top corners start below the status lines; bottom ones end above the timeline when it is shown.
// At 640 by 480 the top right box starts at 244, 54, and the bottom right one without a timeline
// at 244, 367.
PanelBox layerPanelBox(PanelCorner corner, int width, int height, bool timeline)
{
    const bool right = corner == PanelCorner::TopRight || corner == PanelCorner::BottomRight;
    const bool top = corner == PanelCorner::TopRight || corner == PanelCorner::TopLeft;
    const int left = right ? width - kMargin - kWidth : kMargin;
    const int bottomEdge = height - (timeline ? kTimelineHeight : 0) - kMargin;
    const int y = top ? kTopBelowStatus : bottomEdge - kHeight;
    return PanelBox{left, y, left + kWidth, y + kHeight};
}

// Prefers the corner already in use, so that the panel does not jump about for a small gain.
// Without frames every area is 0 and kept is returned.
PanelCorner layerPanelCorner(std::span<const FRAMEINFO> frames, int originX, int originY, PanelCorner kept, int width,
                             int height, bool timeline)
{
    const PanelCorner corners[] = {PanelCorner::TopRight, PanelCorner::TopLeft, PanelCorner::BottomRight,
                                   PanelCorner::BottomLeft};
    PanelCorner best = kept;
    int64_t bestArea = covered(frames, originX, originY, layerPanelBox(kept, width, height, timeline));
    // Held back for the final test, as bestArea shrinks in the loop. The panel's area is 392 * 109
    // = 42728, an eighth is 5341, so with 10 frames a move has to save more than 53410.
    const int64_t keptArea = bestArea;
    for (PanelCorner corner : corners) {
        const int64_t area = covered(frames, originX, originY, layerPanelBox(corner, width, height, timeline));
        if (area < bestArea) {
            best = corner;
            bestArea = area;
        }
    }
    // A change must save at least an eighth of the panel's area in each frame.
    return keptArea - bestArea > int64_t(kWidth) * kHeight / 8 * int64_t(frames.size()) ? best : kept;
}

// Each flag has a fixed place, with a dot when unset, so the marks line up between rows. A flip in
// x with the first translucency gives "X.T1."; kLayerTranslucent2 alone shows nothing.
std::string layerFlagsMark(int32_t flags)
{
    std::string mark = ".....";
    if (flags & kLayerFlipX)
        mark[0] = 'X';
    if (flags & kLayerFlipY)
        mark[1] = 'Y';
    if (flags & kLayerTranslucent) {
        mark[2] = 'T';
        mark[3] = flags & kLayerTranslucent2 ? '2' : '1';
    }
    if (flags & kLayerCorner)
        mark[4] = 'C';
    return mark;
}

// 65536 is natural size: 32768 gives "x0.50".
std::string layerZoomFactor(int32_t zoom)
{
    char text[24];
    std::snprintf(text, sizeof text, "x%.2f", zoom / 65536.0);
    return text;
}

// A full turn is 2048 units, so 512 gives "90.0".
std::string layerAngleDegrees(int32_t angle)
{
    char text[24];
    std::snprintf(text, sizeof text, "%.1f", angle * 360.0 / 2048.0);
    return text;
}

// Column widths follow kHeader and have to change with it. Layers are numbered from 1, and an
// empty one shows only its number and a dash. Zoom appears twice, shifted down by 9 bits (65536
// gives 128) and as a factor.
std::string layerPanelRow(const TILE_FRAME& layer, int index)
{
    char row[128];
    if (layer.id <= 0)
        std::snprintf(row, sizeof row, "%d    -", index + 1);
    else
        std::snprintf(row, sizeof row, "%d %4d %5d %5d %4d %7s %4d %6s %+4d %3d %s", index + 1, layer.id, layer.x,
                      layer.y, layer.zoom >> 9, layerZoomFactor(layer.zoom).c_str(), layer.angle,
                      layerAngleDegrees(layer.angle).c_str(), layer.shade, layer.pal,
                      layerFlagsMark(layer.flags).c_str());
    return row;
}

// Inside the panel but off the rows, as on the header, the result is the same default hit as
// outside it. On a row, whatever is not one of the two boxes counts as Row, the gap between them
// included.
PanelHit layerPanelHit(const PanelBox& box, int x, int y)
{
    PanelHit hit;
    if (!box.contains(x, y))
        return hit;
    for (int layer = 0; layer < kMaxLayers; layer++) {
        const int top = rowTop(box, layer);
        if (y < top || y >= top + kRowHeight)
            continue;
        hit.layer = layer;
        const int dx = x - box.left;
        hit.part = dx >= kHideBox && dx < kHideBox + kBoxSize   ? PanelPart::Hide
                   : dx >= kSoloBox && dx < kSoloBox + kBoxSize ? PanelPart::Solo
                                                                : PanelPart::Row;
    }
    return hit;
}

void layerPanelDraw(Editor& ed, bool timeline)
{
    const KAF& k = ed.document.record();
    const EditPosition& at = ed.document.position();
    const FRAMEINFO& frame = k.frames[at.frame];
    // Weighed again only when the frame or the timeline changes, so the panel stays put while a
    // layer is being moved under it.
    if (at.frame != ed.panel.weighedAt || timeline != ed.panel.weighedWithTimeline) {
        ed.panel.corner = layerPanelCorner(std::span(k.frames, size_t(k.nFrames)), k.originX, k.originY,
                                           ed.panel.corner, xdim, ydim, timeline);
        ed.panel.weighedAt = at.frame;
        ed.panel.weighedWithTimeline = timeline;
    }
    const PanelBox box = layerPanelBox(ed.panel.corner, xdim, ydim, timeline);

    fill(box.left, box.top, box.right, box.bottom, gStdColor[20]);
    DrawBevel(box.left, box.top, box.right, box.bottom, gStdColor[16], gStdColor[24]);
    myGfxDrawText(box.left + kMargin + 2, box.top + kMargin + 2, gStdColor[8], kHeader, nullptr, 0);
    myGfxDrawText(box.left + kHideBox + 2, box.top + kMargin + 2, gStdColor[8], "H", nullptr, 0);
    myGfxDrawText(box.left + kSoloBox + 2, box.top + kMargin + 2, gStdColor[8], "S", nullptr, 0);

    const LayerVisibility& visible = ed.view.layers;
    for (int layer = 0; layer < kMaxLayers; layer++) {
        const int top = rowTop(box, layer);
        const bool current = layer == at.layer;
        if (current)
            fill(box.left + 2, top, box.right - 2, top + kRowHeight, gStdColor[1]);
        // The current row keeps its own colour even when its layer is hidden; among the others,
        // the colour tells shown layers from those not shown.
        const int colour = current ? gStdColor[15] : visible.shows(layer) ? gStdColor[0] : gStdColor[8];
        // A copy of the caller's clip. The row text is cut off before the H box, and the old clip
        // must be back before the boxes are drawn, since they lie outside the narrowed one.
        const Rect clip = clipRect;
        gfxSetClip(box.left, box.top, box.left + kHideBox - 2, box.bottom);
        myGfxDrawText(box.left + kMargin + 2, top + 2, colour, layerPanelRow(frame.layers[layer], layer).c_str(),
                      nullptr, 0);
        gfxSetClip(clip.left, clip.top, clip.right, clip.bottom);
        drawBox(box.left + kHideBox, top, "H", visible.isHidden(layer), gStdColor[12]);
        drawBox(box.left + kSoloBox, top, "S", visible.solo == layer, gStdColor[6]);
    }
}

// True for a click anywhere on the panel, the header and margins included, even when it changes
// nothing.
bool layerPanelClick(Editor& ed, int x, int y, bool timeline)
{
    const PanelBox box = layerPanelBox(ed.panel.corner, xdim, ydim, timeline);
    if (!box.contains(x, y))
        return false;
    const PanelHit hit = layerPanelHit(box, x, y);
    switch (hit.part) {
    case PanelPart::Row:
        SetBlinkOn();
        ed.document.setPosition({ed.document.position().frame, hit.layer});
        break;
    case PanelPart::Hide: viewSetHidden(ed, hit.layer, !ed.view.layers.isHidden(hit.layer)); break;
    // S on the layer that is already solo passes -1, which ends the solo view.
    case PanelPart::Solo: viewSetSolo(ed, ed.view.layers.solo == hit.layer ? -1 : hit.layer); break;
    case PanelPart::None: break;
    }
    return true;
}
