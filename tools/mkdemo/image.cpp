/*
 * Converts true-colour drawings to palette pictures and finishes them. quantize replaces the
 * coverage mask by the index kTransparent, and outline and crop then go by that index alone.
 * outline cannot grow a picture, so it needs a free border and has to run before crop if the rim
 * is to stay whole.
 */
#include "mkdemo/image.h"

#include <algorithm>
#include <cmath>

namespace demo {

namespace {

constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

}  // namespace

void Image::blend(int x, int y, Colour c, float a)
{
    if (!inside(x, y))
        return;
    const size_t i = size_t(y) * width + x;
    // An uncovered pixel takes c in full, whatever a is, since mixing would bring in a colour that
    // was never drawn.
    rgb[i] = covered[i] ? mix(rgb[i], c, a) : c;
    covered[i] = 1;
}

Indexed quantize(const Image& image, const Quantizer& q, float dither)
{
    Indexed out{image.width, image.height, std::vector<uint8_t>(image.rgb.size(), kTransparent)};
    for (int y = 0; y < image.height; y++)
        for (int x = 0; x < image.width; x++) {
            const size_t i = size_t(y) * image.width + x;
            if (!image.covered[i])
                continue;
            // At strength 10 the offset runs from -5 to 4.375. It is the same for all three
            // components, and the quantizer clamps sums outside 0 to 255.
            const float d = (kBayer[y & 3][x & 3] / 16.0f - 0.5f) * dither;
            const Colour c = image.rgb[i];
            out.pixels[i] = q(int(std::lround(c.r + d)), int(std::lround(c.g + d)), int(std::lround(c.b + d)));
        }
    return out;
}

void outline(Indexed& picture)
{
    // Neighbours are read from a copy; otherwise fresh rim pixels would get rims of their own.
    const Indexed source = picture;
    for (int y = 0; y < picture.height; y++)
        for (int x = 0; x < picture.width; x++) {
            if (source.at(x, y) != kTransparent)
                continue;
            const int nx[4] = {x - 1, x + 1, x, x};
            const int ny[4] = {y, y, y - 1, y + 1};
            for (int k = 0; k < 4; k++) {
                if (nx[k] < 0 || ny[k] < 0 || nx[k] >= picture.width || ny[k] >= picture.height)
                    continue;
                const uint8_t c = source.at(nx[k], ny[k]);
                if (c != kTransparent) {
                    // Dividing gives the ramp: beside index 37 (ramp 2) the rim becomes 33. The
                    // first visible neighbour wins, in the order left, right, above, below.
                    picture.pixels[size_t(y) * picture.width + x] = rampIndex(c / kRampSize, 1);
                    break;
                }
            }
        }
}

Indexed crop(const Indexed& picture, int* dx, int* dy)
{
    int x0 = picture.width, y0 = picture.height, x1 = -1, y1 = -1;
    for (int y = 0; y < picture.height; y++)
        for (int x = 0; x < picture.width; x++)
            if (picture.at(x, y) != kTransparent) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    // x1 is still -1 when nothing is visible; one transparent pixel then keeps the size above 0.
    if (x1 < 0) {
        *dx = *dy = 0;
        return Indexed{1, 1, {kTransparent}};
    }
    Indexed out{x1 - x0 + 1, y1 - y0 + 1, {}};
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++)
            out.pixels.push_back(picture.at(x, y));
    *dx = x0;
    *dy = y0;
    return out;
}

}  // namespace demo
