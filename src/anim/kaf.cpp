// The animation record: the empty animation, file images, drawing a frame and
// firing the triggers of the frames that start within a span of ticks.
#include "anim/kaf.h"

#include <algorithm>
#include <cstring>

#include "engine/engine.h"
#include "services/debug.h"
#include "tile/tile.h"

namespace {

struct KafState {
    KAFCLIENT clientCallback[kMaxClients];
    int32_t nClients;

    void reset()
    {
        std::memset(clientCallback, 0, sizeof(clientCallback));
        nClients = 0;
    }
};

KafState kafState;

}  // namespace

void KAF::ResetHeader(int32_t defaultOriginX, int32_t defaultOriginY)
{
    std::memcpy(signature, "KAF\x1A", 4);
    version = kKafVersion;
    nFrames = 0;
    ticksPerFrame = 5;
    duration = 0;
    originX = defaultOriginX;
    originY = defaultOriginY;
}

void KAF::ClearFrames()
{
    std::memset(frames, 0, sizeof(frames));
}

int32_t KAF::PrepareSave()
{
    std::memcpy(signature, "KAF\x1A", 4);
    version = kKafVersion;
    duration = static_cast<int32_t>(kafLength(nFrames, ticksPerFrame));
    return kKafHeaderSize + nFrames * (int32_t)sizeof(FRAMEINFO);
}

KafImage KAF::LoadImage(const void* image, int32_t size)
{
    const uint8_t* bytes = (const uint8_t*)image;
    if (size < 4 || std::memcmp(bytes, "KAF\x1A", 4) != 0)
        return KafImage::BadSignature;
    ClearFrames();
    if (size < 6)
        return KafImage::OtherVersion;
    int16_t fileVersion = (int16_t)(bytes[4] | (bytes[5] << 8));
    if ((fileVersion >> 8) != 2)
        return KafImage::OtherVersion;

    int32_t n = std::min<int32_t>(size, (int32_t)sizeof(KAF));
    std::memcpy((void*)this, bytes, n);
    int32_t framesHeld = n > kKafHeaderSize ? (n - kKafHeaderSize) / (int32_t)sizeof(FRAMEINFO) : 0;
    nFrames = std::clamp(nFrames, 0, framesHeld);
    // Only whole frames count; a cut-off frame's bytes are not shown.
    std::memset(&frames[nFrames], 0, sizeof(FRAMEINFO) * (kMaxFrames - nFrames));
    ticksPerFrame = std::max(ticksPerFrame, 1);
    if (!kafLengthFits(nFrames, ticksPerFrame))
        ticksPerFrame = static_cast<int32_t>(kKafMaxLength / nFrames);
    return KafImage::Copied;
}

KafFileCheck kafCheckImage(const uint8_t* image, int64_t size)
{
    if (size > (int64_t)sizeof(KAF))
        return KafFileCheck::Damaged;
    if (size < 4 || std::memcmp(image, "KAF\x1A", 4) != 0)
        return KafFileCheck::Corrupted;
    if (size < 6)
        return KafFileCheck::Ok;  // no version: another version, loaded as empty
    int16_t version = (int16_t)(image[4] | (image[5] << 8));
    if ((version >> 8) != 2)
        return KafFileCheck::Ok;  // taken as an empty animation, as the format says
    if (size < kKafHeaderSize)
        return KafFileCheck::Damaged;
    int32_t nFrames;
    std::memcpy(&nFrames, image + offsetof(KAF, nFrames), sizeof(nFrames));
    if (nFrames < 0 || nFrames > kMaxFrames)
        return KafFileCheck::Damaged;
    if (kKafHeaderSize + (int64_t)nFrames * (int64_t)sizeof(FRAMEINFO) > size)
        return KafFileCheck::Damaged;
    // The length in ticks must be a number the record can hold.
    int32_t ticksPerFrame;
    std::memcpy(&ticksPerFrame, image + offsetof(KAF, ticksPerFrame), sizeof(ticksPerFrame));
    if (!kafLengthFits(nFrames, ticksPerFrame))
        return KafFileCheck::Damaged;
    return KafFileCheck::Ok;
}

void DrawFrame(int x, int y, const TILE_FRAME* layer, int shade, int flags)
{
    int32_t f = layer->flags | flags;
    int32_t a = layer->angle;
    if (f & kLayerFlipX) {
        a = (a + 1024) & 2047;
        f &= ~kLayerFlipX;
        f ^= kLayerFlipY;
    }
    int32_t s = std::clamp(shade + layer->shade, -128, 127);
    if (layer->id >= kMaxTiles)
        return;  // not a tile of the set: a damaged file
    // Positions wrap like the 32-bit arithmetic they are, never overflow.
    int32_t sx = (int32_t)((uint32_t)((int64_t)x + layer->x) << 16);
    int32_t sy = (int32_t)((uint32_t)((int64_t)y + layer->y) << 16);
    rotatesprite(sx, sy, layer->zoom, (int16_t)a, (int16_t)layer->id, (int8_t)s, layer->pal, (uint8_t)(f & 255),
                 windowx1, windowy1, windowx2, windowy2);
}

void KAF::Draw(int32_t time, int shade, int flags) const
{
    dassert(ticksPerFrame > 0);
    int32_t nFrame = time / ticksPerFrame;
    dassert(nFrame >= 0 && nFrame < nFrames);
    const FRAMEINFO& frame = frames[nFrame];
    for (const TILE_FRAME& layer : frame.layers) {
        if (layer.id > 0)
            DrawFrame(originX, originY, &layer, shade, flags);
    }
}

void KAF::Play(int32_t t0, int32_t t1, int client, void* data) const
{
    dassert(ticksPerFrame > 0);
    dassert(client == -1 || (client >= 0 && client < kafState.nClients));
    int32_t i = t0 >= 0 ? t0 / ticksPerFrame + 1 : (t0 + 1) / ticksPerFrame;
    // 64-bit so a span that ends near the top of the range cannot wrap.
    for (int64_t t = (int64_t)i * ticksPerFrame; t <= t1; i++, t += ticksPerFrame) {
        if (i >= 0 && i < nFrames && frames[i].triggerId > 0 && client != -1)
            kafState.clientCallback[client](frames[i].triggerId, data);
    }
}

void KAF::Preload() const
{
    for (int32_t i = 0; i < nFrames; i++) {
        for (const TILE_FRAME& layer : frames[i].layers) {
            if (layer.id >= 0)
                tilePreloadTile(layer.id);
        }
    }
}

int kafRegisterClient(KAFCLIENT client)
{
    int32_t& nClients = kafState.nClients;
    dassert(nClients < kMaxClients);
    kafState.clientCallback[nClients] = client;
    return nClients++;
}

void kafResetClients()
{
    kafState.reset();
}
