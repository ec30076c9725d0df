// The demo's colours: a game palette of sixteen ramps of sixteen entries, from
// dark to light, and every table the editor loads with it (tinted palettes,
// shade tables, translucency, gamma, fog). Colour 255 is the engine's
// transparent colour; no table ever maps a visible colour onto it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "video/video.h"

namespace demo {

using Palette = std::array<RGB, 256>;

constexpr uint8_t kTransparent = 255;
constexpr int kRampSize = 16;

// The ramps by number; entry i of ramp r is palette index r * 16 + i.
enum Ramp {
    kGrey,
    kSkin,
    kGold,
    kWood,
    kOlive,
    kGreen,
    kTeal,
    kBlue,
    kRed,
    kFire,
    kPurple,
    kSteel,
    kStone,
    kBrick,
    kSky,
    kPink,
};

constexpr uint8_t rampIndex(int ramp, int level)
{
    return static_cast<uint8_t>(ramp * kRampSize + level);
}

Palette gamePalette();
// The palette tinted as the game's four palette variants show it: "WATER",
// "BEAST", "SEWER", "INVULN1" (variant 1 to 4).
Palette tintedPalette(const Palette& base, int variant);

// The index of palette entries 0 to 254 nearest to (r, g, b), lowest on ties.
uint8_t closestColor(const Palette& pal, int r, int g, int b);

// A fast nearest-colour cube for pictures (6 bits a component).
class Quantizer {
public:
    explicit Quantizer(const Palette& pal);
    uint8_t operator()(int r, int g, int b) const;

private:
    std::vector<uint8_t> cube;
};

// Shade table number n (0 "NORMAL" to 14 "P4") of 64 rows: the table's colour
// change, then darkening towards black; row 0 of "NORMAL" is the identity.
std::vector<uint8_t> shadeTable(const Palette& pal, int n);
// Pairs of colours blended a third of the first and two thirds of the
// second (256 x 256).
std::vector<uint8_t> translucencyTable(const Palette& pal);
// Sixteen rows of 256: row 0 the identity, then ever brighter curves.
std::vector<uint8_t> gammaTable();
// 16 distance bands of 16 shade levels, blending towards a grey haze.
std::vector<uint8_t> fogTable(const Palette& pal);

std::vector<uint8_t> paletteBytes(const Palette& pal);

}  // namespace demo
