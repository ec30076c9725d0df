// Deterministic pseudo-random numbers and value noise for the demo's
// pictures and sounds: the same seed always gives the same bytes.
#pragma once

#include <cstdint>

namespace demo {

class Random {
public:
    explicit Random(uint32_t seed) : state(seed ? seed : 1) {}
    uint32_t next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    // 0 to 1.
    float unit() { return (next() >> 8) * (1.0f / 16777216.0f); }
    // -1 to 1.
    float signedUnit() { return unit() * 2 - 1; }

private:
    uint32_t state;
};

// Smooth value noise in 0..1 over the plane, and its sum over octaves.
float valueNoise(float x, float y, uint32_t seed);
float fbm(float x, float y, uint32_t seed, int octaves = 4);

}  // namespace demo
