// The sharp scaling of the 8-bit screen's colours onto a picture of any size,
// on the processor: nearest neighbour by whole-number factors, then linear
// onto the picture, computed as one step. Pure arithmetic on ARGB pixels, so
// that the sdl backend's software path can scale the whole picture or only
// the rows that show a changed band of the screen, with the same result.
#pragma once

#include <cstdint>
#include <vector>

class SharpScaler {
public:
    // For a screenW x screenH screen shown as pictureW x pictureH through
    // whole factors factorX, factorY. Cheap when nothing differs from the
    // last call.
    void prepare(int screenW, int screenH, int pictureW, int pictureH, int factorX, int factorY);

    // The picture rows [*top, *bottom) whose pixels depend on screen rows
    // firstRow..lastRow (the rows the linear step blends across the band's
    // edges included); *top == *bottom when no picture row shows them.
    void pictureRowsShowing(int firstRow, int lastRow, int* top, int* bottom) const;

    // The picture of the screen's ARGB pixels (screenW x screenH, packed),
    // into rows of pitch bytes.
    void scale(const uint32_t* screen, uint8_t* picture, int pitch);
    // Picture rows [top, bottom) only, into rows of pitch bytes starting at
    // out (the place of row top); each row as scale computes it.
    void scaleRows(const uint32_t* screen, int top, int bottom, uint8_t* out, int pitch);

private:
    // A picture pixel along one axis: the two screen pixels it blends and
    // the second one's weight in 256ths.
    struct Tap {
        int first = 0, second = 0;
        uint32_t weight = 0;
    };

    static void axis(int screen, int picture, int factor, std::vector<Tap>* taps);
    // Whether tap t reads a screen row (or column) in from..to.
    static bool reads(const Tap& t, int from, int to);

    int screenW_ = 0, screenH_ = 0, pictureW_ = 0, pictureH_ = 0, factorX_ = 0, factorY_ = 0;
    std::vector<Tap> columns_, rows_;
    std::vector<uint32_t> widened_;  // each screen row at the picture's width
};
