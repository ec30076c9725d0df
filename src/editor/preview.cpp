// The playback preview: the animation on the full screen at its own speed
// (half with Ctrl, a quarter with Shift), once or in a loop, with its frame
// sounds; and playSound, which plays one frame sound.
#include "editor/preview.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "anim/kaf.h"
#include "config/config.h"
#include "editor/document.h"
#include "editor/editor.h"
#include "editor/editor_context.h"
#include "editor/editor_files.h"
#include "editor/undo.h"
#include "engine/engine.h"
#include "gfx/gfx.h"
#include "gui/key_help.h"
#include "platform/platform.h"
#include "resource/resource.h"
#include "screen/screen.h"
#include "services/gameclock.h"
#include "services/key.h"
#include "services/mouse.h"
#include "services/keytable.h"
#include "sound/sound.h"

namespace {

void showMessage(const char* format, int a, int b = 0)
{
    char text[kMessageBufferSize];
    std::snprintf(text, sizeof(text), format, a, b);
    scrSetMessage(text);
}

bool soundArchiveExists()
{
    return access(platResolveName(gSoundsRFF).c_str(), F_OK) == 0;
}

// The C library's generator, never seeded, brought to the 15 bits (0 to
// 32767) the variant pick is made for by taking its top bits.
uint32_t nextRandom15()
{
    return static_cast<uint32_t>((static_cast<int64_t>(std::rand()) << 15) / (static_cast<int64_t>(RAND_MAX) + 1));
}

void showPage()
{
    if (vidoption != 1)
        platWaitRetrace();
    scrNextPage();
}

}  // namespace

int32_t previewSoundId(int32_t id, int32_t range, uint32_t random)
{
    int64_t r = range == 1 ? 2 : range;
    // An id from a file may lie at the top of the range: no variant past it.
    return (int32_t)std::min<int64_t>(id + (((int64_t)random * r) >> 15), INT32_MAX);
}

void playSound(int id, int range, int priority, uint8_t quiet)
{
    (void)priority;  // carried in the record for the game; the editor plays every sound alike
    // Said even when quiet: the preview's silence then has its reason on the
    // message line once the edit loop shows it again.
    if (*sndOffReason()) {
        scrSetMessage((std::string("Sound is off: ") + sndOffReason()).c_str());
        return;
    }
    if (FXDevice < 0) {
        showMessage("Sound disabled (FXDevice = %d)!", FXDevice);
        return;
    }
    if (!soundArchiveExists()) {
        if (!quiet) {
            char text[kMessageBufferSize];
            std::snprintf(text, sizeof(text), "There is no sound resource archive (%s) found!", gSoundsRFF);
            scrSetMessage(text);
        }
        return;
    }
    if (id <= 0) {
        if (!quiet)
            scrSetMessage("You must set sound id first!");
        return;
    }

    int32_t n = previewSoundId(id, range, nextRandom15());
    DICTNODE* hEffect = gSoundRes.Lookup((uint32_t)n, "SFX");
    if (hEffect) {
        const void* effect = gSoundRes.Load(hEffect);
        // The effect's default volume is the record's first field.
        int32_t volume = -1;
        if (effect && hEffect->size >= (int32_t)sizeof(int32_t))
            volume = *(const int32_t*)effect;
        sndKillAllSounds();
        sndStartSample(n, volume, -1, false);
        if (!quiet) {
            if (range > 0)
                showMessage("Playing sound #%d (random range: %d).", n, range);
            else
                showMessage("Playing sound #%d.", n);
        }
    } else if (!quiet) {
        if (range > 0)
            showMessage("Sound #%d does not exist (random range: %d)!", n, range);
        else
            showMessage("Sound #%d does not exist!", n);
    }
}

namespace {

void changeRate(Editor& ed, int ticks)
{
    Refusal refusal = ed.document.setTicksPerFrame(int64_t(ed.document.record().ticksPerFrame) + ticks);
    if (refusal != Refusal::None)
        scrSetMessage(refusalMessage(refusal));
    else
        ed.document.markModified();
}

void stop(Editor& ed, int)
{
    keystatus[kKeyEsc] = 0;
    ed.preview.stop = true;
}

void showKeys(Editor&, int);

constexpr EditorCommand kPreviewKeys[] = {
    {kKeyMinus, {}, "One tick a frame less (faster)", changeRate, -1, "ticks per frame changed"},
    {kKeyEquals, {}, "One tick a frame more (slower)", changeRate, +1, "ticks per frame changed"},
    {kKeyEsc, {}, "Stop playing", stop},
    {0, {.need = kModShift}, "Held: play at a quarter of the speed", nullptr},
    {0, {.need = kModCtrl, .refuse = kModShift}, "Held: play at half the speed", nullptr},
    {kKeyF1, {}, "Show these keys (the animation waits)", showKeys},
};

void showKeys(Editor&, int)
{
    keyHelpShow("Keys of the preview", keyHelpLines(keyEntries(kPreviewKeys)));
}

}  // namespace

EditorKeyTable previewKeyTable()
{
    return kPreviewKeys;
}

void PlayIt(Editor& ed, uint8_t loop)
{
    const KAF& kaf = ed.document.record();
    ed.preview = PreviewRun{};
    // 64 bits of 16.16 time, so that animations longer than 65535 ticks
    // play to their end instead of wrapping round.
    uint64_t position = 0;
    int32_t countdown = 0;
    // The preview takes keys only; the mouse's input while it plays is
    // dropped with it.
    const MouseLoopScope mouse;

    for (;;) {
        clockNextPass();
        sndProcess();
        clearview(0);
        if (gShowBackground)
            drawBackground();

        uint8_t key = keyGet();
        const uint8_t held = keyReadModifiers().mask();
        int64_t t = (int64_t)(position >> 16);
        undoBeginKey(ed, kPreviewKeys, key, held);
        keyRunCommand(kPreviewKeys, ed, key, held);
        undoEndPass(ed, false);
        if (ed.preview.stop)
            break;

        const int64_t duration = ed.document.length();
        if (t >= duration) {
            if (!loop)
                break;
            position -= (uint64_t)duration << 16;
            // With nothing to play the loop would never show a page, and
            // without pages the machine delivers neither time nor keys.
            if (duration == 0)
                showPage();
            continue;
        }

        // The frame on the screen, by the frame rate the keys may just have
        // changed, so that it is always one of the animation's frames.
        int32_t n = (int32_t)(t / kaf.ticksPerFrame);
        kaf.Draw((int32_t)t, gShade, 2);

        // The countdown runs in real ticks whatever the speed, so at half
        // speed a frame's sound starts about twice while the frame is shown.
        countdown -= gFrameTicks;
        while (countdown < 0) {
            countdown += kaf.ticksPerFrame;
            const SOUNDINFO& sound = kaf.frames[n].sound;
            playSound(sound.id, sound.range, sound.priority, 1);
        }

        char text[kMessageBufferSize];
        std::snprintf(text, sizeof(text), "%2d:%03d  TPF=%2d", (int)(t / 120), (int)(t % 120), kaf.ticksPerFrame);
        gfxDrawText(512, 8, gStdColor[11], text, nullptr);

        showPage();
        uint64_t scale = held & kModShift ? 16384 : held & kModCtrl ? 32768 : 65536;
        position += (uint64_t)gFrameTicks * scale;
    }
}
