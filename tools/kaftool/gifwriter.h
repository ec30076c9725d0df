// Animated GIF files through giflib: one palette for all frames, each frame
// stored as the rectangle in which it differs from the one before (drawn
// over it), the pixels inside it that stay as they were transparent, looping
// forever or played once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct GifFileType;

class GifWriter {
public:
    // width x height frames in the 6-bit palette of 256 entries.
    GifWriter(int width, int height, const uint8_t* palette6, bool loop);
    ~GifWriter();
    GifWriter(const GifWriter&) = delete;
    GifWriter& operator=(const GifWriter&) = delete;

    // A frame of width x height palette indices, shown for delay hundredths
    // of a second.
    bool addFrame(const uint8_t* pixels, int delay);
    // The file's bytes once every frame is in; false (with *error) when
    // giflib failed at any step.
    bool finish(std::vector<uint8_t>* bytes, std::string* error);

private:
    bool check(int result);
    GifFileType* gif = nullptr;
    int width, height;
    std::vector<uint8_t> previous;
    std::vector<uint8_t> out;
    int errorCode = 0;
    bool failed = false;
};

// Hundredths (or any unit per second) at which each of n frames of
// ticksPerFrame ticks of the 120 Hz clock is shown, the rounding carried so
// that the delays add up to the exact length.
std::vector<int> frameDelays(int n, int ticksPerFrame, int unitsPerSecond);
