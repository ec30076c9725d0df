// The mixer's arithmetic, case by case.
#include <gtest/gtest.h>

#include <vector>

#include "sound/mix.h"

// The step is a 16.16 fixed-point count of sample bytes per device frame, so 0x10000 is one byte a
// frame. 11025 at 48000 gives 15052.8, which is cut to 15052. A ratio that would round down to 0
// becomes 1, and a rate of 0 on either side falls back to 0x10000.
TEST(MixStep, RatioOfSampleRateToDeviceRate)
{
    struct Case {
        int32_t sample, device;
        uint32_t step;
    };
    const Case cases[] = {
        {11025, 44100, 0x4000}, {22050, 44100, 0x8000},  {44100, 44100, 0x10000}, {44100, 22050, 0x20000},
        {11025, 48000, 15052},  {44100, 11025, 0x40000}, {1, 1000000, 1},  // never 0: every voice reaches its end
        {0, 44100, 0x10000},    {11025, 0, 0x10000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mixStep(c.sample, c.device), c.step) << c.sample << " at " << c.device;
}

// 65536 is full gain, reached when volume and master are both 255. 128 against 255 gives 65536 *
// 128 / 255 = 32896, the fraction dropped. Each factor is held to 0..255 first, so 300 counts as
// 255 and -5 as 0.
TEST(MixGain, VolumeTimesMasterClamped)
{
    struct Case {
        int32_t volume, master, gain;
    };
    const Case cases[] = {
        {255, 255, 65536}, {0, 255, 0},       {255, 0, 0},  {128, 255, 32896},
        {255, 128, 32896}, {300, 255, 65536}, {-5, 255, 0}, {255, 1000, 65536},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mixGain(c.volume, c.master), c.gain) << c.volume << " x " << c.master;
}

TEST(MixClip, SaturatesToSixteenBits)
{
    EXPECT_EQ(mixClip(40000), 32767);
    EXPECT_EQ(mixClip(-40000), -32768);
    EXPECT_EQ(mixClip(32767), 32767);
    EXPECT_EQ(mixClip(-32768), -32768);
    EXPECT_EQ(mixClip(-123), -123);
}

// The voice keeps a bare pointer into the vector, so the vector must outlive it; a temporary must
// not be passed. Both gains are full, which lets the tests expect (byte - 128) * 256 directly.
static MixVoice voiceOf(const std::vector<uint8_t>& bytes, uint32_t step = 0x10000)
{
    MixVoice v;
    v.data = bytes.data();
    v.length = static_cast<uint32_t>(bytes.size());
    v.step = step;
    v.gainLeft = v.gainRight = 65536;
    return v;
}

// Bytes are unsigned with silence at 128: 0 becomes -32768 and 255 becomes 32512. The low 16 bits
// of the position are the fraction between two bytes, so 0x8000 gives (-32768 + 32512) / 2 = -128.
// The loop end is inclusive: past byte 2 the neighbour is the byte at the loop start.
TEST(MixVoiceValue, InterpolatesBetweenBytesAndNeverReadsPastTheEnd)
{
    const std::vector<uint8_t> bytes = {0, 255, 128};
    struct Case {
        uint64_t pos;
        bool looping;
        int32_t value;
    };
    const Case cases[] = {
        {0, false, -32768},      {0x8000, false, -128},            // half way from 0 to 255
        {0x10000, false, 32512}, {0x18000, false, 32512 - 16256},  // half way from 255 to 128
        {0x28000, false, 0},                                       // last byte: held, not the byte after it
        {0x28000, true, -16384},                                   // looping 0..2: half way back to byte 0
    };
    for (const Case& c : cases) {
        MixVoice v = voiceOf(bytes);
        v.pos = c.pos;
        v.looping = c.looping;
        v.loopStart = 0;
        v.loopEnd = 2;
        EXPECT_EQ(mixVoiceValue(v), c.value) << std::hex << c.pos;
    }
}

TEST(MixVoice, PlaysEachByteOnceAtTheDeviceRateAndEnds)
{
    const std::vector<uint8_t> bytes = {128, 192, 64};
    MixVoice v = voiceOf(bytes);
    // The buffer starts at 7 rather than 0 to show that mixing adds to what is there: 192 gives 64
    // * 256 + 7 = 16391. The two frames after the sample's end stay at 7.
    std::vector<int32_t> acc(10, 7);
    EXPECT_FALSE(mixVoice(v, acc.data(), 5));
    EXPECT_EQ(acc, (std::vector<int32_t>{7, 7, 16391, 16391, -16377, -16377, 7, 7, 7, 7}));
}

TEST(MixVoice, EndsInTheCallThatPlaysItsLastByte)
{
    const std::vector<uint8_t> bytes = {128, 128, 128};
    MixVoice v = voiceOf(bytes);
    std::vector<int32_t> acc(6, 0);
    // Three frames use up three bytes, and that same call returns false; no further call is needed
    // to learn that the voice is done. After two frames a byte is left, so the result is true.
    EXPECT_FALSE(mixVoice(v, acc.data(), 3));
    MixVoice w = voiceOf(bytes);
    EXPECT_TRUE(mixVoice(w, acc.data(), 2));
}

TEST(MixVoice, UpsamplesByInterpolation)
{
    const std::vector<uint8_t> bytes = {128, 192};
    MixVoice v = voiceOf(bytes, 0x8000);  // half the device rate: two frames a byte
    std::vector<int32_t> acc(8, 0);
    EXPECT_FALSE(mixVoice(v, acc.data(), 4));
    // The positions are 0, 0.5, 1 and 1.5. The second frame is half of 16384, and the last one
    // holds the final byte's value, having nothing to interpolate towards.
    EXPECT_EQ(acc, (std::vector<int32_t>{0, 0, 8192, 8192, 16384, 16384, 16384, 16384}));
}

TEST(MixVoice, GainsScaleEachSide)
{
    const std::vector<uint8_t> bytes = {255};
    MixVoice v = voiceOf(bytes);
    v.gainLeft = 65536;
    v.gainRight = 16384;
    int32_t acc[2] = {0, 0};
    mixVoice(v, acc, 1);
    EXPECT_EQ(acc[0], 32512);
    // A gain of 16384 is a quarter of 65536: 32512 / 4 = 8128.
    EXPECT_EQ(acc[1], 8128);
}

// The bytes a voice plays, one per frame, as the values minus silence.
static std::vector<int32_t> played(MixVoice& v, int frames)
{
    // Only the left side is read, and dividing by 256 undoes the widening to 16 bits. The voice is
    // taken by reference, so a later call carries on where this one stopped.
    std::vector<int32_t> acc(2 * frames, 0), out;
    mixVoice(v, acc.data(), frames);
    for (int i = 0; i < frames; i++)
        out.push_back(acc[2 * i] / 256);
    return out;
}

TEST(MixVoice, LoopsBetweenItsLoopPoints)
{
    const std::vector<uint8_t> bytes = {129, 130, 131, 132, 133};
    MixVoice v = voiceOf(bytes);
    v.looping = true;
    v.loopStart = 1;
    v.loopEnd = 3;
    // Both loop points belong to the loop, so three bytes repeat: 2, 3, 4. The ninth frame plays
    // byte 2, which leaves byte 3 as the next one for the part below.
    EXPECT_EQ(played(v, 9), (std::vector<int32_t>{1, 2, 3, 4, 2, 3, 4, 2, 3}));
    // Looping switched off inside the loop: on to the sample's end, then done.
    v.looping = false;
    std::vector<int32_t> acc(20, 0);
    EXPECT_FALSE(mixVoice(v, acc.data(), 10));
    EXPECT_EQ(acc[0] / 256, 4);
    EXPECT_EQ(acc[2] / 256, 5);
    EXPECT_EQ(acc[4], 0);
}

TEST(MixVoice, LoopWrapKeepsTheFraction)
{
    const std::vector<uint8_t> bytes = {128, 160, 192, 224};
    MixVoice v = voiceOf(bytes, 0x18000);  // 1.5 bytes a frame
    v.looping = true;
    v.loopStart = 0;
    v.loopEnd = 3;
    // Positions 0, 1.5, 3, 4.5 -> 0.5, 2, 3.5, 5 -> 1
    std::vector<int32_t> acc(14, 0);
    EXPECT_TRUE(mixVoice(v, acc.data(), 7));
    // Position 3.5 lies between the loop's last byte and its first, so its value is half way from
    // 24576 to 0, which is 12288. Dropping the fraction at the wrap would give 0 instead of 4096
    // in the fourth frame.
    const int32_t expected[] = {0, 12288, 24576, 4096, 16384, 12288, 8192};
    for (int i = 0; i < 7; i++)
        EXPECT_EQ(acc[2 * i], expected[i]) << i;
}

TEST(MixFinish, ClipsAndKeepsEightBitsWhenAsked)
{
    const int32_t acc[4] = {0x1234, -1, 70000, -70000};
    int16_t out[4];
    mixFinish(acc, out, 2, 16);
    EXPECT_EQ(out[0], 0x1234);
    EXPECT_EQ(out[1], -1);
    EXPECT_EQ(out[2], 32767);
    EXPECT_EQ(out[3], -32768);
    // Clipping comes before the low byte is cleared: 70000 becomes 32767, then 0x7F00. Clearing
    // rounds downwards, so -1 turns into -256 and not 0.
    mixFinish(acc, out, 2, 8);
    EXPECT_EQ(out[0], 0x1200);
    EXPECT_EQ(out[1], -256);
    EXPECT_EQ(out[2], 0x7F00);
    EXPECT_EQ(out[3], -32768);
}

TEST(MixAddScaled, AddsWithGain)
{
    const int16_t in[2] = {1000, -1000};
    int32_t acc[2] = {5, 5};
    // The count is in stereo frames, so 1 covers both values. 32768 is half gain: 1000 adds 500 to
    // the 5 already there.
    mixAddScaled(in, acc, 1, 32768);
    EXPECT_EQ(acc[0], 505);
    EXPECT_EQ(acc[1], -495);
}

TEST(MixFadeLevel, LinearFromStartToTarget)
{
    struct Case {
        int32_t from, to;
        int64_t elapsed, total;
        int32_t level;
    };
    // Half way from 255 to 0 the change of -127.5 is cut to -127, leaving 128. Time past the total
    // stays at the target, and a total of 0 goes to the target at once.
    const Case cases[] = {
        {255, 0, 0, 100, 255}, {255, 0, 50, 100, 128},   {255, 0, 100, 100, 0},
        {255, 0, 150, 100, 0}, {100, 200, 25, 100, 125}, {100, 200, 5, 0, 200},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mixFadeLevel(c.from, c.to, c.elapsed, c.total), c.level)
            << c.from << "->" << c.to << " at " << c.elapsed << "/" << c.total;
}

TEST(MixPickSlot, IdleFirstThenLowestPriorityNotAboveTheNewOne)
{
    struct Case {
        std::vector<MixSlot> slots;
        int32_t priority;
        int pick;
    };
    // A slot lists whether it is busy, its priority and its starting order. An idle slot wins
    // whatever the priorities are; -1 means that no slot may be taken, as with an empty list.
    const Case cases[] = {
        {{{true, 9, 0}, {false, 0, 0}, {false, 0, 0}}, 0, 1},
        {{{true, 5, 0}, {true, 3, 1}, {true, 7, 2}}, 4, 1},
        {{{true, 5, 0}, {true, 3, 1}, {true, 7, 2}}, 3, 1},   // equal priority takes it
        {{{true, 5, 0}, {true, 3, 1}, {true, 7, 2}}, 2, -1},  // all outrank it
        {{{true, 3, 9}, {true, 3, 2}, {true, 4, 0}}, 3, 1},   // the earliest of equals
        {{}, 100, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mixPickSlot(c.slots.data(), static_cast<int>(c.slots.size()), c.priority), c.pick);
}
