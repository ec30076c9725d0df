// The overlay loop: the picture kept in a buffer of its own and put back
// before and after each page, as the modal loop does for dialogs.
#include "gui/overlay.h"

#include <cstring>
#include <vector>

#include "engine/engine.h"
#include "gfx/gfx.h"
#include "gui/blink.h"
#include "platform/platform.h"
#include "resource/resource.h"
#include "screen/screen.h"
#include "services/gameclock.h"
#include "services/key.h"
#include "services/mouse.h"

namespace {

// Video options 1 and 2 draw into plain memory of xdim x ydim bytes.
bool frameIsPlainMemory()
{
    return vidoption == 1 || vidoption == 2;
}

void restore(const std::vector<uint8_t>& saved)
{
    if (frameIsPlainMemory())
        std::memcpy(frameplace, saved.data(), saved.size());
}

}  // namespace

void runOverlay(Overlay& overlay)
{
    std::vector<uint8_t> saved(size_t(xdim) * size_t(ydim));
    if (frameIsPlainMemory())
        std::memcpy(saved.data(), frameplace, saved.size());

    DICTNODE* hFont = gGuiRes.Lookup("FONT1", "ZFN");
    ZFONT* font = hFont ? static_cast<ZFONT*>(gGuiRes.Lock(hFont)) : nullptr;
    const ZFONT* shown = font && gfxFontValid(font, hFont->size) ? font : nullptr;

    // The overlay takes keys only; the mouse's input in the meantime is
    // dropped with the loop.
    const MouseLoopScope mouse;
    for (;;) {
        clockNextPass();
        UpdateBlinkClock(gFrameTicks);
        mouse.read(gFrameTicks);
        if (!overlay.key(keyGet(), keyReadModifiers().mask()))
            break;
        restore(saved);
        overlay.paint(shown);
        if (vidoption != 1)
            platWaitRetrace();
        scrNextPage();
        restore(saved);
    }

    restore(saved);
    scrNextPage();
    restore(saved);
    if (font)
        gGuiRes.Unlock(hFont);
}
