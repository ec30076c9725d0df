// The arithmetic of the effects mixer, kept free of devices, threads and
// global state so that it can be checked case by case.
//
// A voice plays 8-bit unsigned mono bytes (silence is 128). Its position is a
// 16.16 fixed-point offset into the sample; each output frame advances it by
// the ratio of the sample's rate to the device's rate, and the value between
// two bytes is interpolated linearly. Voices are summed into 32-bit stereo
// accumulators and clipped to signed 16 bits at the end.
#pragma once

#include <cstdint>

// 16.16 step per output frame for a sample of sampleRate played at deviceRate
// (both above 0). Never 0, so every voice reaches its end.
uint32_t mixStep(int32_t sampleRate, int32_t deviceRate);

// 16.16 gain for a voice volume and the master volume, both 0..255 (values
// outside are clamped); 255 with 255 gives exactly 1.0 (65536).
int32_t mixGain(int32_t volume, int32_t master);

// Clamps a volume into 0..255.
int32_t mixClampVolume(int32_t volume);

// Saturates a sum to signed 16 bits.
int16_t mixClip(int32_t sum);

// One playing voice. Offsets are in bytes from data; loopEnd is the last byte
// of the loop (inclusive). The mixer never reads data outside 0..length-1.
struct MixVoice {
    const uint8_t* data = nullptr;
    uint32_t length = 0;  // bytes, above 0
    bool looping = false;
    uint32_t loopStart = 0;  // looping: loopStart <= loopEnd < length
    uint32_t loopEnd = 0;
    uint64_t pos = 0;         // 16.16 offset of the next output frame
    uint32_t step = 0x10000;  // 16.16, from mixStep
    int32_t gainLeft = 0;     // 16.16, from mixGain
    int32_t gainRight = 0;
};

// The interpolated signed 16-bit value of the voice at its position.
int32_t mixVoiceValue(const MixVoice& voice);

// Adds frames of the voice into acc (interleaved left, right) and advances it.
// Returns false once the voice has run past its last byte (not looping); the
// frames after the end are left untouched.
bool mixVoice(MixVoice& voice, int32_t* acc, int frames);

// Writes the accumulated frames as clipped signed 16-bit stereo. With 8 bits
// the result keeps only the top 8 bits of each value, as an 8-bit card plays.
void mixFinish(const int32_t* acc, int16_t* out, int frames, int bits);

// Adds signed 16-bit stereo frames scaled by a 16.16 gain into acc.
void mixAddScaled(const int16_t* in, int32_t* acc, int frames, int32_t gain);

// Volume of a fade after elapsed of total frames, from `from` to `to`
// (linear, whole steps; total 0 or elapsed past total gives `to`).
int32_t mixFadeLevel(int32_t from, int32_t to, int64_t elapsed, int64_t total);

// What the voice allocator knows of one voice slot.
struct MixSlot {
    bool busy = false;
    int32_t priority = 0;
    uint32_t started = 0;  // start order: smaller started earlier
};

// The slot a new sound of the given priority takes: the first idle slot; when
// all are busy, the one with the lowest priority provided that priority is not
// above the new one's (the earliest started among equals). -1 when every busy
// voice outranks the new sound.
int mixPickSlot(const MixSlot* slots, int count, int32_t priority);
