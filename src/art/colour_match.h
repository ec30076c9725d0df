// Matching true colours to the game's palette: nearest colour in OKLab (a
// perceptual colour space: equal distances look about equally different),
// never colour 255 (the engine's transparent colour), with optional
// dithering and the shade-safe choice.
//
// Colour errors are distances in OKLab times 100 (about 1 is the smallest
// difference the eye tells apart on flat colour).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace art {

struct Rgb8 {
    uint8_t r = 0, g = 0, b = 0;
};
using GamePalette = std::array<Rgb8, 256>;

struct Lab {
    float L = 0, a = 0, b = 0;
};

// sRGB component (0 to 255) to linear light (0 to 1) and back.
float srgbToLinear(uint8_t v);
uint8_t linearToSrgb(float v);
Lab linearToLab(float r, float g, float b);
Lab rgbToLab(Rgb8 c);
float labDistance(const Lab& x, const Lab& y);

enum class Dither { None, Diffuse, Ordered };

struct MatchOptions {
    Dither dither = Dither::None;
    bool shadeSafe = false;
};

// What a conversion gives: palette indices row by row (255 where the
// picture is transparent) and the errors of its visible pixels.
struct Matched {
    std::vector<uint8_t> indices;
    double meanError = 0;
    double maxError = 0;
    int visible = 0;
};

class PaletteMatcher {
public:
    // shades: the shade table (rows of 256 entries, row 0 the brightest), or
    // empty when there is none; the shade-safe choice needs it.
    PaletteMatcher(const GamePalette& palette, std::vector<uint8_t> shades);

    // The nearest of colours 0 to 254.
    uint8_t nearest(const Lab& colour) const;
    uint8_t nearest(Rgb8 colour) const { return nearest(rgbToLab(colour)); }

    // A picture of width x height RGBA pixels (row by row) in the palette;
    // opaque[i] says which pixels are visible. centreX, centreY anchor the
    // ordered dither's matrix, so frames that share a centre share the pattern.
    Matched match(int width, int height, const std::vector<Rgb8>& rgb, const std::vector<uint8_t>& opaque, int centreX,
                  int centreY, const MatchOptions& options) const;

    // How well a tile survives the game's shading: the mean error between
    // each visible pixel's colour darkened as the shade table darkens on
    // average and the colour the table gives, over rows 8, 16, ..., 56.
    // 0 without a shade table.
    double shadeError(const std::vector<uint8_t>& indices, const std::vector<Rgb8>& rgb) const;

    bool hasShades() const { return !shadeRows.empty(); }
    const GamePalette& palette() const { return pal; }

private:
    uint8_t shadeSafeChoice(const Lab& colour, const float linear[3]) const;
    double shadeCost(uint8_t index, const float linear[3]) const;

    GamePalette pal;
    std::array<Lab, 256> lab;
    std::array<std::array<float, 3>, 256> linear;
    std::vector<uint8_t> shades;
    std::vector<int> shadeRows;      // the rows the shade-safe choice looks at
    std::vector<float> shadeFactor;  // how much each of those rows darkens, on average
};

}  // namespace art
