#include "gui/modal.h"

#include <cstring>

#include "engine/engine.h"
#include "gfx/gfx.h"
#include "gui/blink.h"
#include "gui/draw.h"
#include "gui/event.h"
#include "gui/pointer.h"
#include "platform/platform.h"
#include "resource/resource.h"
#include "screen/screen.h"
#include "services/debug.h"
#include "services/gameclock.h"
#include "services/mouse.h"

namespace {

constexpr char kEnter = 13;
constexpr char kEsc = 27;
constexpr char kTab = 9;

// Video options 1 and 2 draw into plain memory of xdim x ydim bytes, the
// only kind this program sets; the picture under the dialog is kept there.
bool FrameIsPlainMemory()
{
    return vidoption == 1 || vidoption == 2;
}

void RestoreFrame(const uint8_t* saved, int32_t size)
{
    if (FrameIsPlainMemory())
        std::memcpy(frameplace, saved, size);
}

// Enter, Esc and Tab belong to the loop; true when the event was one of them.
bool HandleLoopKey(const GEVENT& event, Container* desktop, Container* dialog)
{
    if (event.type != evKey)
        return false;
    switch (event.ascii) {
    case kEnter: dialog->EndModal(mrOk); return true;
    case kEsc: dialog->EndModal(mrCancel); return true;
    case kTab: FocusStep(desktop, event.shift ? -1 : 1); return true;
    default: return false;
    }
}

}  // namespace

MODAL_RESULT ShowModal(Container* dialog)
{
    Container desktop(0, 0, xdim, ydim);
    desktop.Insert(dialog);
    dialog->left = (xdim - dialog->width) / 2;
    dialog->top = (ydim - dialog->height) / 2;
    FocusStep(&desktop, 1);

    int32_t frameSize = xdim * ydim;
    uint8_t* saved = static_cast<uint8_t*>(Resource::Alloc(frameSize));

    // A damaged picture or font from the archive is never drawn with: the
    // pointer is then left out and the text set in the 8x8 character set.
    const PointerPicture pointer;
    pMouseCursor = pointer.picture();
    DICTNODE* hFont = gGuiRes.Lookup("FONT1", "ZFN");
    dassert(hFont != NULL);
    auto* font = static_cast<ZFONT*>(gGuiRes.Lock(hFont));
    pFont = gfxFontValid(font, hFont->size) ? font : nullptr;
    if (pMouseCursor == nullptr || pFont == nullptr)
        dprintf("Damaged GUI resource:%s%s\n", pMouseCursor ? "" : " MOUSE1", pFont ? "" : " FONT1");

    if (FrameIsPlainMemory())
        std::memcpy(saved, frameplace, frameSize);

    const MouseLoopScope mouse;
    dialog->isModal = 1;
    while (dialog->isModal) {
        clockNextPass();
        UpdateBlinkClock(gFrameTicks);
        mouse.read(gFrameTicks);
        GEVENT event;
        GetEvent(&event);
        if (HandleLoopKey(event, &desktop, dialog))
            continue;
        desktop.HandleEvent(&event);

        RestoreFrame(saved, frameSize);
        desktop.Paint(0, 0, 0);
        if (pMouseCursor != nullptr)
            DrawMouseCursor(Mouse::X, Mouse::Y);
        if (vidoption == 2)
            platWaitRetrace();
        scrNextPage();
        RestoreFrame(saved, frameSize);
    }

    // The screen shows the picture without the dialog; the page drawn next
    // (the other page in mode 1) gets the clean picture too.
    RestoreFrame(saved, frameSize);
    scrNextPage();
    RestoreFrame(saved, frameSize);
    gGuiRes.Unlock(hFont);
    pMouseCursor = nullptr;
    pFont = nullptr;
    Resource::Free(saved);
    desktop.Remove(dialog);
    return dialog->modalResult;
}
