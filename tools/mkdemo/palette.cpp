#include "mkdemo/palette.h"

#include <algorithm>
#include <cmath>

namespace demo {

namespace {

struct Key {
    float r, g, b;
};

// Dark, middle and light colour of each ramp.
constexpr Key kRampKeys[16][3] = {
    {{0, 0, 0}, {128, 128, 128}, {255, 255, 255}},    // grey
    {{46, 22, 14}, {176, 110, 76}, {255, 222, 190}},  // skin
    {{40, 26, 2}, {184, 134, 34}, {255, 244, 160}},   // gold, brass
    {{26, 12, 4}, {118, 66, 30}, {222, 170, 112}},    // wood, leather
    {{18, 22, 8}, {96, 106, 48}, {206, 210, 146}},    // olive cloth
    {{0, 22, 2}, {40, 132, 44}, {172, 255, 160}},     // green
    {{0, 22, 28}, {28, 122, 128}, {160, 250, 244}},   // teal
    {{2, 4, 40}, {44, 74, 178}, {176, 204, 255}},     // blue
    {{36, 0, 0}, {176, 24, 12}, {255, 176, 156}},     // red
    {{50, 8, 0}, {236, 108, 4}, {255, 252, 208}},     // fire
    {{20, 0, 30}, {112, 42, 144}, {232, 184, 255}},   // purple
    {{8, 10, 16}, {70, 80, 100}, {214, 224, 240}},    // blued steel
    {{20, 18, 14}, {112, 102, 88}, {234, 226, 208}},  // stone
    {{30, 10, 6}, {134, 58, 36}, {234, 164, 134}},    // brick
    {{16, 34, 74}, {88, 140, 214}, {222, 238, 255}},  // sky
    {{40, 0, 30}, {200, 62, 152}, {255, 194, 236}},   // pink
};

int clamp255(float v)
{
    return std::clamp(static_cast<int>(std::lround(v)), 0, 255);
}

// Brightness of a colour, 0 to 255.
float luma(const RGB& c)
{
    return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
}

struct Rgbf {
    float r, g, b;
};

// The colour change of each shade table before it is darkened.
Rgbf recolour(int table, const RGB& c)
{
    const float y = luma(c);
    Rgbf in{float(c.r), float(c.g), float(c.b)};
    auto mix = [](Rgbf a, Rgbf b, float t) {
        return Rgbf{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
    };
    auto tint = [&](float r, float g, float b) { return Rgbf{y * r, y * g, y * b}; };
    switch (table) {
    case 1:  // SATURATE
        return mix(Rgbf{y, y, y}, in, 1.6f);
    case 2:  // BEAST
        return mix(in, tint(1.5f, 0.55f, 0.45f), 0.7f);
    case 3:  // TOMMY
        return mix(in, tint(1.15f, 1.0f, 0.65f), 0.8f);
    case 4:  // SPIDER3
        return mix(in, tint(1.1f, 0.6f, 1.35f), 0.8f);
    case 5:  // GRAY
        return Rgbf{y, y, y};
    case 6:  // GRAYISH
        return mix(in, Rgbf{y, y, y}, 0.6f);
    case 7:  // SPIDER1
        return mix(in, tint(0.7f, 1.35f, 0.6f), 0.8f);
    case 8:  // SPIDER2
        return mix(in, tint(0.6f, 0.85f, 1.5f), 0.8f);
    case 9:  // FLAME
        return mix(in, tint(1.6f, 1.05f, 0.35f), 0.75f);
    case 10:  // COLD
        return mix(in, tint(0.7f, 1.0f, 1.45f), 0.6f);
    case 11:  // P1 .. P4: team colours
        return tint(0.55f, 0.8f, 1.6f);
    case 12: return tint(1.6f, 0.55f, 0.5f);
    case 13: return tint(0.65f, 1.45f, 0.6f);
    case 14: return tint(1.45f, 1.3f, 0.45f);
    default: return in;
    }
}

}  // namespace

Palette gamePalette()
{
    Palette pal{};
    for (int ramp = 0; ramp < 16; ramp++)
        for (int i = 0; i < kRampSize; i++) {
            const float t = i / 15.0f * 2.0f;
            const Key& a = kRampKeys[ramp][t < 1 ? 0 : 1];
            const Key& b = kRampKeys[ramp][t < 1 ? 1 : 2];
            const float f = t < 1 ? t : t - 1;
            pal[rampIndex(ramp, i)] = {uint8_t(clamp255(a.r + (b.r - a.r) * f)),
                                       uint8_t(clamp255(a.g + (b.g - a.g) * f)),
                                       uint8_t(clamp255(a.b + (b.b - a.b) * f))};
        }
    // The grey ramp in exact steps of 17, so the text-mode greys are found exactly.
    for (int i = 0; i < kRampSize; i++)
        pal[rampIndex(kGrey, i)] = {uint8_t(i * 17), uint8_t(i * 17), uint8_t(i * 17)};
    pal[kTransparent] = {255, 0, 255};
    return pal;
}

Palette tintedPalette(const Palette& base, int variant)
{
    Palette pal = base;
    for (int i = 0; i < 255; i++) {
        const RGB c = base[i];
        const float y = luma(c);
        float r = c.r, g = c.g, b = c.b;
        switch (variant) {
        case 1:  // WATER: under water, blue-green and dimmer
            r = r * 0.45f + y * 0.05f;
            g = g * 0.7f + y * 0.2f;
            b = b * 0.75f + y * 0.45f + 18;
            break;
        case 2:  // BEAST: a strong red tint, greens and blues dimmed
            r = r * 0.7f + y * 0.55f + 20;
            g = g * 0.35f;
            b = b * 0.3f;
            break;
        case 3:  // SEWER: murky green-brown
            r = r * 0.6f + y * 0.15f;
            g = g * 0.7f + y * 0.25f + 6;
            b = b * 0.35f;
            break;
        default:  // INVULN1: washed out towards a pale gold glow
            r = r * 0.5f + 128;
            g = g * 0.5f + 120;
            b = b * 0.5f + 80;
            break;
        }
        pal[i] = {uint8_t(clamp255(r)), uint8_t(clamp255(g)), uint8_t(clamp255(b))};
    }
    return pal;
}

uint8_t closestColor(const Palette& pal, int r, int g, int b)
{
    int best = 0;
    int bestDistance = 1 << 30;
    for (int i = 0; i < 255; i++) {
        const int dr = pal[i].r - r, dg = pal[i].g - g, db = pal[i].b - b;
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
            if (distance == 0)
                break;
        }
    }
    return static_cast<uint8_t>(best);
}

Quantizer::Quantizer(const Palette& pal) : cube(64 * 64 * 64)
{
    for (int r = 0; r < 64; r++)
        for (int g = 0; g < 64; g++)
            for (int b = 0; b < 64; b++)
                cube[(r * 64 + g) * 64 + b] = closestColor(pal, r * 4 + 2, g * 4 + 2, b * 4 + 2);
}

uint8_t Quantizer::operator()(int r, int g, int b) const
{
    r = std::clamp(r, 0, 255) >> 2;
    g = std::clamp(g, 0, 255) >> 2;
    b = std::clamp(b, 0, 255) >> 2;
    return cube[(r * 64 + g) * 64 + b];
}

std::vector<uint8_t> shadeTable(const Palette& pal, int n)
{
    std::vector<uint8_t> table(64 * 256);
    for (int row = 0; row < 64; row++) {
        // Light falls off a little faster than linearly, as the game's distance shading does.
        const float k = std::pow(1.0f - row / 64.0f, 1.3f);
        for (int i = 0; i < 256; i++) {
            uint8_t& out = table[row * 256 + i];
            if (i == kTransparent) {
                out = kTransparent;
                continue;
            }
            if (n == 0 && row == 0) {
                out = static_cast<uint8_t>(i);
                continue;
            }
            const Rgbf c = recolour(n, pal[i]);
            out = closestColor(pal, clamp255(c.r * k), clamp255(c.g * k), clamp255(c.b * k));
        }
    }
    return table;
}

std::vector<uint8_t> translucencyTable(const Palette& pal)
{
    // Entry [a * 256 + b] is a third of a and two thirds of b. The engine's
    // first level looks up [screen * 256 + tile] and the second [tile * 256 +
    // screen], so level 1 shows two thirds of the tile and level 2 one third:
    // the two levels read differently over any background.
    std::vector<uint8_t> table(256 * 256);
    for (int a = 0; a < 256; a++)
        for (int b = 0; b < 256; b++)
            table[a * 256 + b] = closestColor(pal, (pal[a].r + 2 * pal[b].r + 1) / 3, (pal[a].g + 2 * pal[b].g + 1) / 3,
                                              (pal[a].b + 2 * pal[b].b + 1) / 3);
    return table;
}

std::vector<uint8_t> gammaTable()
{
    std::vector<uint8_t> table(16 * 256);
    for (int level = 0; level < 16; level++) {
        const double exponent = 1.0 / (1.0 + level * 0.1);
        for (int v = 0; v < 256; v++)
            table[level * 256 + v] = static_cast<uint8_t>(std::lround(255.0 * std::pow(v / 255.0, exponent)));
    }
    return table;
}

std::vector<uint8_t> fogTable(const Palette& pal)
{
    std::vector<uint8_t> table(256 * 256);
    const Rgbf haze{120, 124, 132};
    for (int band = 0; band < 16; band++)
        for (int level = 0; level < 16; level++) {
            const float dark = 1.0f - level / 16.0f;
            const float fog = band / 15.0f * 0.85f;
            for (int i = 0; i < 256; i++) {
                uint8_t& out = table[(band * 16 + level) * 256 + i];
                if (i == kTransparent) {
                    out = kTransparent;
                    continue;
                }
                const float r = (pal[i].r * (1 - fog) + haze.r * fog) * dark;
                const float g = (pal[i].g * (1 - fog) + haze.g * fog) * dark;
                const float b = (pal[i].b * (1 - fog) + haze.b * fog) * dark;
                out = closestColor(pal, clamp255(r), clamp255(g), clamp255(b));
            }
        }
    return table;
}

std::vector<uint8_t> paletteBytes(const Palette& pal)
{
    std::vector<uint8_t> out;
    for (const RGB& c : pal) {
        out.push_back(c.r);
        out.push_back(c.g);
        out.push_back(c.b);
    }
    return out;
}

}  // namespace demo
