// The edit loop's pass: drawing, the layout operations and the status texts.
#include "editor/editloop.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "anim/kaf.h"
#include "config/config.h"
#include "editor/commands.h"
#include "editor/disk_reload.h"
#include "editor/document.h"
#include "editor/editor.h"
#include "editor/editor_context.h"
#include "editor/editor_files.h"
#include "editor/frame_range.h"
#include "editor/keymap.h"
#include "editor/layer_panel.h"
#include "editor/layout.h"
#include "editor/onion.h"
#include "editor/recovery.h"
#include "editor/status_marks.h"
#include "editor/status_text.h"
#include "editor/timeline.h"
#include "editor/undo.h"
#include "editor/view_settings.h"
#include "editor/wheel.h"
#include "engine/engine.h"
#include "gfx/gfx.h"
#include "gui/blink.h"
#include "platform/platform.h"
#include "resource/resource.h"
#include "screen/screen.h"
#include "services/debug.h"
#include "services/gameclock.h"
#include "services/key.h"
#include "services/mouse.h"
#include "tile/tile.h"
#include "sound/sound.h"
#include "view/view.h"

namespace {

constexpr int kPitch = 7;  // pixels per character of the status texts

// Fixed entries of the game palette used by the status lines.
constexpr int kMessageColour = 46;
constexpr int kNoLayersColour = 143;
constexpr int kTriggerColour = 142;
constexpr int kSoundColour = 94;
constexpr int kPriorityColour = 191;
constexpr int kMuteColour = 255;

}  // namespace

// ---- outlines ------------------------------------------------------------------

namespace {

// Animation units to screen pixels, for any origin a file may hold: far
// outside the screen it stays far outside, without overflowing.
int32_t pixels(int64_t units)
{
    return static_cast<int32_t>(std::clamp<int64_t>(2 * units, INT32_MIN, INT32_MAX));
}

}  // namespace

void DrawOrigin(Editor& ed, int colour)
{
    const int64_t ox = ed.document.record().originX, oy = ed.document.record().originY;
    gColor = colour;
    gfxHLine(pixels(oy), pixels(ox - 6), pixels(ox - 1));
    gfxHLine(pixels(oy), pixels(ox + 1), pixels(ox + 6));
    gfxVLine(pixels(ox), pixels(oy - 5), pixels(oy - 1));
    gfxVLine(pixels(ox), pixels(oy + 1), pixels(oy + 5));
}

void HighlightFrame(Editor& ed, const TILE_FRAME* layer)
{
    dassert(layer->id > 0);
    FrameBox box = layerBox(*layer, ed.document.record().originX, ed.document.record().originY);
    gColor = gStdColor[8];
    gfxHLine(box.top, box.left, box.right);
    gfxHLine(box.bottom, box.left, box.right);
    gfxVLine(box.left, box.top, box.bottom);
    gfxVLine(box.right, box.top, box.bottom);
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

void drawFrameView(Editor& ed, const KAF& k, const EditPosition& at, const FRAMEINFO& frame, const TILE_FRAME& layer)
{
    char text[kMessageBufferSize];
    DrawOrigin(ed, gStdColor[8]);
    if (at.frame == k.nFrames) {
        myGfxDrawText(10, 10, gStdColor[12], "INSERT PICTURE TO CREATE NEW FRAME", pFont1, kPitch);
        return;
    }

    if (!frameHasLayers(frame)) {
        myGfxDrawText(10, 10, kNoLayersColour, "THIS FRAME HAVE NO ANY LAYERS USED", pFont1, kPitch);
    } else if (layer.id <= 0) {
        std::snprintf(text, sizeof text, "THE LAYER %d IS EMPTY", at.layer + 1);
        myGfxDrawText(10, 10, gStdColor[12], text, pFont1, kPitch);
    } else {
        if (IsBlinkOn())
            HighlightFrame(ed, &layer);
        statusLayerLabel(text, at.layer);
        myGfxDrawText(10, 10, gStdColor[14], text, pFont1, kPitch);
        int x = myGfxGetTextLen(text, pFont1, kPitch) + 20;
        statusLayerValues(text, layer);
        myGfxDrawText(x, 10, gStdColor[15], text, pFont1, kPitch);
    }

    statusFrame(text, at.frame, k.nFrames);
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

    statusTime(text, at.frame, k.ticksPerFrame);
    drawRightAligned(632, 40, gStdColor[7], text, pFont2);

    gColor = gStdColor[8];
    gfxHLine(35, 10, 630);
}

}  // namespace

namespace {

// The longest wait of an unchanged screen, so that autosave, signals and
// whatever else a pass looks after still come round.
constexpr int32_t kMaxWaitTicks = 12;  // 100 ms at 120 Hz

void startPass()
{
    clockNextPass();
    UpdateBlinkClock(gFrameTicks);
    sndProcess();
}

// Whether the box around the current layer is drawn, and so blinks.
bool highlightShown(Editor& ed)
{
    const KAF& k = ed.document.record();
    const EditPosition& at = ed.document.position();
    return !keystatus[kKeyO] && at.frame < k.nFrames && frameHasLayers(k.frames[at.frame]) &&
           k.frames[at.frame].layers[at.layer].id > 0;
}

// The frames the screen shows layers of: the current one and the ghosts'.
template <typename Visit>
void forShownFrames(Editor& ed, Visit visit)
{
    const KAF& k = ed.document.record();
    const int at = ed.document.position().frame;
    const OnionSkin skin = viewOnionSkin();
    if (at < k.nFrames)
        visit(k.frames[at]);
    if (skin != OnionSkin::Off && at > 0)
        visit(k.frames[at - 1]);
    if (skin == OnionSkin::PreviousAndNext && at + 1 < k.nFrames)
        visit(k.frames[at + 1]);
}

// What the engine's shading depends on beyond the scene.
ViewKey shadingKey()
{
    ViewKey key;
    key.add(gFogMode);
    return key;
}

// What the message line and the ghosts under the frame depend on.
ViewKey underFrameKey(Editor& ed)
{
    ViewKey key;
    const char* text = scrMessageText();
    key.addBytes(text, std::strlen(text) + 1);
    key.add(scrMessageSetAt());
    key.add(scrMessageTicksLeft() > 0);
    onionGhostKey(ed, ed.document.record(), ed.document.position().frame, viewOnionSkin(), ed.view.layers, gShade,
                  &key);
    return key;
}

// Everything the pass's pixels depend on: equal keys, equal screens. Keys
// and the mouse make the loop draw anyway (EditScreenState::changed); this
// holds what changes without them.
ViewKey screenKey(Editor& ed)
{
    ViewKey key = underFrameKey(ed);
    key.add(ed.document.revision());
    key.add(ed.document.position());
    key.add(viewBackgroundGeneration());
    key.add(gShowBackground);
    key.add(gBackgroundIndex);
    key.add(gBackgroundPlu);
    key.add(gShade);
    key.add(gFogMode);
    key.add(gOnionSkin);
    key.add(gShowTimeline);
    key.add(gStatusBand);
    key.add(ed.view.layerPanel);
    key.add(ed.view.layers.hidden);
    key.add(ed.view.layers.solo);
    key.add(ed.panel.corner);
    key.add(keystatus[kKeyO]);
    key.add(xdim);
    key.add(ydim);
    const bool highlight = highlightShown(ed);
    key.add(highlight && IsBlinkOn());
    forShownFrames(ed, [&](const FRAMEINFO& frame) {
        for (const TILE_FRAME& layer : frame.layers)
            if (layer.id > 0 && layer.id < kMaxTiles)
                key.add(animateoffs((int16_t)layer.id, (int16_t)0xC000));
    });
    return key;
}

// Milliseconds until time changes the screen by itself: the blink of the
// highlight, the message line going blank, an animated tile's next frame.
int msUntilTimeChanges(Editor& ed)
{
    int32_t ticks = kMaxWaitTicks;
    if (highlightShown(ed))
        ticks = std::min(ticks, blinkTicksLeft());
    if (const int32_t left = scrMessageTicksLeft(); left > 0)
        ticks = std::min(ticks, left);
    forShownFrames(ed, [&](const FRAMEINFO& frame) {
        for (const TILE_FRAME& layer : frame.layers)
            if (const int32_t left = layer.id > 0 ? tileAnimationTicksLeft(layer.id) : 0; left > 0)
                ticks = std::min(ticks, left);
    });
    return (std::max(ticks, 1) * 1000 + 119) / 120;
}

// Draws the whole screen on the current page.
void drawScreen(Editor& ed)
{
    const KAF& k = ed.document.record();
    const EditPosition& at = ed.document.position();
    dassert(at.frame >= 0 && at.frame <= k.nFrames && at.frame < kMaxFrames);
    dassert(at.layer >= 0 && at.layer < kMaxLayers);
    const FRAMEINFO& frame = k.frames[at.frame];
    const TILE_FRAME& layer = frame.layers[at.layer];

    const ViewKey shading = shadingKey();
    const ViewKey under = underFrameKey(ed);
    ViewScene scene;
    scene.background = gShowBackground != 0;
    scene.backgroundPlu = gBackgroundPlu;
    scene.shade = gShade;
    scene.layersShown = ed.view.layers.mask();
    scene.cache = &ed.screen.cache;
    scene.shadingKey = &shading;
    scene.underKey = &under;
    // The onion skin's ghosts lie over the message line, behind the frame.
    viewDrawFrame(k, at.frame, scene, [&] {
        scrDisplayMessage2(10, 40, kMessageColour);
        onionDrawGhosts(ed, ed.document.record(), ed.document.position().frame, viewOnionSkin(), ed.view.layers,
                        gShade);
    });
    // Over the band, the message line is drawn again.
    if (viewStatusBandShown()) {
        statusDrawBand();
        scrDisplayMessage2(10, 40, kMessageColour);
    }

    if (keystatus[kKeyO]) {
        char text[kMessageBufferSize];
        DrawOrigin(ed, gStdColor[15]);
        statusOrigin(text, k.originX, k.originY);
        gfxDrawText(10, 10, gStdColor[11], text, nullptr);
    } else {
        drawFrameView(ed, k, at, frame, layer);
        statusDrawMarks(viewOnionSkin(), ed.view.layers, statusRangeMark(ed),
                        at.frame < k.nFrames ? statusLayerFlagsMark(layer) : "");
    }
    if (viewTimelineShown())
        timelineDraw(ed);
    if (ed.view.layerPanel)
        layerPanelDraw(ed, viewTimelineShown());
}

// Shows the page drawn.
void showScreen(Editor& ed, int retraces)
{
    // The VGA modes wait for the retrace here; the VESA page flip of mode 1
    // waited for it by itself. Waiting in every mode keeps the loop at the
    // display's rate, so an idle editor does not redraw as fast as it can;
    // once nothing has happened for a while, every other retrace is enough.
    for (int i = 0; i < retraces; i++)
        platWaitRetrace();
    viewUpdateWindow(ed);
    scrNextPage();
}

}  // namespace

void editDrawPass(Editor& ed, int retraces)
{
    startPass();
    drawScreen(ed);
    showScreen(ed, retraces);
}

bool editShowPass(Editor& ed, int retraces)
{
    startPass();
    ViewKey key = screenKey(ed);
    if (!ed.screen.changed && key == ed.screen.shown) {
        viewUpdateWindow(ed);
        platWaitEvent(msUntilTimeChanges(ed));
        return false;
    }
    // Without a key or the mouse since the screens kept were drawn, the
    // screen's key holds all that changed, so a screen with the same key
    // looks the same: the animated tiles' frames and the blink come round
    // again as copies. A key or the mouse may change what the key does not
    // hold, so the screens kept before them are dropped.
    if (ed.screen.changed)
        ed.screen.pages.forget();
    if (ed.screen.changed || !viewPutPage(&ed.screen.pages, key)) {
        drawScreen(ed);
        viewKeepPage(&ed.screen.pages, key);
    }
    showScreen(ed, retraces);
    ed.screen.shown = std::move(key);
    ed.screen.changed = false;
    return true;
}

void editMarkViewChanged(Editor& ed)
{
    ed.screen.cache.forget();
    ed.screen.pages.forget();
    ed.screen.changed = true;
}

PassResult editCommandPass(Editor& ed)
{
    uint8_t key = keyGet();
    EditKeys keys = editReadKeys();
    undoBeginKey(ed, editKeyTable(), key, keys.mods());
    if (!editCommand(ed, key, keys))
        return PassResult::Leave;
    // A closed window asks to leave as Esc does, through the question when
    // there are unsaved changes.
    if (platTakeQuitRequest()) {
        sndKillAllSounds();
        ed.loop.f10Pressed = false;
        if (editMayLeave(ed))
            return PassResult::Leave;
    }
    editApplyMouse(ed, keys);
    const bool wheeled = editApplyWheel(ed, keys);
    editKeepLayerInView(ed);
    undoEndPass(ed, Mouse::buttons & 1);
    bool mouseActive = wheeled || Mouse::buttons != 0 || Mouse::dX2 != 0 || Mouse::dY2 != 0;
    return key == 0 && !mouseActive ? PassResult::Idle : PassResult::Active;
}

void EditLoop(Editor& ed)
{
    // Passes in a row without a key or the mouse.
    constexpr int kIdleAfter = 30;
    int idlePasses = 0;
    ed.document.setPosition(EditPosition{});
    for (;;) {
        editShowPass(ed, idlePasses >= kIdleAfter ? 2 : 1);
        PassResult result = editCommandPass(ed);
        if (result == PassResult::Leave)
            break;
        // Tiles, a background or the animation reloaded from the disk are
        // pictures the kept screen cannot know of.
        if (diskWatchPass(ed))
            editMarkViewChanged(ed);
        // Whatever a key or the mouse did is drawn at the next pass.
        if (result == PassResult::Active)
            ed.screen.changed = true;
        idlePasses = result == PassResult::Idle ? idlePasses + 1 : 0;
    }
    // Left with nothing unsaved, or with the changes given up.
    recoveryRemove(ed);
    Resource::Free(ed.document.detach());
}
