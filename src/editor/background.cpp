// Background pictures: PCX files "%s%02d.PCX" (base name, 00 to 05) shown
// behind the animation, held in the last tile, and the Q command that
// switches them and chooses their palette lookup and the screen palette.
//
// The tile holds the picture transposed (x size = picture height, y size =
// picture width): a tile's pixels go column by column, so the picture's rows
// become the tile's columns without any reordering. The quarter turn with
// the vertical flip shows it upright again.
#include "editor/background.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "config/config.h"
#include "editor/editor.h"
#include "editor/editor_files.h"
#include "engine/engine.h"
#include "gfx/pcx.h"
#include "gui/dialog.h"
#include "resource/resource.h"
#include "resource/zheap.h"
#include "screen/screen.h"
#include "tile/tile.h"

namespace {

constexpr int32_t kMaxPlu = 14;
constexpr int32_t kMaxPalette = 4;
// The tile tables hold 16-bit sizes.
constexpr int kMaxPictureSide = INT16_MAX;

void showCannotLoad()
{
    char text[kMessageBufferSize];
    std::snprintf(text, sizeof(text), "Background file %s%02d.PCX cannot be load", gBackground, gBackgroundIndex);
    scrSetMessage(text);
}

// The picture is read into a buffer and then copied into the tile, so both
// are in the heap at once; a picture whose buffer and tile together would
// take more than half of it is not loaded (the rest is for the animation,
// the fonts and the tiles), rather than ending the editor out of memory.
bool pictureFitsHeap(int width, int height)
{
    int64_t bytes = (int64_t)width * height + kHeapOverhead;
    return Resource::heap != nullptr && 2 * bytes <= Resource::heap->Size() / 2;
}

int numberBox(const char* format, int32_t maxValue, int32_t value)
{
    char title[kMessageBufferSize];
    std::snprintf(title, sizeof(title), format, maxValue);
    return GetNumberBox(title, value, value);
}

void saveSetup()
{
    myCONFIG_WriteSetup();
}

// Shift/Ctrl+Q: the index is set; wrap it, load that picture and show it.
void showIndex(int32_t index)
{
    gBackgroundIndex = backgroundWrapIndex(index);
    loadBackground();
    gShowBackground = 1;
    saveSetup();
}

}  // namespace

int32_t backgroundZoom(int32_t w, int32_t h)
{
    if (w < 200 || h < 320)
        return 0;
    int32_t zoom = 65536;
    if (w > 320)
        zoom -= 32768 * (w / 320);
    return zoom;
}

int32_t backgroundWrapIndex(int32_t index)
{
    if (index >= kBackgroundCount)
        return 0;
    if (index < 0)
        return kBackgroundCount - 1;
    return index;
}

bool loadBackground()
{
    if (gBackground[0] == '\0')
        return false;
    char fileName[kMessageBufferSize];
    std::snprintf(fileName, sizeof(fileName), "%s%02d.PCX", gBackground, gBackgroundIndex);

    int width = kMaxPictureSide, height = kMaxPictureSide;
    if (ReadPCX(fileName, nullptr, &width, &height, nullptr) != PCX_OK || !pictureFitsHeap(width, height)) {
        showCannotLoad();
        return true;
    }
    scrSetMessage(" ");

    int32_t size = width * height;
    unsigned char* pixels = (unsigned char*)Resource::Alloc(size);
    RGB scratch[256];
    int result = ReadPCX(fileName, scratch, &width, &height, &pixels);
    // A picture whose pixels cannot be read leaves the tile as it was.
    if (result != PCX_OK || width * height != size) {
        Resource::Free(pixels);
        showCannotLoad();
        return true;
    }
    uint8_t* tile = tileAllocTile(kBackgroundTile, height, width);
    if (tile)
        std::memcpy(tile, pixels, size);
    Resource::Free(pixels);
    return true;
}

void drawBackground()
{
    int32_t w = tilesizx[kBackgroundTile];
    int32_t h = tilesizy[kBackgroundTile];
    if (w < 200 || h < 320)
        return;
    rotatesprite(160 << 16, 100 << 16, backgroundZoom(w, h), 512, kBackgroundTile, (int8_t)gShade,
                 (uint8_t)gBackgroundPlu, 2 | 4, windowx1, windowy1, windowx2, windowy2);
}

void backgroundAskScreenPalette(int)
{
    gBackgroundPal = std::clamp(numberBox("Screen palette (0 ... %d)", kMaxPalette, gBackgroundPal), 0, kMaxPalette);
    scrSetPalette(gBackgroundPal);
    scrSetDac();
    saveSetup();
}

void backgroundAskLookup(int)
{
    if (gShowBackground)
        gBackgroundPlu = std::clamp(numberBox("Background PLU (0 ... %d)", kMaxPlu, gBackgroundPlu), 0, kMaxPlu);
    else
        scrSetMessage("You must enable background first!");
    saveSetup();
}

void backgroundAskIndex(int)
{
    showIndex(numberBox("Background index (0 ... %d)", kBackgroundCount - 1, gBackgroundIndex));
}

void backgroundStep(int dir)
{
    showIndex(gBackgroundIndex + dir);
}

void backgroundSwitch(int)
{
    if (gShowBackground) {
        gShowBackground = 0;
        scrSetMessage("Background is off");
    } else {
        gShowBackground = 1;
        loadBackground();
        scrSetMessage("Background is on");
    }
    saveSetup();
}
