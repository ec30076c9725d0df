/*
 * Does the mixer's fixed-point sums on values passed in, with no state of its own. For each voice,
 * mixVoice takes an interpolated value from mixVoiceValue, scales it by gains from mixGain, adds
 * it to the accumulators and moves on by the step from mixStep. mixFinish clips only after all
 * voices are summed, so loud voices of opposite sign can still cancel.
 */
#include "sound/mix.h"

#include <algorithm>

uint32_t mixStep(int32_t sampleRate, int32_t deviceRate)
{
    if (sampleRate <= 0 || deviceRate <= 0)
        return 0x10000;
    // 11025 Hz on a 22050 Hz device gives 0x8000, half a byte per frame. The lower clamp keeps a
    // tiny ratio from rounding to 0.
    uint64_t step = (static_cast<uint64_t>(sampleRate) << 16) / static_cast<uint64_t>(deviceRate);
    return static_cast<uint32_t>(std::clamp<uint64_t>(step, 1, UINT32_MAX));
}

int32_t mixClampVolume(int32_t volume)
{
    return std::clamp(volume, 0, 255);
}

int32_t mixGain(int32_t volume, int32_t master)
{
    int64_t v = mixClampVolume(volume);
    int64_t m = mixClampVolume(master);
    // The product can reach 4261478400, too large for 32 bits. Volume 128 at master 255 gives
    // 32896, about half.
    return static_cast<int32_t>((v * m * 65536) / (255 * 255));
}

int16_t mixClip(int32_t sum)
{
    return static_cast<int16_t>(std::clamp(sum, -32768, 32767));
}

// The last byte a voice plays before it wraps or ends.
static uint32_t lastByte(const MixVoice& voice)
{
    // Without a loop this relies on length being above 0, or the subtraction would wrap.
    return voice.looping ? voice.loopEnd : voice.length - 1;
}

int32_t mixVoiceValue(const MixVoice& voice)
{
    uint32_t index = static_cast<uint32_t>(voice.pos >> 16);
    uint32_t frac = static_cast<uint32_t>(voice.pos & 0xFFFF);
    uint32_t last = lastByte(voice);
    int32_t a = voice.data[index];
    // The byte after the last one is the loop's first when looping; a voice
    // that ends holds its last byte rather than reading past the sample.
    uint32_t nextIndex = index < last ? index + 1 : (voice.looping ? voice.loopStart : index);
    int32_t b = voice.data[nextIndex];
    // Halfway from byte 128 to byte 138 the fraction is 0x8000 and the result 1280. The caller
    // must have brought pos to the last byte or before.
    int64_t delta = static_cast<int64_t>(b - a) * 256 * frac;
    return (a - 128) * 256 + static_cast<int32_t>(delta >> 16);
}

bool mixVoice(MixVoice& voice, int32_t* acc, int frames)
{
    uint64_t last = lastByte(voice);
    for (int i = 0; i < frames; i++) {
        if ((voice.pos >> 16) > last) {
            if (!voice.looping)
                return false;
            // With a loop of 10..19 and pos at 20.5, over is 0.5 and pos becomes 10.5. The
            // remainder also covers a step longer than the whole loop.
            uint64_t span = static_cast<uint64_t>(voice.loopEnd - voice.loopStart + 1) << 16;
            uint64_t over = voice.pos - ((last + 1) << 16);
            voice.pos = (static_cast<uint64_t>(voice.loopStart) << 16) + over % span;
        }
        int64_t value = mixVoiceValue(voice);
        acc[2 * i] += static_cast<int32_t>((value * voice.gainLeft) >> 16);
        acc[2 * i + 1] += static_cast<int32_t>((value * voice.gainRight) >> 16);
        voice.pos += voice.step;
        // Looping may have been switched off while the position sat inside
        // the loop; from then on the end of the sample is the end.
        last = lastByte(voice);
    }
    // Reports an end that falls exactly on the last frame now, so the slot is freed without
    // waiting for another call.
    if ((voice.pos >> 16) > last && !voice.looping)
        return false;
    return true;
}

void mixFinish(const int32_t* acc, int16_t* out, int frames, int bits)
{
    for (int i = 0; i < 2 * frames; i++) {
        int16_t v = mixClip(acc[i]);
        if (bits == 8)
            v = static_cast<int16_t>(v & ~0xFF);
        out[i] = v;
    }
}

void mixAddScaled(const int16_t* in, int32_t* acc, int frames, int32_t gain)
{
    for (int i = 0; i < 2 * frames; i++)
        acc[i] += static_cast<int32_t>((static_cast<int64_t>(in[i]) * gain) >> 16);
}

int32_t mixFadeLevel(int32_t from, int32_t to, int64_t elapsed, int64_t total)
{
    if (total <= 0 || elapsed >= total)
        return to;
    if (elapsed <= 0)
        return from;
    // From 200 to 100, 1 frame of 4 gives 175.
    return static_cast<int32_t>(from + (static_cast<int64_t>(to - from) * elapsed) / total);
}

int mixPickSlot(const MixSlot* slots, int count, int32_t priority)
{
    int best = -1;
    for (int i = 0; i < count; i++) {
        if (!slots[i].busy)
            return i;
        if (best < 0 || slots[i].priority < slots[best].priority ||
            (slots[i].priority == slots[best].priority && slots[i].started < slots[best].started))
            best = i;
    }
    // With priorities 5, 3, 3 started at 1, 9, 4, a new sound of priority 3 takes the third slot,
    // and one of priority 2 gets -1.
    if (best >= 0 && slots[best].priority <= priority)
        return best;
    return -1;
}
