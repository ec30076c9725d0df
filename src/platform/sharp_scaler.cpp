#include "platform/sharp_scaler.h"

#include <algorithm>
#include <cstring>

namespace {

uint32_t blendBy(uint32_t a, uint32_t b, uint32_t w)
{
    const uint32_t keep = 256 - w;
    const uint32_t rb = ((a & 0x00FF00FFu) * keep + (b & 0x00FF00FFu) * w) >> 8;
    const uint32_t g = ((a & 0x0000FF00u) * keep + (b & 0x0000FF00u) * w) >> 8;
    return 0xFF000000u | (rb & 0x00FF00FFu) | (g & 0x0000FF00u);
}

uint32_t blend(uint32_t a, uint32_t b, uint32_t w)
{
    return w == 0 ? a : blendBy(a, b, w);
}

}  // namespace

void SharpScaler::prepare(int screenW, int screenH, int pictureW, int pictureH, int factorX, int factorY)
{
    if (screenW == screenW_ && screenH == screenH_ && pictureW == pictureW_ && pictureH == pictureH_ &&
        factorX == factorX_ && factorY == factorY_)
        return;
    screenW_ = screenW;
    screenH_ = screenH;
    pictureW_ = pictureW;
    pictureH_ = pictureH;
    factorX_ = factorX;
    factorY_ = factorY;
    axis(screenW, pictureW, factorX, &columns_);
    axis(screenH, pictureH, factorY, &rows_);
    widened_.assign(size_t(screenH) * pictureW, 0);
}

bool SharpScaler::reads(const Tap& t, int from, int to)
{
    return (t.first >= from && t.first <= to) || (t.weight != 0 && t.second >= from && t.second <= to);
}

void SharpScaler::pictureRowsShowing(int firstRow, int lastRow, int* top, int* bottom) const
{
    // The taps run down the screen in order, so the rows that read the band
    // are one run.
    int y = 0;
    while (y < pictureH_ && !reads(rows_[size_t(y)], firstRow, lastRow))
        y++;
    *top = y;
    while (y < pictureH_ && reads(rows_[size_t(y)], firstRow, lastRow))
        y++;
    *bottom = y;
}

void SharpScaler::scale(const uint32_t* screen, uint8_t* picture, int pitch)
{
    scaleRows(screen, 0, pictureH_, picture, pitch);
}

void SharpScaler::scaleRows(const uint32_t* screen, int top, int bottom, uint8_t* out, int pitch)
{
    top = std::max(top, 0);
    bottom = std::min(bottom, pictureH_);
    if (top >= bottom)
        return;
    // The screen rows those picture rows blend, each across the picture's
    // width first; then the picture's rows as blends of two of those.
    const int firstRow = rows_[size_t(top)].first;
    const int lastRow = rows_[size_t(bottom - 1)].second;
    for (int y = firstRow; y <= lastRow; y++) {
        const uint32_t* in = screen + size_t(y) * screenW_;
        uint32_t* widened = widened_.data() + size_t(y) * pictureW_;
        for (int x = 0; x < pictureW_; x++) {
            const Tap& t = columns_[size_t(x)];
            widened[x] = blend(in[t.first], in[t.second], t.weight);
        }
    }
    for (int y = top; y < bottom; y++) {
        const Tap& t = rows_[size_t(y)];
        const uint32_t* a = widened_.data() + size_t(t.first) * pictureW_;
        const uint32_t* b = widened_.data() + size_t(t.second) * pictureW_;
        auto* row = reinterpret_cast<uint32_t*>(out + size_t(y - top) * pitch);
        if (t.weight == 0) {
            std::memcpy(row, a, size_t(pictureW_) * 4);
            continue;
        }
        const uint32_t w = t.weight;
        for (int x = 0; x < pictureW_; x++)
            row[x] = blendBy(a[x], b[x], w);
    }
}

// The linear step samples the enlarged picture (screen x factor) at each
// picture pixel's centre; a sample between two enlarged pixels of the same
// screen pixel is that pixel alone.
void SharpScaler::axis(int screen, int picture, int factor, std::vector<Tap>* taps)
{
    taps->assign(size_t(picture), Tap{});
    const int64_t enlarged = int64_t(screen) * factor;
    for (int i = 0; i < picture; i++) {
        // Centre of picture pixel i in enlarged pixels, less half a pixel,
        // in 256ths: ((i + 0.5) * enlarged / picture - 0.5) * 256.
        int64_t at = ((2 * i + 1) * enlarged * 128) / picture - 128;
        at = std::clamp<int64_t>(at, 0, (enlarged - 1) * 256);
        const int64_t left = at >> 8;
        const int64_t right = std::min(left + 1, enlarged - 1);
        Tap& t = (*taps)[size_t(i)];
        t.first = int(left / factor);
        t.second = int(right / factor);
        t.weight = t.first == t.second ? 0 : uint32_t(at & 255);
    }
}
