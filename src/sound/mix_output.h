// The one audio stream that sound effects and music share. Each source adds
// its frames into 32-bit stereo accumulators; the sum is clipped once and
// handed to the platform's audio device.
//
// The device opens when the first source attaches and closes when the last
// one detaches. Sources run on the audio thread (or, headless, inside the page
// flip); everything that changes state they read must hold mixOutputLock.
#pragma once

#include <cstdint>

enum MixSourceId { kMixEffects, kMixMusic, kMixSourceCount };

// Adds frames of stereo into acc (interleaved left, right); acc holds the
// sum of the sources before it.
using MixSource = void (*)(int32_t* acc, int frames);

// Attaches a source. The first attach opens the device at rate; later ones
// join it at the rate it has. Returns the device's rate, or 0 when the device
// cannot be opened.
int32_t mixOutputAttach(MixSourceId id, MixSource source, int32_t rate);
void mixOutputDetach(MixSourceId id);
// The device's rate, 0 while it is closed.
int32_t mixOutputRate();
// 8: the output keeps 8 bits of resolution; anything else: 16.
void mixOutputSetBits(int bits);

// Keeps the sources from running (no-ops while the device is closed).
void mixOutputLock();
void mixOutputUnlock();

// Mixes frames of interleaved signed 16-bit stereo from the attached sources.
// This is the device callback; tests call it to pull audio themselves.
void mixOutputRender(int16_t* out, int frames);
