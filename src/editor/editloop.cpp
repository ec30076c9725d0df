// The edit loop's pass: drawing, the layout operations and the status texts.
#include "editor/editloop.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "anim/kaf.h"
#include "config/config.h"
#include "editor/commands.h"
#include "editor/editor.h"
#include "editor/editor_files.h"
#include "engine/engine.h"
#include "gfx/gfx.h"
#include "gui/blink.h"
#include "platform/platform.h"
#include "resource/resource.h"
#include "screen/screen.h"
#include "services/debug.h"
#include "services/gameclock.h"
#include "services/key.h"
#include "sound/sound.h"
#include "view/view.h"

namespace {

constexpr int kViewWidth = 320;  // animation units
constexpr int kViewHeight = 200;
constexpr int kPitch = 7;  // pixels per character of the status texts
constexpr uint8_t kKeyO = 0x18;

// Fixed entries of the game palette used by the status lines.
constexpr int kMessageColour = 46;
constexpr int kNoLayersColour = 143;
constexpr int kTriggerColour = 142;
constexpr int kSoundColour = 94;
constexpr int kPriorityColour = 191;
constexpr int kMuteColour = 255;

int32_t clampToInt(int64_t v)
{
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

// ---- layout ------------------------------------------------------------------

TileShape tileShape(int32_t tile)
{
    if (tile < 0 || tile >= kMaxTiles)
        return {0, 0, 0, 0};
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
    int64_t x0 = int64_t(originX) + layer.x - ((int64_t(hx) * layer.zoom) >> 16);
    int64_t y0 = int64_t(originY) + layer.y - ((int64_t(hy) * layer.zoom) >> 16);
    int64_t left = 2 * x0 - 1, top = 2 * y0 - 1;
    int64_t right = left + 2 * ((int64_t(shape.w) * layer.zoom) >> 16) + 1;
    int64_t bottom = top + 2 * ((int64_t(shape.h) * layer.zoom) >> 16) + 1;
    return {clampToInt(left), clampToInt(top), clampToInt(right), clampToInt(bottom)};
}

void clipLayer(TILE_FRAME* layer, const TileShape& shape, int originX, int originY)
{
    int hx, hy;
    layerHotSpot(*layer, shape, &hx, &hy);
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

void ClipTileFrame(TILE_FRAME* layer)
{
    clipLayer(layer, tileShape(layer->id), gKAF->originX, gKAF->originY);
}

void SetOrigin(int x, int y)
{
    KAF& k = *gKAF;
    x = std::clamp(x, 0, kViewWidth - 1);
    y = std::clamp(y, 0, kViewHeight - 1);
    if (editReadKeys().ctrl) {
        int64_t dx = int64_t(x) - k.originX, dy = int64_t(y) - k.originY;
        for (int i = 0; i < k.nFrames; i++) {
            for (TILE_FRAME& layer : k.frames[i].layers) {
                layer.x = clampToInt(layer.x - dx);
                layer.y = clampToInt(layer.y - dy);
            }
        }
        k.originX = x;
        k.originY = y;
    } else {
        k.originX = x;
        k.originY = y;
        for (int i = 0; i < k.nFrames; i++)
            for (TILE_FRAME& layer : k.frames[i].layers)
                ClipTileFrame(&layer);
    }
}

// ---- outlines ------------------------------------------------------------------

void DrawOrigin(int colour)
{
    int ox = gKAF->originX, oy = gKAF->originY;
    gColor = colour;
    gfxHLine(2 * oy, 2 * (ox - 6), 2 * (ox - 1));
    gfxHLine(2 * oy, 2 * (ox + 1), 2 * (ox + 6));
    gfxVLine(2 * ox, 2 * (oy - 5), 2 * (oy - 1));
    gfxVLine(2 * ox, 2 * (oy + 1), 2 * (oy + 5));
}

void HighlightFrame(const TILE_FRAME* layer)
{
    dassert(layer->id > 0);
    FrameBox box = layerBox(*layer, gKAF->originX, gKAF->originY);
    gColor = gStdColor[8];
    gfxHLine(box.top, box.left, box.right);
    gfxHLine(box.bottom, box.left, box.right);
    gfxVLine(box.left, box.top, box.bottom);
    gfxVLine(box.right, box.top, box.bottom);
}

// ---- fixed-pitch text ----------------------------------------------------------

void myGfxDrawText(int x, int y, int colour, const char* text, const ZFONT* font, int pitch)
{
    if (font) {
        // One character at a time, so that each glyph keeps the baseline
        // offset and clipping of the library's text routine.
        char one[2] = {0, 0};
        for (const char* p = text; *p; p++) {
            one[0] = *p;
            gfxDrawText(x, y, colour, one, font);
            x += pitch > 0 ? pitch : font->glyphs[static_cast<uint8_t>(*p)].advance + font->charSpace;
        }
        return;
    }
    gColor = colour;
    for (const char* p = text; *p; p++, x += 6) {
        uint8_t ch = static_cast<uint8_t>(*p);
        if (ch >= 128 || x < clipRect.left || x + 6 > clipRect.right || y < clipRect.top || y + 6 > clipRect.bottom)
            continue;
        // The cell is 8 x 8 while only its 6 x 6 box was checked, so each
        // pixel is clipped on its own.
        const uint8_t* rows = fontTable + ch * 8;
        for (int r = 0; r < 8; r++)
            for (int k = 0; k < 8; k++)
                if (rows[r] & (0x80 >> k))
                    gfxPixel(x + k, y + r);
    }
}

int myGfxGetTextLen(const char* text, const ZFONT* font, int pitch)
{
    int n = static_cast<int>(std::strlen(text));
    if (!font)
        return 6 * n;
    if (pitch > 0)
        return pitch * n;
    int len = 0;
    for (const char* p = text; *p; p++)
        len += font->glyphs[static_cast<uint8_t>(*p)].advance + font->charSpace;
    return len - font->charSpace;
}

// ---- status texts --------------------------------------------------------------

void statusLayerLabel(char* out, int layerIndex)
{
    std::snprintf(out, kMessageBufferSize, "LAYER %d/%d: ", layerIndex + 1, kMaxLayers);
}

void statusLayerValues(char* out, const TILE_FRAME& layer)
{
    std::snprintf(out, kMessageBufferSize, "TILE=%4d SHADE=%+4d PAL=%2d ZOOM=%4d ANG=%4d X%+4d,Y%+4d ", layer.id,
                  layer.shade, layer.pal, layer.zoom >> 9, layer.angle, layer.x, layer.y);
}

void statusFrame(char* out, int frameIndex, int nFrames)
{
    std::snprintf(out, kMessageBufferSize, "FRAME %d/%d", frameIndex + 1, nFrames + 1);
}

void statusTicks(char* out, int ticksPerFrame)
{
    std::snprintf(out, kMessageBufferSize, "TICKS:%3d", ticksPerFrame);
}

void statusTrigger(char* out, const FRAMEINFO& frame)
{
    std::snprintf(out, kMessageBufferSize, "TRIGGER:%5d", frame.triggerId);
}

void statusSound(char* out, const FRAMEINFO& frame)
{
    std::snprintf(out, kMessageBufferSize, " SND:%5d + %-2d", frame.sound.id, frame.sound.range);
}

void statusPriority(char* out, const FRAMEINFO& frame)
{
    std::snprintf(out, kMessageBufferSize, " PRI:%3d ", frame.sound.priority);
}

void statusMute(char* out, const FRAMEINFO& frame)
{
    const char* mode = frame.sound.mute == 1 ? "SAME PRI" : frame.sound.mute == 2 ? "ALL" : "NO";
    std::snprintf(out, kMessageBufferSize, " MUTE:%3s ", mode);
}

void statusTime(char* out, int frameIndex, int ticksPerFrame)
{
    // The time wraps at 65536 ticks, as the preview's position does.
    int p = static_cast<int>(static_cast<uint32_t>(int64_t(frameIndex) * ticksPerFrame) & 0xFFFF);
    std::snprintf(out, kMessageBufferSize, "%02d:%03d", p / 120, p % 120);
}

void statusOrigin(char* out, int originX, int originY)
{
    std::snprintf(out, kMessageBufferSize, "ORIGIN POSITION: X%3i,Y%3i", originX, originY);
}

// ---- the pass ------------------------------------------------------------------

namespace {

// Status text drawn with the status font and pitch, ending at x = right.
void drawRightAligned(int right, int y, int colour, const char* text, const ZFONT* font)
{
    myGfxDrawText(right - myGfxGetTextLen(text, font, kPitch), y, colour, text, font, kPitch);
}

bool frameHasLayers(const FRAMEINFO& frame)
{
    return std::any_of(std::begin(frame.layers), std::end(frame.layers), [](const TILE_FRAME& l) { return l.id > 0; });
}

void drawFrameView(const KAF& k, const FRAMEINFO& frame, const TILE_FRAME& layer)
{
    char text[kMessageBufferSize];
    DrawOrigin(gStdColor[8]);
    if (gEdit.frame == k.nFrames) {
        myGfxDrawText(10, 10, gStdColor[12], "INSERT PICTURE TO CREATE NEW FRAME", pFont1, kPitch);
        return;
    }

    if (!frameHasLayers(frame)) {
        myGfxDrawText(10, 10, kNoLayersColour, "THIS FRAME HAVE NO ANY LAYERS USED", pFont1, kPitch);
    } else if (layer.id <= 0) {
        std::snprintf(text, sizeof text, "THE LAYER %d IS EMPTY", gEdit.layer + 1);
        myGfxDrawText(10, 10, gStdColor[12], text, pFont1, kPitch);
    } else {
        if (IsBlinkOn())
            HighlightFrame(&layer);
        statusLayerLabel(text, gEdit.layer);
        myGfxDrawText(10, 10, gStdColor[14], text, pFont1, kPitch);
        int x = myGfxGetTextLen(text, pFont1, kPitch) + 20;
        statusLayerValues(text, layer);
        myGfxDrawText(x, 10, gStdColor[15], text, pFont1, kPitch);
    }

    statusFrame(text, gEdit.frame, k.nFrames);
    drawRightAligned(630, 10, gStdColor[9], text, pFont1);
    statusTicks(text, k.ticksPerFrame);
    drawRightAligned(630, 22, gStdColor[11], text, pFont1);

    statusTrigger(text, frame);
    myGfxDrawText(10, 22, frame.triggerId != 0 ? kTriggerColour : gStdColor[7], text, pFont1, kPitch);
    int x = myGfxGetTextLen(text, pFont1, kPitch) + 15;
    statusSound(text, frame);
    myGfxDrawText(x, 22, frame.sound.id != 0 ? kSoundColour : gStdColor[7], text, pFont1, kPitch);
    x += myGfxGetTextLen(text, pFont1, kPitch);
    statusPriority(text, frame);
    myGfxDrawText(x, 22, frame.sound.priority != 0 ? kPriorityColour : gStdColor[7], text, pFont1, kPitch);
    x += myGfxGetTextLen(text, pFont1, kPitch) - 2;
    statusMute(text, frame);
    myGfxDrawText(x, 22, frame.sound.mute != 0 ? kMuteColour : gStdColor[7], text, pFont1, kPitch);

    statusTime(text, gEdit.frame, k.ticksPerFrame);
    drawRightAligned(632, 40, gStdColor[7], text, pFont2);

    gColor = gStdColor[8];
    gfxHLine(35, 10, 630);
}

}  // namespace

void editDrawPass(int retraces)
{
    KAF& k = *gKAF;
    dassert(gEdit.frame >= 0 && gEdit.frame <= k.nFrames && gEdit.frame < kMaxFrames);
    dassert(gEdit.layer >= 0 && gEdit.layer < kMaxLayers);
    const FRAMEINFO& frame = k.frames[gEdit.frame];
    const TILE_FRAME& layer = frame.layers[gEdit.layer];

    clockNextPass();
    UpdateBlinkClock(gFrameTicks);
    k.duration = static_cast<int32_t>(int64_t(k.nFrames) * k.ticksPerFrame);
    sndProcess();
    ViewScene scene;
    scene.background = gShowBackground != 0;
    scene.backgroundPlu = gBackgroundPlu;
    scene.shade = gShade;
    viewDrawFrame(k, gEdit.frame, scene, [] { scrDisplayMessage2(10, 40, kMessageColour); });

    if (keystatus[kKeyO]) {
        char text[kMessageBufferSize];
        DrawOrigin(gStdColor[15]);
        statusOrigin(text, k.originX, k.originY);
        gfxDrawText(10, 10, gStdColor[11], text, nullptr);
    } else {
        drawFrameView(k, frame, layer);
    }

    // The VGA modes wait for the retrace here; the VESA page flip of mode 1
    // waited for it by itself. Waiting in every mode keeps the loop at the
    // display's rate, so an idle editor does not redraw as fast as it can;
    // once nothing has happened for a while, every other retrace is enough.
    for (int i = 0; i < retraces; i++)
        platWaitRetrace();
    scrNextPage();
}

void EditLoop()
{
    // Passes in a row without a key or the mouse.
    constexpr int kIdleAfter = 30;
    int idlePasses = 0;
    gEdit = EditPosition{};
    for (;;) {
        editDrawPass(idlePasses >= kIdleAfter ? 2 : 1);
        PassResult result = editCommandPass();
        if (result == PassResult::Leave)
            break;
        idlePasses = result == PassResult::Idle ? idlePasses + 1 : 0;
    }
    Resource::Free(gKAF);
    gKAF = nullptr;
}
