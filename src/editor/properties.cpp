// Shade, palette lookup, trigger and sound commands of the current frame and
// layer, the global shade, and playing the frame's sound.
#include "editor/properties.h"

#include <algorithm>
#include <cstdio>

#include "config/config.h"
#include "editor/editor.h"
#include "editor/editor_files.h"
#include "gui/dialog.h"
#include "screen/screen.h"

namespace {

enum : uint8_t {
    kR = 0x13,
    kP = 0x19,
    kS = 0x1F,
    kF = 0x21,
    kM = 0x32,
    kF10 = 0x44,
    kPadMinus = 0x4A,
    kPadPlus = 0x4E,
    kPad0 = 0x52,
};

constexpr int kShadeDarkest = 127;
constexpr int kShadeLightest = -128;
constexpr int kPalookups = 15;
constexpr int kMaxSoundRange = 15;

void modified()
{
    isModified = 1;
}

// Pad- (darker, dir +1) and Pad+ (lighter, dir -1).
void shadeCommand(int dir, const EditKeys& keys)
{
    int limit = dir > 0 ? kShadeDarkest : kShadeLightest;
    if (keys.shift) {
        setGlobalShade(keys.ctrl ? limit : gShade + dir);
        return;
    }
    TILE_FRAME& layer = currentLayer();
    if (!layerInUse(layer))
        return;
    if (keys.alt) {
        layer.shade = clampShade(GetNumberBox("Tile shade", layer.shade, layer.shade));
        char text[kMessageBufferSize];
        std::snprintf(text, sizeof text, "Tile shade is now %d.", layer.shade);
        scrSetMessage(text);
    } else {
        layer.shade = clampShade(keys.ctrl ? limit : layer.shade + dir);
    }
    modified();
}

void shadeResetCommand(const EditKeys& keys)
{
    if (keys.shift) {
        setGlobalShade(0);
        return;
    }
    TILE_FRAME& layer = currentLayer();
    if (layerInUse(layer)) {
        layer.shade = 0;
        modified();
    }
}

void palookupCommand(const EditKeys& keys)
{
    TILE_FRAME& layer = currentLayer();
    if (!layerInUse(layer))
        return;
    if (keys.alt)
        layer.pal = static_cast<uint8_t>(GetNumberBox("Palookup", layer.pal, layer.pal));
    else
        layer.pal = nextPalookup(layer.pal);
    modified();
}

void triggerCommand()
{
    FRAMEINFO& frame = currentFrame();
    frame.triggerId = GetNumberBox("Trigger Id", frame.triggerId, frame.triggerId);
    if (frame.triggerId != 0) {
        // A trigger alone makes the frame at the place of the next one.
        if (gEdit.frame == gKAF->nFrames)
            gKAF->nFrames++;
        modified();
    }
}

void askSoundId(SOUNDINFO& sound)
{
    sound.id = GetNumberBox("Frame sound ID", sound.id, sound.id);
}

void soundCommand(const EditKeys& keys)
{
    SOUNDINFO& sound = currentFrame().sound;
    if (!keys.ctrl) {
        askSoundId(sound);
    } else {
        if (sound.id <= 0)
            askSoundId(sound);
        if (sound.id > 0)
            sound.range = soundRange(GetNumberBox("Random Sound Range", sound.range, sound.range));
    }
    modified();
}

void playCommand(const EditKeys& keys)
{
    const SOUNDINFO& sound = currentFrame().sound;
    playSound(sound.id, keys.ctrl ? 0 : sound.range, sound.priority, 0);
    f10Pressed = 1;
}

}  // namespace

int8_t clampShade(int shade)
{
    return static_cast<int8_t>(std::clamp(shade, kShadeLightest, kShadeDarkest));
}

uint8_t nextPalookup(uint8_t pal)
{
    return pal + 1 >= kPalookups ? 0 : static_cast<uint8_t>(pal + 1);
}

uint8_t nextMute(uint8_t mute)
{
    return mute == 1 ? 2 : mute == 2 ? 0 : 1;
}

uint8_t soundRange(int entered)
{
    return static_cast<uint8_t>(std::min<int>(static_cast<uint8_t>(entered), kMaxSoundRange));
}

void setGlobalShade(int shade)
{
    gShade = std::clamp(shade, kShadeLightest, kShadeDarkest);
    char text[kMessageBufferSize];
    std::snprintf(text, sizeof text, "Global shade: %d", gShade);
    scrSetMessage(text);
    myCONFIG_WriteSetup();
}

bool propertyCommand(uint8_t key, const EditKeys& keys)
{
    switch (key) {
    case kPadMinus: shadeCommand(+1, keys); break;
    case kPadPlus: shadeCommand(-1, keys); break;
    case kPad0: shadeResetCommand(keys); break;
    case kP: palookupCommand(keys); break;
    case kF: triggerCommand(); break;
    case kS: soundCommand(keys); break;
    case kR:
        currentFrame().sound.priority = static_cast<uint8_t>(
            GetNumberBox("Sound priority", currentFrame().sound.priority, currentFrame().sound.priority));
        modified();
        break;
    case kM:
        currentFrame().sound.mute = nextMute(currentFrame().sound.mute);
        modified();
        break;
    case kF10: playCommand(keys); break;
    default: return false;
    }
    return true;
}
