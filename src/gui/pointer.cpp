/*
 * Holds the pointer's bitmap locked in the GUI archive for the object's lifetime, and draws
 * nothing when the bitmap failed its validity check.
 */
#include "gui/pointer.h"

#include "gfx/gfx.h"
#include "resource/resource.h"
#include "services/debug.h"

PointerPicture::PointerPicture() : node_(gGuiRes.Lookup("MOUSE1", "ZBM"))
{
    dassert(node_ != NULL);
    auto* picture = static_cast<ZBITMAP*>(gGuiRes.Lock(node_));
    valid_ = gfxBitmapValid(picture, node_->size) ? picture : nullptr;
}

PointerPicture::~PointerPicture()
{
    gGuiRes.Unlock(node_);
}

void PointerPicture::draw(int x, int y) const
{
    if (valid_ != nullptr)
        gfxDrawBitmap(valid_, x, y);
}
