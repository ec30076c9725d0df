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
#include <functional>
#include <vector>

struct KAF;

constexpr int32_t kBackgroundTile = 9215;  // the last tile holds the picture

// How the view shows a frame besides its layers.
struct ViewScene {
    bool background = false;     // tile 9215 behind the frame, else colour 0 alone
    int32_t backgroundPlu = 0;   // palette lookup of the picture (its low byte)
    int32_t shade = 0;           // global shade of the picture and of every layer
    uint8_t layersShown = 0xFF;  // bit i: layer i is drawn (the editor may hide some)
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
// Reads the PCX picture into tile 9215; false when it cannot be read or would
// not fit the heap, the tile keeping what it held. The picture's own palette
// is not used: it is shown in the screen's palette.
bool viewLoadBackground(const char* fileName);
// Draws tile 9215 centred on the view, with the shade and palette lookup.
void viewDrawBackground(int32_t shade, int32_t plu);
