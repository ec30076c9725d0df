// The editor's view of one frame, on the screen or into a picture, and the
// background picture behind it.
#include "view/view.h"

#include <algorithm>
#include <cstring>

#include "anim/kaf.h"
#include "engine/engine.h"
#include "gfx/pcx.h"
#include "resource/resource.h"
#include "resource/zheap.h"
#include "tile/tile.h"

namespace {

// The tile tables hold 16-bit sizes.
constexpr int kMaxPictureSide = INT16_MAX;

// The picture is read into a buffer and then copied into the tile, so both
// are in the heap at once; a picture whose buffer and tile together would
// take more than half of it is not loaded (the rest is for the animation,
// the fonts and the tiles), rather than ending the program out of memory.
bool pictureFitsHeap(int width, int height)
{
    // Counted in 64 bits so that the doubling below cannot overflow. A 320 x 200 picture needs a
    // heap of at least 4 * (64000 + kHeapOverhead) bytes.
    int64_t bytes = (int64_t)width * height + kHeapOverhead;
    return Resource::heap != nullptr && 2 * bytes <= Resource::heap->Size() / 2;
}

// The engine's screen, kept while a picture is drawn offscreen.
struct EngineScreen {
    // Has to hold each engine global that engineDrawInto changes, or drawing offscreen would leave
    // the real screen altered. ylookup is copied by the size of the engine's array, so this one
    // must not be smaller.
    uint8_t* frameplace;
    int32_t xdim, ydim;
    int32_t ylookup[1200];
    int32_t windowx1, windowy1, windowx2, windowy2;
};

void saveScreen(EngineScreen* s)
{
    s->frameplace = frameplace;
    s->xdim = xdim;
    s->ydim = ydim;
    std::memcpy(s->ylookup, ylookup, sizeof(ylookup));
    s->windowx1 = windowx1;
    s->windowy1 = windowy1;
    s->windowx2 = windowx2;
    s->windowy2 = windowy2;
}

void restoreScreen(const EngineScreen& s)
{
    frameplace = s.frameplace;
    xdim = s.xdim;
    ydim = s.ydim;
    std::memcpy(ylookup, s.ylookup, sizeof(ylookup));
    windowx1 = s.windowx1;
    windowy1 = s.windowy1;
    windowx2 = s.windowx2;
    windowy2 = s.windowy2;
}

// Part of the background key because a newly loaded picture may have the same sizes and the same
// address as the old one, which the other fields could not tell apart.
uint32_t backgroundGeneration = 0;

// The window box as clearview fills it, clipped to the screen.
struct WindowBox {
    // Corners are inclusive: 0, 0, 319, 199 gives 320 * 200 = 64000 bytes. A box turned inside out
    // by the clipping counts as 0.
    int32_t x1, y1, x2, y2;
    size_t bytes() const { return x2 < x1 || y2 < y1 ? 0 : size_t(x2 - x1 + 1) * size_t(y2 - y1 + 1); }
};

WindowBox windowBox()
{
    return {std::max<int32_t>(windowx1, 0), std::max<int32_t>(windowy1, 0), std::min<int32_t>(windowx2, xdim - 1),
            std::min<int32_t>(windowy2, ydim - 1)};
}

// Stores the rows packed together without the screen's row pitch, and leaves the vector empty when
// the window is.
void keepWindow(std::vector<uint8_t>* kept)
{
    const WindowBox box = windowBox();
    kept->resize(box.bytes());
    if (kept->empty())
        return;
    const size_t width = size_t(box.x2) - size_t(box.x1) + 1;
    for (int32_t y = box.y1; y <= box.y2; y++)
        std::memcpy(kept->data() + size_t(y - box.y1) * width, frameplace + ylookup[y] + box.x1, width);
}

// Takes the row width from the current window, so the pixels must come from a window of the same
// box. The box is part of the cache keys, which ensures this.
void putWindow(const std::vector<uint8_t>& kept)
{
    const WindowBox box = windowBox();
    if (kept.empty())
        return;
    const size_t width = size_t(box.x2) - size_t(box.x1) + 1;
    for (int32_t y = box.y1; y <= box.y2; y++)
        std::memcpy(frameplace + ylookup[y] + box.x1, kept.data() + size_t(y - box.y1) * width, width);
}

// Everything the cleared window with the background picture depends on.
void backgroundKey(const ViewScene& scene, ViewKey* key)
{
    key->clear();
    const WindowBox box = windowBox();
    // The box goes in as raw bytes, which works because four int32_t fields leave no padding with
    // stray values.
    key->add(box);
    key->add(xdim);
    key->add(ydim);
    key->add(scene.background);
    // Picture fields are left out when no picture is shown, so a change of its palette lookup or a
    // reload does not discard a window that is merely cleared.
    if (scene.background) {
        key->add(scene.shade);
        key->add(uint8_t(scene.backgroundPlu));
        key->add(backgroundGeneration);
        key->add(waloff[kBackgroundTile]);
        key->add(tilesizx[kBackgroundTile]);
        key->add(tilesizy[kBackgroundTile]);
        // Only the addresses of the lookups are compared, not their contents; after a change in
        // place the caller has to call ViewCache::forget.
        key->add(palookup[0]);
        key->add(palookup[uint8_t(scene.backgroundPlu)]);
    }
    if (scene.shadingKey)
        key->addBytes(scene.shadingKey->bytes.data(), scene.shadingKey->bytes.size());
}

void drawBackgroundLayer(const ViewScene& scene)
{
    clearview(0);
    if (scene.background)
        viewDrawBackground(scene.shade, scene.backgroundPlu);
}

// The cleared window, the background and what underFrame draws, from the
// scene's cache where its keys still hold.
void drawUnderFrame(const ViewScene& scene, const std::function<void()>& underFrame)
{
    if (!scene.cache || windowBox().bytes() == 0) {
        drawBackgroundLayer(scene);
        if (underFrame)
            underFrame();
        return;
    }
    ViewCache& cache = *scene.cache;
    ViewKey key;
    backgroundKey(scene, &key);
    const bool underKept = underFrame && scene.underKey;
    if (underKept) {
        // The under key starts with the whole background key, so anything that outdates the
        // background outdates this picture too.
        ViewKey under = key;
        under.addBytes(scene.underKey->bytes.data(), scene.underKey->bytes.size());
        // On a hit underFrame is not called at all, so callers giving an underKey must not rely on
        // it for anything but pixels.
        if (under == cache.underKey && !cache.under.empty()) {
            putWindow(cache.under);
            return;
        }
        cache.underKey = std::move(under);
    }
    if (key == cache.backgroundKey && !cache.background.empty()) {
        putWindow(cache.background);
    } else {
        drawBackgroundLayer(scene);
        // Kept before underFrame draws, so this copy holds the background alone and stays usable
        // when just the under key changes.
        keepWindow(&cache.background);
        cache.backgroundKey = std::move(key);
    }
    if (underFrame)
        underFrame();
    if (underKept)
        keepWindow(&cache.under);
}

}  // namespace

namespace {

size_t pageBytes()
{
    return xdim > 0 && ydim > 0 ? size_t(xdim) * size_t(ydim) : 0;
}

}  // namespace

bool viewPutPage(ViewPages* pages, const ViewKey& key)
{
    auto& kept = pages->pages;
    const auto found = std::find_if(kept.begin(), kept.end(), [&](const ViewPages::Page& p) { return p.key == key; });
    // The size check turns down a page kept at another screen size, in case the caller's key does
    // not include the size.
    if (found == kept.end() || found->pixels.size() != pageBytes() || found->pixels.empty())
        return false;
    const size_t width = size_t(xdim);
    for (int32_t y = 0; y < ydim; y++)
        std::memcpy(frameplace + ylookup[y], found->pixels.data() + size_t(y) * width, width);
    // Moves the page to the end as the most recently used: A, B, C becomes B, C, A when A is
    // shown.
    std::rotate(found, found + 1, kept.end());
    return true;
}

void viewKeepPage(ViewPages* pages, const ViewKey& key)
{
    auto& kept = pages->pages;
    // Dropping the old page first avoids two pages under one key and frees its room before the
    // limit is checked.
    std::erase_if(kept, [&](const ViewPages::Page& p) { return p.key == key; });
    const size_t bytes = pageBytes();
    if (bytes == 0 || bytes > pages->maxBytes || !frameplace)
        return;
    // Ends at the latest with no pages left, because a single page larger than maxBytes was
    // refused above. At 640 x 400 a page takes 256000 bytes, so the default 16 MiB holds 65.
    while ((kept.size() + 1) * bytes > pages->maxBytes)
        kept.erase(kept.begin());
    ViewPages::Page page{key, std::vector<uint8_t>(bytes)};
    const size_t width = size_t(xdim);
    for (int32_t y = 0; y < ydim; y++)
        std::memcpy(page.pixels.data() + size_t(y) * width, frameplace + ylookup[y], width);
    kept.push_back(std::move(page));
}

uint32_t viewBackgroundGeneration()
{
    return backgroundGeneration;
}

void viewDrawFrame(const KAF& kaf, int32_t frame, const ViewScene& scene, const std::function<void()>& underFrame)
{
    drawUnderFrame(scene, underFrame);
    // Tested after the background is drawn, so a frame number out of range still gives a cleared
    // window with its picture.
    if (frame < 0 || frame >= kaf.nFrames)
        return;
    // With all layers shown KAF::Draw does the work and wants a tick, the frame number times
    // ticksPerFrame; otherwise the layers are drawn one by one from the frame itself.
    if (scene.layersShown == 0xFF) {
        kaf.Draw(static_cast<int32_t>(int64_t(frame) * kaf.ticksPerFrame), scene.shade, 2);
        return;
    }
    for (int i = 0; i < kMaxLayers; i++) {
        const TILE_FRAME& layer = kaf.frames[frame].layers[i];
        // A layer whose id is 0 or less is empty.
        if (layer.id > 0 && (scene.layersShown & (1u << i)))
            DrawFrame(kaf.originX, kaf.originY, &layer, scene.shade, 2);
    }
}

void viewDrawFrameOffscreen(const KAF& kaf, int32_t frame, const ViewScene& scene, ViewPicture* picture)
{
    picture->pixels.resize(static_cast<size_t>(picture->width) * picture->height);
    EngineScreen screen;
    // The screen must be saved before engineDrawInto redirects the engine to the picture's buffer.
    saveScreen(&screen);
    engineDrawInto(picture->pixels.data(), picture->width, picture->height);
    viewDrawFrame(kaf, frame, scene);
    restoreScreen(screen);
}

int32_t backgroundZoom(int32_t w, int32_t h)
{
    if (w < 200 || h < 320)
        return 0;
    int32_t zoom = 65536;
    // The division is whole: w from 321 to 639 gives 65536 - 32768 = 32768, and 640 gives 0.
    // Exactly 320 skips this and keeps full size.
    if (w > 320)
        zoom -= 32768 * (w / 320);
    return zoom;
}

bool viewLoadBackground(const char* fileName)
{
    int width = kMaxPictureSide, height = kMaxPictureSide;
    // This first read passes no palette or pixel buffer; it supplies the sizes for the heap check
    // and the allocation.
    if (ReadPCX(fileName, nullptr, &width, &height, nullptr) != PCX_OK || !pictureFitsHeap(width, height))
        return false;

    int32_t size = width * height;
    unsigned char* pixels = (unsigned char*)Resource::Alloc(size);
    RGB scratch[256];
    int result = ReadPCX(fileName, scratch, &width, &height, &pixels);
    // A picture whose pixels cannot be read leaves the tile as it was.
    if (result != PCX_OK || width * height != size) {
        Resource::Free(pixels);
        return false;
    }
    // Raised before the tile is allocated, so keys made with the old picture stop matching even if
    // tileAllocTile returns null.
    backgroundGeneration++;
    // Height and width are swapped on purpose: a 640 x 480 picture becomes a tile of x size 480
    // and y size 640, and its rows can be copied straight in as columns.
    uint8_t* tile = tileAllocTile(kBackgroundTile, height, width);
    if (tile)
        std::memcpy(tile, pixels, size);
    Resource::Free(pixels);
    return true;
}

void viewDrawBackground(int32_t shade, int32_t plu)
{
    int32_t w = tilesizx[kBackgroundTile];
    int32_t h = tilesizy[kBackgroundTile];
    if (w < 200 || h < 320)
        return;
    // The position is the centre of the 320 x 200 view in 16.16 fixed point. Angle 512 is a
    // quarter of the engine's 2048-step circle; flag 2 scales to the window and 4 flips
    // vertically.
    rotatesprite(160 << 16, 100 << 16, backgroundZoom(w, h), 512, kBackgroundTile, (int8_t)shade, (uint8_t)plu, 2 | 4,
                 windowx1, windowy1, windowx2, windowy2);
}
