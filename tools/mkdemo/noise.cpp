/*
 * Builds smooth noise from a hash: lattice fixes a value for each whole point, valueNoise blends
 * the four around a position, and fbm adds up finer and finer layers. Nothing is stored, so calls
 * may come in any order.
 */
#include "mkdemo/noise.h"

#include <cmath>

namespace demo {

namespace {

float lattice(int x, int y, uint32_t seed)
{
    // Unsigned arithmetic wraps, so negative coordinates work too.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xFFFFFF) / 16777215.0f;
}

float smooth(float t)
{
    // The slope is 0 at both ends, which hides the cell borders.
    return t * t * (3 - 2 * t);
}

}  // namespace

float valueNoise(float x, float y, uint32_t seed)
{
    const float fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    const float tx = smooth(x - fx), ty = smooth(y - fy);
    const float a = lattice(ix, iy, seed), b = lattice(ix + 1, iy, seed);
    const float c = lattice(ix, iy + 1, seed), d = lattice(ix + 1, iy + 1, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

float fbm(float x, float y, uint32_t seed, int octaves)
{
    float sum = 0, amplitude = 0.5f, total = 0;
    for (int i = 0; i < octaves; i++) {
        sum += valueNoise(x, y, seed + i * 101u) * amplitude;
        total += amplitude;
        x *= 2.03f;
        y *= 2.03f;
        amplitude *= 0.5f;
    }
    // Four octaves weigh 0.9375 together; dividing restores the range 0 to 1. At least one octave
    // is needed, or this is 0 / 0.
    return sum / total;
}

}  // namespace demo
