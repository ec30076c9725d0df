// The editor's view of one frame: the window cleared to colour 0, the
// background picture behind, the frame's layers in front. The edit loop
// draws it on the screen's page every pass; kaftool draws it into pictures of
// its own, so both show a frame the same way.
//
// The background picture lives in the last tile of the set, transposed (the
// tile's x size is the picture's height, its column i the picture's row i):
// a tile's pixels go column by column, so the picture's rows become the
// tile's columns without reordering. The quarter turn with the vertical flip
// that draws it shows it upright again.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>
#include <vector>

struct KAF;

constexpr int32_t kBackgroundTile = 9215;  // the last tile holds the picture

// What a picture depends on, as bytes: equal keys, equal pixels.
struct ViewKey {
    std::vector<uint8_t> bytes;

    template <typename T>
    void add(const T& value)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        const size_t at = bytes.size();
        bytes.resize(at + sizeof(T));
        std::memcpy(bytes.data() + at, &value, sizeof(T));
    }
    void addBytes(const void* data, size_t size)
    {
        const auto* p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + size);
    }
    void clear() { bytes.clear(); }
    bool operator==(const ViewKey&) const = default;
};

// Pictures of the window kept between draws: the cleared window with the
// background picture, and that with what the caller's underFrame draws over
// it. Each is used again while its key is the same, so an unchanged
// background costs a copy instead of a turned, shaded draw.
struct ViewCache {
    ViewKey backgroundKey, underKey;
    std::vector<uint8_t> background, under;
    // Drops both pictures (after tiles or palette lookups changed in place).
    void forget()
    {
        backgroundKey.clear();
        underKey.clear();
        background.clear();
        under.clear();
    }
};

// Whole pages of the screen kept by the key of what they show, for a screen
// that comes back by itself to a look it had (an animated tile's frames going
// round, the blink of the highlight): putting a kept page back is a copy in
// place of a pass. At most maxBytes of pages; the least recently used goes
// first.
struct ViewPages {
    struct Page {
        ViewKey key;
        std::vector<uint8_t> pixels;
    };
    std::vector<Page> pages;  // the most recently used last
    size_t maxBytes = size_t(16) << 20;
    void forget() { pages.clear(); }
};

// Copies the page kept under key onto the engine's current page (all of its
// xdim x ydim pixels); false, the page untouched, when none is kept.
bool viewPutPage(ViewPages* pages, const ViewKey& key);
// Keeps the engine's current page under key, in place of one kept under it.
void viewKeepPage(ViewPages* pages, const ViewKey& key);

// How the view shows a frame besides its layers.
struct ViewScene {
    bool background = false;     // tile 9215 behind the frame, else colour 0 alone
    int32_t backgroundPlu = 0;   // palette lookup of the picture (its low byte)
    int32_t shade = 0;           // global shade of the picture and of every layer
    uint8_t layersShown = 0xFF;  // bit i: layer i is drawn (the editor may hide some)
    // When given, the background (and what underFrame draws over it) is
    // kept there and copied on later draws with the same keys. The view's
    // own key holds the scene, the picture's tile, its palette lookup and the
    // window; shadingKey adds what else the engine's shading depends on (the
    // caller's settings), underKey everything that underFrame's pixels
    // depend on (without it, underFrame is called on every draw).
    ViewCache* cache = nullptr;
    const ViewKey* shadingKey = nullptr;
    const ViewKey* underKey = nullptr;
};

// Draws on the engine's current page, within its window: clears the window to
// colour 0, draws the background picture when the scene asks for it, calls
// underFrame when one is given (the editor's message line lies between the
// picture and the frame), then draws frame number `frame` of kaf as KAF::Draw
// shows it at the frame's first tick, with flags 2 (320 x 200 units scaled to
// the window), leaving out the layers the scene does not show. A frame number
// outside 0..nFrames-1 draws no layers.
void viewDrawFrame(const KAF& kaf, int32_t frame, const ViewScene& scene, const std::function<void()>& underFrame = {});

// An 8-bit picture of the view: 320 x 200 (one pixel per unit, the game's
// view) or 640 x 400 (the editor's screen), rows one after another.
struct ViewPicture {
    int32_t width = 320;
    int32_t height = 200;
    std::vector<uint8_t> pixels;
};

// viewDrawFrame into the picture (sized to width x height first); the
// engine's page, size and window are put back afterwards.
void viewDrawFrameOffscreen(const KAF& kaf, int32_t frame, const ViewScene& scene, ViewPicture* picture);

// The zoom tile 9215 is drawn at when its sizes are w (the picture's height)
// and h (its width); 0 when it is not drawn (smaller than 320 x 200). For 640
// rows and more the zoom is 0 or less, which the engine does not draw either.
int32_t backgroundZoom(int32_t w, int32_t h);
// A new count whenever tile 9215 is loaded again, for keys of pictures that
// show it.
uint32_t viewBackgroundGeneration();
// Reads the PCX picture into tile 9215; false when it cannot be read or would
// not fit the heap, the tile keeping what it held. The picture's own palette
// is not used: it is shown in the screen's palette.
bool viewLoadBackground(const char* fileName);
// Draws tile 9215 centred on the view, with the shade and palette lookup.
void viewDrawBackground(int32_t shade, int32_t plu);
