// Ghosts of the neighbouring frames.
#include "editor/onion.h"

#include <array>
#include <cstring>
#include <vector>

#include "anim/kaf.h"
#include "editor/editor_context.h"
#include "editor/layout.h"
#include "engine/engine.h"
#include "screen/screen.h"
#include "view/view.h"

namespace {

constexpr int kShadeRows = 64;
// The palette lookup a ghost is drawn with. Its slot holds the tint only
// while ghosts are drawn, so layers of a file that name it keep their own.
constexpr uint8_t kGhostPalookup = 255;

// The tints as weights of a colour's brightness for red, green and blue, in
// 1/256: the palette's components stay within their own range.
struct Tint {
    int red, green, blue;
};
constexpr Tint kTints[2] = {{90, 170, 256}, {256, 150, 64}};

enum class GhostTint { Before, After };

// The rows of the status and message lines (as the band behind them covers
// them): no ghost tints them.
constexpr int kStatusRows = 52;

// A layer whose box covers the whole view (a full-screen overlay, a tint)
// has no ghost: its ghost would flood the view with the tint.
bool coversView(const TILE_FRAME& layer, const KAF& k)
{
    const FrameBox box = layerBox(layer, k.originX, k.originY);
    return box.left <= 0 && box.top <= 0 && box.right >= xdim - 1 && box.bottom >= ydim - 1;
}

std::vector<uint8_t> makeTable(const Tint& tint)
{
    std::vector<uint8_t> table(kShadeRows * 256);
    const uint8_t* shades = palookup[0];
    for (int row = 0; row < kShadeRows; row++)
        for (int c = 0; c < 256; c++) {
            const int shaded = shades ? shades[row * 256 + c] : c;
            const uint8_t* rgb = &palette[shaded * 3];
            const int brightness = (30 * rgb[0] + 59 * rgb[1] + 11 * rgb[2]) / 100;
            table[row * 256 + c] = scrFindClosestColor(brightness * tint.red / 256, brightness * tint.green / 256,
                                                       brightness * tint.blue / 256);
        }
    return table;
}

const uint8_t* tintTable(Editor& ed, GhostTint tint)
{
    std::vector<uint8_t>& table = ed.onion.tables[int(tint)];
    if (table.empty())
        table = makeTable(kTints[int(tint)]);
    return table.data();
}

void drawGhost(Editor& ed, const KAF& k, const FRAMEINFO& frame, GhostTint tint, const LayerVisibility& layers,
               int shade)
{
    uint8_t* const kept = palookup[kGhostPalookup];
    palookup[kGhostPalookup] = const_cast<uint8_t*>(tintTable(ed, tint));
    for (int i = 0; i < kMaxLayers; i++) {
        TILE_FRAME ghost = frame.layers[i];
        if (ghost.id <= 0 || !layers.shows(i) || coversView(ghost, k))
            continue;
        ghost.pal = kGhostPalookup;
        ghost.flags = (ghost.flags & ~(kLayerTranslucent | kLayerTranslucent2)) | kLayerTranslucent;
        DrawFrame(k.originX, k.originY, &ghost, shade, 2);
    }
    palookup[kGhostPalookup] = kept;
}

void addGhostKey(Editor& ed, const FRAMEINFO& frame, GhostTint tint, const LayerVisibility& layers, ViewKey* key)
{
    key->add(tintTable(ed, tint));
    for (int i = 0; i < kMaxLayers; i++) {
        const TILE_FRAME& layer = frame.layers[i];
        if (layer.id <= 0 || !layers.shows(i))
            continue;
        key->add(i);
        key->add(layer);
        if (layer.id < kMaxTiles)
            key->add(animateoffs((int16_t)layer.id, (int16_t)0xC000));
    }
}

}  // namespace

void onionGhostKey(Editor& ed, const KAF& k, int frame, OnionSkin skin, const LayerVisibility& layers, int shade,
                   ViewKey* key)
{
    key->add(skin);
    key->add(k.originX);
    key->add(k.originY);
    key->add(shade);
    key->add(palookup[0]);
    key->add(transluc);
    if (skin != OnionSkin::Off && frame > 0)
        addGhostKey(ed, k.frames[frame - 1], GhostTint::Before, layers, key);
    key->add(uint8_t(0xFF));  // keeps the frame before apart from the frame after
    if (skin == OnionSkin::PreviousAndNext && frame + 1 < k.nFrames)
        addGhostKey(ed, k.frames[frame + 1], GhostTint::After, layers, key);
}

void onionDrawGhosts(Editor& ed, const KAF& k, int frame, OnionSkin skin, const LayerVisibility& layers, int shade)
{
    if (skin == OnionSkin::Off)
        return;
    // The status and message rows as they are before the ghosts, put back
    // after them.
    const int rows = kStatusRows < ydim ? kStatusRows : ydim;
    std::vector<uint8_t> statusRows(size_t(rows) * size_t(xdim));
    for (int y = 0; y < rows; y++)
        std::memcpy(&statusRows[size_t(y) * xdim], frameplace + ylookup[y], size_t(xdim));
    if (frame > 0)
        drawGhost(ed, k, k.frames[frame - 1], GhostTint::Before, layers, shade);
    if (skin == OnionSkin::PreviousAndNext && frame + 1 < k.nFrames)
        drawGhost(ed, k, k.frames[frame + 1], GhostTint::After, layers, shade);
    for (int y = 0; y < rows; y++)
        std::memcpy(frameplace + ylookup[y], &statusRows[size_t(y) * xdim], size_t(xdim));
}
