// True-colour pictures that the demo draws in, and their conversion to
// palette pictures (ordered dithering, transparent colour, outlines, crop).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "mkdemo/palette.h"

namespace demo {

struct Colour {
    float r = 0, g = 0, b = 0;
};
inline Colour operator+(Colour a, Colour b)
{
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}
inline Colour operator*(Colour a, float k)
{
    return {a.r * k, a.g * k, a.b * k};
}
inline Colour operator*(Colour a, Colour b)
{
    return {a.r * b.r / 255, a.g * b.g / 255, a.b * b.b / 255};
}
inline Colour mix(Colour a, Colour b, float t)
{
    return a * (1 - t) + b * t;
}

// A picture of colours with a coverage mask; uncovered pixels become the
// transparent colour.
struct Image {
    int width = 0, height = 0;
    std::vector<Colour> rgb;
    std::vector<uint8_t> covered;

    Image() = default;
    Image(int w, int h) : width(w), height(h), rgb(size_t(w) * h), covered(size_t(w) * h, 0) {}
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    void set(int x, int y, Colour c)
    {
        if (!inside(x, y))
            return;
        rgb[size_t(y) * width + x] = c;
        covered[size_t(y) * width + x] = 1;
    }
    // Blends c over the pixel with opacity a (0 to 1), covering it.
    void blend(int x, int y, Colour c, float a);
    bool isCovered(int x, int y) const { return inside(x, y) && covered[size_t(y) * width + x]; }
    Colour at(int x, int y) const { return rgb[size_t(y) * width + x]; }
};

// A palette picture, row by row.
struct Indexed {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    uint8_t at(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

// Each covered pixel to its nearest palette colour after a 4 x 4 ordered
// dither of the given strength (in colour units); uncovered ones transparent.
Indexed quantize(const Image& image, const Quantizer& q, float dither = 10);
// Transparent pixels beside covered ones get the darkest colour of their
// neighbour's ramp: the dark rim that keeps sprites readable on any background.
void outline(Indexed& picture);
// Cuts away transparent border rows and columns; *dx, *dy receive the left
// and top cut.
Indexed crop(const Indexed& picture, int* dx, int* dy);

}  // namespace demo
