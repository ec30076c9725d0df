// Layer placement in the view and the origin moves.
#include "editor/layout.h"

#include <algorithm>

#include "anim/kaf.h"
#include "editor/document.h"
#include "editor/editor_context.h"
#include "engine/engine.h"

namespace {

// The view's size in animation units; layerBox doubles these to reach screen pixels.
constexpr int kViewWidth = 320;  // animation units
constexpr int kViewHeight = 200;

int32_t clampToInt(int64_t v)
{
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

TileShape tileShape(int32_t tile)
{
    // Layer ids can come from a file, so a number outside the tile set must not index the engine's
    // arrays; it counts as an empty tile.
    if (tile < 0 || tile >= kMaxTiles)
        return {0, 0, 0, 0};
    // The offsets are two bytes of picanm, x in bits 8 to 15 and y in bits 16 to 23. The cast to
    // int8_t gives them their sign: 0xFF becomes -1.
    return {tilesizx[tile], tilesizy[tile], static_cast<int8_t>((picanm[tile] >> 8) & 0xFF),
            static_cast<int8_t>((picanm[tile] >> 16) & 0xFF)};
}

void layerHotSpot(const TILE_FRAME& layer, const TileShape& shape, int* hx, int* hy)
{
    if (layer.flags & kLayerCorner) {
        *hx = 0;
        *hy = 0;
    } else {
        *hx = shape.w / 2 + shape.dx;
        *hy = shape.h / 2 + shape.dy;
    }
}

FrameBox layerBox(const TILE_FRAME& layer, int originX, int originY)
{
    TileShape shape = tileShape(layer.id);
    int hx, hy;
    layerHotSpot(layer, shape, &hx, &hy);
    // Worked in 64 bits, since a position and zoom from a file could overflow an int. The zoom is
    // 16.16 fixed point, so 65536 leaves the hot spot's distance as it is.
    int64_t x0 = int64_t(originX) + layer.x - ((int64_t(hx) * layer.zoom) >> 16);
    int64_t y0 = int64_t(originY) + layer.y - ((int64_t(hy) * layer.zoom) >> 16);
    // The lines run just outside the tile's pixels. With the tile's left edge at 155 and a width
    // of 10 at zoom 65536, the tile fills pixels 310 to 329, left is 309 and right is 330.
    int64_t left = 2 * x0 - 1, top = 2 * y0 - 1;
    int64_t right = left + 2 * ((int64_t(shape.w) * layer.zoom) >> 16) + 1;
    int64_t bottom = top + 2 * ((int64_t(shape.h) * layer.zoom) >> 16) + 1;
    return {clampToInt(left), clampToInt(top), clampToInt(right), clampToInt(bottom)};
}

void clipLayer(TILE_FRAME* layer, const TileShape& shape, int originX, int originY)
{
    int hx, hy;
    layerHotSpot(*layer, shape, &hx, &hy);
    // The tile's left edge in the view is x - ox, so the limits below keep that edge between 1 - w
    // and 319. For a width of 10, a hot spot at 5 and an origin of 160, x may run from -164 to
    // 164.
    int64_t ox = int64_t(hx) - originX, oy = int64_t(hy) - originY;
    int64_t x = layer->x, y = layer->y;
    if (x < ox - shape.w + 1)
        x = ox - shape.w + 1;
    if (x > ox + kViewWidth - 1)
        x = ox + kViewWidth - 1;
    if (y < oy - shape.h + 1)
        y = oy - shape.h + 1;
    if (y > oy + kViewHeight - 1)
        y = oy + kViewHeight - 1;
    layer->x = clampToInt(x);
    layer->y = clampToInt(y);
}

void ClipTileFrame(Editor& ed, TILE_FRAME* layer)
{
    const KAF& k = ed.document.record();
    clipLayer(layer, tileShape(layer->id), k.originX, k.originY);
}

void SetOrigin(Editor& ed, int64_t newX, int64_t newY, bool pictureStays)
{
    const KAF& k = ed.document.record();
    const int32_t x = static_cast<int32_t>(std::clamp<int64_t>(newX, 0, kViewWidth - 1));
    const int32_t y = static_cast<int32_t>(std::clamp<int64_t>(newY, 0, kViewHeight - 1));
    if (pictureStays) {
        // Taken before setOrigin replaces the old origin, and from the clamped x and y: a move
        // from 315 to 325 stops at 319, so the layers shift by 4 and not by 10.
        const int64_t dx = int64_t(x) - k.originX, dy = int64_t(y) - k.originY;
        ed.document.changeEveryLayer([&](TILE_FRAME& layer) {
            layer.x = clampToInt(layer.x - dx);
            layer.y = clampToInt(layer.y - dy);
        });
        ed.document.setOrigin(x, y);
    } else {
        // The origin must be set first here, because ClipTileFrame reads it from the document.
        ed.document.setOrigin(x, y);
        ed.document.changeEveryLayer([&](TILE_FRAME& layer) { ClipTileFrame(ed, &layer); });
    }
}
