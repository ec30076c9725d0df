// Shade, palette lookup, trigger and sound commands of the current frame and
// layer, the global shade, and playing the frame's sound.
#include "editor/properties.h"

#include <algorithm>
#include <cstdio>

#include "config/config.h"
#include "editor/commands.h"
#include "editor/document.h"
#include "editor/editor.h"
#include "editor/editor_context.h"
#include "editor/editor_files.h"
#include "editor/frame_range.h"
#include "gui/dialog.h"
#include "screen/screen.h"

namespace {

// The shade limits are those of int8_t, the type clampShade returns.
constexpr int kShadeDarkest = 127;
constexpr int kShadeLightest = -128;
// A count, not a highest number: stepping runs through lookups 0 to 14.
constexpr int kPalookups = 15;
constexpr int kMaxSoundRange = 15;

// Returns a copy. The sound commands change one field of it and hand the whole record back through
// setCurrentSound, so the other fields keep their values.
SOUNDINFO currentSound(Editor& ed)
{
    return ed.document.currentFrame().sound;
}

// Marks the document modified on every call, even when the record is the same as before.
void setCurrentSound(Editor& ed, const SOUNDINFO& sound)
{
    ed.document.setSound(ed.document.position().frame, sound);
    ed.document.markModified();
}

void askSoundId(SOUNDINFO& sound)
{
    sound.id = GetNumberBox("Frame sound ID", sound.id, sound.id);
}

}  // namespace

// ---- the global shade ----------------------------------------------------------------

void editGlobalShadeStep(Editor&, int dir)
{
    setGlobalShade(gShade + dir);
}

void editGlobalShadeLimit(Editor&, int shade)
{
    setGlobalShade(shade);
}

void editGlobalShadeReset(Editor&, int)
{
    setGlobalShade(0);
}

// ---- the layer's shade and lookup ------------------------------------------------------

namespace {

// The box of a layer value opens once, on the layer editLayerToAsk names;
// true with *value when it is to be set (over a range, not when cancelled).
bool askLayerValue(Editor& ed, const char* title, int (*read)(const TILE_FRAME&), int* value)
{
    // Without a layer to ask about, no box opens and *value stays unset, so callers may read it
    // only after true.
    const TILE_FRAME* shown = editLayerToAsk(ed);
    if (shown == nullptr)
        return false;
    *value = read(*shown);
    // Over a range, a cancelled box must give false: setting the shown layer's value would
    // overwrite the different values of the other frames. Without a range the result is true even
    // then.
    return AskNumberBox(title, *value, value) || !rangeFrames(ed);
}

}  // namespace

void editAskLayerShade(Editor& ed, int)
{
    int entered;
    if (!askLayerValue(
            ed, "Tile shade", [](const TILE_FRAME& layer) { return int(layer.shade); }, &entered))
        return;
    // Clamped before it is stored and shown, so entering 200 sets 127 and the message says 127.
    const int8_t shade = clampShade(entered);
    editChangeLayerInUse(ed, [shade](TILE_FRAME& layer) { layer.shade = shade; });
    char text[kMessageBufferSize];
    std::snprintf(text, sizeof text, "Tile shade is now %d.", shade);
    scrSetMessage(text);
}

void editLayerShadeStep(Editor& ed, int dir)
{
    // The sum is an int and is clamped before it is narrowed, so a step up from 127 stays at 127
    // instead of wrapping to -128.
    editChangeLayerInUse(ed, [&](TILE_FRAME& layer) { layer.shade = clampShade(layer.shade + dir); });
}

void editLayerShadeLimit(Editor& ed, int shade)
{
    editChangeLayerInUse(ed, [&](TILE_FRAME& layer) { layer.shade = clampShade(shade); });
}

void editLayerShadeReset(Editor& ed, int)
{
    editChangeLayerInUse(ed, [](TILE_FRAME& layer) { layer.shade = 0; });
}

void editAskPalookup(Editor& ed, int)
{
    int entered;
    if (!askLayerValue(
            ed, "Palookup", [](const TILE_FRAME& layer) { return int(layer.pal); }, &entered))
        return;
    // A lookup typed here is not held to the 0 to 14 of the stepping command; from a higher one,
    // the next step goes to 0.
    const auto pal = static_cast<uint8_t>(entered);
    editChangeLayerInUse(ed, [pal](TILE_FRAME& layer) { layer.pal = pal; });
}

void editNextPalookup(Editor& ed, int)
{
    editChangeLayerInUse(ed, [](TILE_FRAME& layer) { layer.pal = nextPalookup(layer.pal); });
}

// ---- the frame's trigger and sound ------------------------------------------------------

void editAskTrigger(Editor& ed, int)
{
    // Checked before the box opens, so the user is not asked for a trigger that could not be kept.
    if (!editMayCreateFrameHere(ed))
        return;
    const int frame = ed.document.position().frame;
    const int32_t old = ed.document.currentFrame().triggerId;
    const int32_t triggerId = GetNumberBox("Trigger Id", old, old);
    ed.document.setTrigger(frame, triggerId);
    if (triggerId != 0) {
        // A trigger alone makes the frame at the place of the next one.
        ed.document.createFrame(frame);
        ed.document.markModified();
    }
}

void editAskSound(Editor& ed, int)
{
    SOUNDINFO sound = currentSound(ed);
    askSoundId(sound);
    setCurrentSound(ed, sound);
}

// For callers that already have an id: no box opens, and the range, priority and mute stay as they
// are.
void editSetSoundId(Editor& ed, int32_t id)
{
    SOUNDINFO sound = currentSound(ed);
    sound.id = id;
    setCurrentSound(ed, sound);
}

void editAskSoundRange(Editor& ed, int)
{
    SOUNDINFO sound = currentSound(ed);
    // A range needs a sound to vary, so a missing id is asked for first. If there is still none,
    // the range box is skipped and the old range stays.
    if (sound.id <= 0)
        askSoundId(sound);
    if (sound.id > 0)
        sound.range = soundRange(GetNumberBox("Random Sound Range", sound.range, sound.range));
    setCurrentSound(ed, sound);
}

void editAskPriority(Editor& ed, int)
{
    SOUNDINFO sound = currentSound(ed);
    sound.priority = static_cast<uint8_t>(GetNumberBox("Sound priority", sound.priority, sound.priority));
    setCurrentSound(ed, sound);
}

void editNextMute(Editor& ed, int)
{
    SOUNDINFO sound = currentSound(ed);
    sound.mute = nextMute(sound.mute);
    setCurrentSound(ed, sound);
}

void editPlayFrameSound(Editor& ed, int withRange)
{
    const SOUNDINFO& sound = ed.document.currentFrame().sound;
    // A range of 0 makes playSound play the id itself rather than a random variant. The last
    // argument, quiet, is 0, so the outcome is told on the message line.
    playSound(sound.id, withRange ? sound.range : 0, sound.priority, 0);
    ed.loop.f10Pressed = true;
}

// ---- the rules -----------------------------------------------------------------------------

int8_t clampShade(int shade)
{
    // The clamp must come before the cast: 200 cast directly to int8_t would turn into -56, a
    // light shade instead of the darkest.
    return static_cast<int8_t>(std::clamp(shade, kShadeLightest, kShadeDarkest));
}

uint8_t nextPalookup(uint8_t pal)
{
    // The sum is an int, so 255 gives 256 and not 0 by overflow; like 14, it goes back to 0
    // through the comparison.
    return pal + 1 >= kPalookups ? 0 : static_cast<uint8_t>(pal + 1);
}

uint8_t nextMute(uint8_t mute)
{
    // Cycles 0, 1, 2 and back to 0; any other value, as a file might hold, goes to 1.
    return mute == 1 ? 2 : mute == 2 ? 0 : 1;
}

uint8_t soundRange(int entered)
{
    // The entry is cut to eight bits first and then limited: 40 gives 15, and -1 becomes 255 and
    // also gives 15.
    return static_cast<uint8_t>(std::min<int>(static_cast<uint8_t>(entered), kMaxSoundRange));
}

void setGlobalShade(int shade)
{
    // The one place where these commands set gShade, so steps, limits and reset share the clamp: a
    // step down from -128 stays there.
    gShade = std::clamp(shade, kShadeLightest, kShadeDarkest);
    char text[kMessageBufferSize];
    std::snprintf(text, sizeof text, "Global shade: %d", gShade);
    scrSetMessage(text);
    // The setup is written on each call, even when the clamp left the shade as it was.
    myCONFIG_WriteSetup();
}
