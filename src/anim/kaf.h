// The KAF animation record. The record and the file share one layout: a file
// is the leading 36 + nFrames * 204 bytes of the record, little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kMaxFrames = 1024;
constexpr int kMaxLayers = 8;
constexpr int kMaxClients = 64;
constexpr uint16_t kKafVersion = 0x0200;

// Layer flags; the low eight bits are the engine's rotatesprite stat bits.
enum : int32_t {
    kLayerTranslucent = 1,
    kLayerFlipY = 4,
    kLayerCorner = 16,
    kLayerTranslucent2 = 32,  // with kLayerTranslucent: the other weighting
    kLayerFlipX = 256,        // drawn as a half turn plus a vertical flip
};

struct SOUNDINFO {
    int32_t id;  // "SFX" resource id; 0 or less: none
    uint8_t priority;
    uint8_t mute;   // 0 "NO", 1 "SAME PRI", 2 "ALL"
    uint8_t range;  // 0..15, random offset added to id
    uint8_t reserved;
};

struct TILE_FRAME {
    int32_t id;    // tile number; the layer is in use when above 0
    int32_t x, y;  // offset from the origin, 320 x 200 units
    int32_t zoom;  // 16.16
    int32_t flags;
    int8_t shade;
    uint8_t pal;
    uint16_t angle;  // 0..2047
};

struct FRAMEINFO {
    int32_t triggerId;
    SOUNDINFO sound;
    TILE_FRAME layers[kMaxLayers];
};

// An animation's length in ticks: nFrames x ticksPerFrame, in 64 bits. A
// record's length fits a signed 32-bit number (kKafMaxLength), as the
// duration field holds it: the loader refuses files beyond it, and editing
// never goes past it.
constexpr int64_t kKafMaxLength = INT32_MAX;
constexpr int64_t kafLength(int32_t nFrames, int32_t ticksPerFrame)
{
    return int64_t(nFrames) * ticksPerFrame;
}
constexpr bool kafLengthFits(int32_t nFrames, int32_t ticksPerFrame)
{
    return kafLength(nFrames, ticksPerFrame) <= kKafMaxLength;
}

using KAFCLIENT = void (*)(int32_t triggerId, void* data);

enum class KafImage { Copied, OtherVersion, BadSignature };

struct KAF {
    char signature[4];  // "KAF\x1A"
    uint16_t version;
    uint8_t reserved1[2];
    int32_t nFrames;
    int32_t ticksPerFrame;
    int32_t duration;
    int32_t originX, originY;
    uint8_t reserved2[8];
    FRAMEINFO frames[kMaxFrames];

    // The empty animation's header (reserved bytes untouched) and frames.
    void ResetHeader(int32_t defaultOriginX, int32_t defaultOriginY);
    void ClearFrames();
    // Signature, version and duration as a saved file holds them; returns the
    // number of bytes to write.
    int32_t PrepareSave();
    // Takes a file image of size bytes: checks the signature; clears the
    // frames; copies the image (at most the record's size) when its major
    // version is 2. nFrames is kept to the frames the image holds and
    // ticksPerFrame to at least 1 and to a length that fits kKafMaxLength, so
    // a damaged file cannot lead drawing or saving outside the record or the
    // length outside 32 bits.
    KafImage LoadImage(const void* image, int32_t size);

    void Draw(int32_t time, int shade, int flags) const;
    void Play(int32_t t0, int32_t t1, int client, void* data) const;
    void Preload() const;
};

static_assert(sizeof(SOUNDINFO) == 8);
static_assert(offsetof(SOUNDINFO, priority) == 4 && offsetof(SOUNDINFO, mute) == 5 && offsetof(SOUNDINFO, range) == 6);
static_assert(sizeof(TILE_FRAME) == 24);
static_assert(offsetof(TILE_FRAME, x) == 4 && offsetof(TILE_FRAME, y) == 8 && offsetof(TILE_FRAME, zoom) == 12 &&
              offsetof(TILE_FRAME, flags) == 16 && offsetof(TILE_FRAME, shade) == 20 &&
              offsetof(TILE_FRAME, pal) == 21 && offsetof(TILE_FRAME, angle) == 22);
static_assert(sizeof(FRAMEINFO) == 204);
static_assert(offsetof(FRAMEINFO, sound) == 4 && offsetof(FRAMEINFO, layers) == 12);
static_assert(offsetof(KAF, version) == 4 && offsetof(KAF, nFrames) == 8 && offsetof(KAF, ticksPerFrame) == 12 &&
              offsetof(KAF, duration) == 16 && offsetof(KAF, originX) == 20 && offsetof(KAF, originY) == 24 &&
              offsetof(KAF, reserved2) == 28);
constexpr int32_t kKafHeaderSize = offsetof(KAF, frames);
static_assert(kKafHeaderSize == 36);
static_assert(sizeof(KAF) == 208932);

enum class KafFileCheck {
    Ok,         // a version 2 image that fits the record, or another version
    Corrupted,  // shorter than the signature, or not "KAF" + 1Ah
    Damaged,    // larger than the record, shorter than the header, its frame
                // count outside 0..1024 or needing more bytes than the file
                // has, or a length in ticks beyond 32 bits
};
// Whether a file image of size bytes may be loaded. A size outside 4 to the
// record's size is judged before any byte is looked at (image may be null
// then), so the caller may ask before reading the file. Trailing bytes after
// the last frame are allowed (and not loaded).
KafFileCheck kafCheckImage(const uint8_t* image, int64_t size);

// Draws one layer at (x, y) in 320 x 200 units, as KAF::Draw draws each layer.
void DrawFrame(int x, int y, const TILE_FRAME* layer, int shade, int flags);
// Registers a trigger client; returns its slot.
int kafRegisterClient(KAFCLIENT client);
// Test seam: forget every registered client.
void kafResetClients();
