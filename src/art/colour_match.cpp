/*
 * Picks palette indices for true-colour pixels and measures how far off they are. The constructor
 * converts the palette to linear light and OKLab once and summarises the shade table; the const
 * methods then only read those tables, so one matcher can serve many pictures. In match each
 * visible pixel gets a target colour, either its own or one shifted by dithering, and nearest or
 * shadeSafeChoice turns that into an index. Light is added and scaled in linear values, while
 * distances are taken in OKLab. Distances stay unscaled inside and are multiplied by 100 only in
 * the reported errors.
 */
#include "art/colour_match.h"

#include <algorithm>
#include <cmath>

namespace art {

namespace {

// How much worse than the nearest colour a shade-safe choice may be
// (OKLab distance; 0.015 is 1.5 on the reported scale).
constexpr float kShadeSafeSlack = 0.015f;
// The ordered dither's spread, in sRGB steps of each component.
constexpr float kOrderedSpread = 24.0f;

// Holds each value from 0 to 63 once, arranged so that neighbouring cells differ widely and the
// pattern stays fine-grained.
constexpr int kBayer8[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},    {48, 16, 56, 24, 50, 18, 58, 26}, {12, 44, 4, 36, 14, 46, 6, 38},
    {60, 28, 52, 20, 62, 30, 54, 22}, {3, 35, 11, 43, 1, 33, 9, 41},    {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},   {63, 31, 55, 23, 61, 29, 53, 21},
};

// Caches the sRGB curve for the 256 possible bytes, so converting a pixel needs no pow call.
struct LinearTable {
    float v[256];
    LinearTable()
    {
        for (int i = 0; i < 256; i++) {
            const double c = i / 255.0;
            v[i] = (float)(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
        }
    }
};
const LinearTable kLinear;

float srgbFloatToLinear(float c)
{
    // Ordered dithering can push a component outside the byte range: 250 + 11.8 is brought back to
    // 255 here.
    c = std::clamp(c, 0.0f, 255.0f) / 255.0f;
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

float luminance(const std::array<float, 3>& c)
{
    return 0.2126f * c[0] + 0.7152f * c[1] + 0.0722f * c[2];
}

}  // namespace

float srgbToLinear(uint8_t v)
{
    return kLinear.v[v];
}

uint8_t linearToSrgb(float v)
{
    // With the input held to 0..1 the rounded result fits a byte, so the cast cannot wrap.
    v = std::clamp(v, 0.0f, 1.0f);
    const float c = v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1 / 2.4f) - 0.055f;
    return (uint8_t)std::lround(c * 255.0f);
}

Lab linearToLab(float r, float g, float b)
{
    // Mixes the components into three cone responses, whose cube roots are then combined into
    // lightness and two colour axes. Each row of weights here sums to 1, so white (1, 1, 1) gives
    // about L = 1, a = 0, b = 0.
    const float l = std::cbrt(0.4122214708f * r + 0.5363325363f * g + 0.0514459929f * b);
    const float m = std::cbrt(0.2119034982f * r + 0.6806995451f * g + 0.1073969566f * b);
    const float s = std::cbrt(0.0883024619f * r + 0.2817188376f * g + 0.6299787005f * b);
    return {0.2104542553f * l + 0.7936177850f * m - 0.0040720468f * s,
            1.9779984951f * l - 2.4285922050f * m + 0.4505937099f * s,
            0.0259040371f * l + 0.7827717662f * m - 0.8086757660f * s};
}

Lab rgbToLab(Rgb8 c)
{
    return linearToLab(srgbToLinear(c.r), srgbToLinear(c.g), srgbToLinear(c.b));
}

float labDistance(const Lab& x, const Lab& y)
{
    const float dL = x.L - y.L, da = x.a - y.a, db = x.b - y.b;
    return std::sqrt(dL * dL + da * da + db * db);
}

PaletteMatcher::PaletteMatcher(const GamePalette& palette, std::vector<uint8_t> shadeTable)
    : pal(palette),
      shades(std::move(shadeTable))
{
    for (int i = 0; i < 256; i++) {
        linear[i] = {srgbToLinear(pal[i].r), srgbToLinear(pal[i].g), srgbToLinear(pal[i].b)};
        lab[i] = linearToLab(linear[i][0], linear[i][1], linear[i][2]);
    }
    // Whole rows only; a table of 64 rows gives the seven rows 8, 16, ..., 56, and one of 8 rows
    // or fewer gives none, which turns the shade-safe choice off.
    const int rows = (int)(shades.size() / 256);
    for (int row = 8; row < rows; row += 8) {
        double before = 0, after = 0;
        for (int c = 0; c < 255; c++) {
            before += luminance(linear[c]);
            after += luminance(linear[shades[(size_t)row * 256 + c]]);
        }
        shadeRows.push_back(row);
        // The factor is the row's total luminance over that of the unshaded palette, colour 255
        // left out. If the palette is all black there is nothing to compare, and 1 avoids dividing
        // by zero.
        shadeFactor.push_back(before > 0 ? (float)(after / before) : 1.0f);
    }
}

uint8_t PaletteMatcher::nearest(const Lab& c) const
{
    int best = 0;
    float bestD = 1e30f;
    for (int i = 0; i < 255; i++) {
        const float dL = lab[i].L - c.L, da = lab[i].a - c.a, db = lab[i].b - c.b;
        // The squared distance is enough to find the minimum and saves a square root per colour.
        // The strict comparison below gives a tie to the lower index.
        const float d = dL * dL + da * da + db * db;
        if (d < bestD) {
            bestD = d;
            best = i;
        }
    }
    return (uint8_t)best;
}

// Averages, over the sampled rows, the distance between the wanted colour darkened by the row's
// factor and the colour the table shows for this index. px is linear light, where darkening is a
// plain multiplication.
double PaletteMatcher::shadeCost(uint8_t index, const float px[3]) const
{
    double sum = 0;
    for (size_t k = 0; k < shadeRows.size(); k++) {
        const float f = shadeFactor[k];
        const Lab target = linearToLab(px[0] * f, px[1] * f, px[2] * f);
        sum += labDistance(target, lab[shades[(size_t)shadeRows[k] * 256 + index]]);
    }
    return shadeRows.empty() ? 0 : sum / (double)shadeRows.size();
}

uint8_t PaletteMatcher::shadeSafeChoice(const Lab& c, const float px[3]) const
{
    const uint8_t best = nearest(c);
    if (shadeRows.empty())
        return best;
    // If the nearest colour is 0.020 away, every colour up to 0.035 may compete, and the one with
    // the lowest shade cost wins.
    const float limit = labDistance(c, lab[best]) + kShadeSafeSlack;
    uint8_t chosen = best;
    double chosenCost = shadeCost(best, px);
    for (int i = 0; i < 255; i++) {
        // Colours too far off are dropped by one cheap distance before shadeCost, which converts a
        // colour for each sampled row.
        if (i == best || labDistance(c, lab[i]) > limit)
            continue;
        const double cost = shadeCost((uint8_t)i, px);
        if (cost < chosenCost) {
            chosenCost = cost;
            chosen = (uint8_t)i;
        }
    }
    return chosen;
}

Matched PaletteMatcher::match(int width, int height, const std::vector<Rgb8>& rgb, const std::vector<uint8_t>& opaque,
                              int centreX, int centreY, const MatchOptions& options) const
{
    const size_t count = (size_t)width * (size_t)height;
    Matched out;
    // Starting from 255 lets the loop below skip transparent pixels and still leave them marked as
    // such.
    out.indices.assign(count, 255);
    std::vector<float> work;  // linear light, three per pixel, with the error diffused into it
    if (options.dither == Dither::Diffuse) {
        work.resize(count * 3);
        for (size_t i = 0; i < count; i++)
            for (int k = 0; k < 3; k++)
                work[i * 3 + k] = srgbToLinear((&rgb[i].r)[k]);
    }
    // Pictures repeat colours: a small cache of the last answers per colour
    // (undithered matching only; the choice depends on the colour alone).
    struct CacheEntry {
        // Real keys use 24 bits, so this value marks an empty slot and cannot match a colour.
        uint32_t key = 0xFFFFFFFF;
        uint8_t index = 0;
        float error = 0;
    };
    std::vector<CacheEntry> cache(options.dither == Dither::None ? 4096 : 0);

    double sum = 0;
    for (int y = 0; y < height; y++) {
        // Diffusion runs back and forth, so its error does not pile up on one side.
        const bool backwards = options.dither == Dither::Diffuse && (y & 1);
        for (int n = 0; n < width; n++) {
            // On backward rows n still counts up while x runs from width - 1 down to 0.
            const int x = backwards ? width - 1 - n : n;
            const size_t i = (size_t)y * width + x;
            if (!opaque[i])
                continue;
            const Rgb8 src = rgb[i];
            const Lab srcLab = rgbToLab(src);
            float px[3] = {srgbToLinear(src.r), srgbToLinear(src.g), srgbToLinear(src.b)};
            uint8_t index;
            float error;
            if (options.dither == Dither::None) {
                const uint32_t key = (uint32_t)src.r << 16 | (uint32_t)src.g << 8 | src.b;
                // The upper 12 bits of the colour are folded into the lower 12 to pick one of 4096
                // slots: 0x123456 goes to 0x456 ^ 0x123 = 0x575. Two colours that share a slot
                // replace each other, which costs time but never gives a wrong answer, because the
                // full key is compared.
                CacheEntry& e = cache[(key ^ (key >> 12)) & 4095];
                if (e.key != key) {
                    e.key = key;
                    e.index = options.shadeSafe ? shadeSafeChoice(srcLab, px) : nearest(srcLab);
                    e.error = labDistance(srcLab, lab[e.index]);
                }
                index = e.index;
                error = e.error;
            } else {
                float target[3];
                if (options.dither == Dither::Diffuse) {
                    // Error from earlier pixels can carry the value outside 0..1. The part cut off
                    // here is not passed on either, since the new error is measured from the
                    // clamped target.
                    for (int k = 0; k < 3; k++)
                        target[k] = std::clamp(work[i * 3 + k], 0.0f, 1.0f);
                } else {
                    // Maps the matrix values 0..63 to offsets centred on zero: 0 gives -0.492 and
                    // 63 gives +0.492, or about 11.8 sRGB steps down or up. The & 7 also works
                    // left of and above the centre, where -1 becomes 7; a remainder would be
                    // negative there and index outside the matrix.
                    const float t = ((float)kBayer8[(y - centreY) & 7][(x - centreX) & 7] + 0.5f) / 64.0f - 0.5f;
                    for (int k = 0; k < 3; k++)
                        target[k] = srgbFloatToLinear((float)(&src.r)[k] + t * kOrderedSpread);
                }
                const Lab targetLab = linearToLab(target[0], target[1], target[2]);
                index = options.shadeSafe ? shadeSafeChoice(targetLab, target) : nearest(targetLab);
                // Measured from the source colour, not the dithered target, so the reported error
                // includes what dithering adds.
                error = labDistance(srcLab, lab[index]);
                if (options.dither == Dither::Diffuse) {
                    const float err[3] = {target[0] - linear[index][0], target[1] - linear[index][1],
                                          target[2] - linear[index][2]};
                    const int ahead = backwards ? -1 : 1;
                    auto spread = [&](int dx, int dy, float weight) {
                        // dx is mirrored on backward rows, so the error still goes to pixels not
                        // visited yet. ny needs no lower bound because dy is never negative.
                        const int nx = x + dx * ahead, ny = y + dy;
                        if (nx < 0 || nx >= width || ny >= height)
                            return;
                        const size_t j = (size_t)ny * width + nx;
                        // The share of a transparent pixel or of one outside the picture is
                        // dropped, not handed to the other neighbours.
                        if (!opaque[j])
                            return;
                        for (int k = 0; k < 3; k++)
                            work[j * 3 + k] += err[k] * weight;
                    };
                    // The four weights add up to 16/16: an error of 0.16 gives 0.07 to the next
                    // pixel, then 0.03, 0.05 and 0.01 to the row below.
                    spread(1, 0, 7.0f / 16);
                    spread(-1, 1, 3.0f / 16);
                    spread(0, 1, 5.0f / 16);
                    spread(1, 1, 1.0f / 16);
                }
            }
            out.indices[i] = index;
            sum += error;
            out.maxError = std::max(out.maxError, (double)error * 100);
            out.visible++;
        }
    }
    out.meanError = out.visible ? sum * 100 / out.visible : 0;
    return out;
}

double PaletteMatcher::shadeError(const std::vector<uint8_t>& indices, const std::vector<Rgb8>& rgb) const
{
    if (shadeRows.empty())
        return 0;
    double sum = 0;
    int n = 0;
    // Stops at the end of the shorter list, so neither is read past its end.
    for (size_t i = 0; i < indices.size() && i < rgb.size(); i++) {
        // match marks transparent pixels with 255; counting them would distort the mean.
        if (indices[i] == 255)
            continue;
        const float px[3] = {srgbToLinear(rgb[i].r), srgbToLinear(rgb[i].g), srgbToLinear(rgb[i].b)};
        sum += shadeCost(indices[i], px);
        n++;
    }
    return n ? sum * 100 / n : 0;
}

}  // namespace art
