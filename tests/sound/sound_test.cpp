// The effect channels: finding a channel, starting effects by id and by name,
// killing them, releasing their samples, songs, and bad effect records.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "expect_fatal.h"
#include "config/config.h"
#include "rffwriter/rffwriter.h"
#include "resource/resource.h"
#include "resource/zheap.h"
#include "services/debug.h"
#include "services/error.h"
#include "sound/music_library.h"
#include "sound/sound.h"
#include "sound_fixture.h"

namespace {

// Checks the effect channels, songs and device start-up against two small archives written to a
// temporary folder, on a headless platform whose audio advances when a test pulls frames. The
// suite starts the devices once, so its tests share Channel, the settings and the open archives,
// while the per-test set-up and clean-up reset the trace file and the channels. A typical test
// starts a sound, renders an exact number of frames and then compares sample values, voices and
// lock counts. A voice that ends by itself leaves its sample locked until sndProcess or a kill
// releases it. Tests that shut sound down and exit do so in a child process, which leaves the
// suite's devices running.
constexpr int32_t kDeviceRate = 22050;

// An effect record: the 20 bytes of fields, then the sample's name.
std::vector<uint8_t> effect(int32_t volume, int32_t rateCode, int32_t loopStart, const std::string& name,
                            bool terminated = true)
{
    SFXHEADER header{volume, {0, 0}, rateCode, loopStart};
    // The buffer is zero-filled, so the one extra byte already is the name's terminator. Without
    // it the record ends on the name's last letter.
    std::vector<uint8_t> bytes(sizeof header + name.size() + (terminated ? 1 : 0), 0);
    std::memcpy(bytes.data(), &header, sizeof header);
    std::copy(name.begin(), name.end(), bytes.begin() + sizeof header);
    return bytes;
}

// Effect ids of the fixture archive.
enum : uint32_t {
    kRamp = 1,          // RAMP, 22050 Hz, loop from byte 100
    kFlat = 2,          // FLAT at default volume 128
    kShortRecord = 3,   // 12 bytes: no room for its fields
    kUnterminated = 4,  // name runs to the end of the record
    kLoopPastEnd = 5,   // loop start 5000 in a sample of 1000
    kLoopNegative = 6,  // loop start -1
    kEmpty = 7,         // a sample of 0 bytes
    kMissing = 8,       // names a sample the archive lacks
    kShortBase = 100,   // + i: SHORT at rate code kRateCodes[i]
};
// Paired by index with kRateOfCode, so a new code needs an entry in both. The index is also the
// offset from kShortBase: code 7 sits at index 3, so effect 103 plays SHORT at 22050 Hz.
const int32_t kRateCodes[] = {0, 4, 5, 7, 8, 9, 12, 13, 100, -1};
const int32_t kRateOfCode[] = {11025, 11025, 22050, 22050, 22050, 44100, 44100, 11025, 11025, 11025};

// Neighbouring bytes differ by 7 modulo 256, and a value comes back only after 256 bytes, so a
// sample value shows which part of the ramp is playing. Byte 100 is 700 mod 256 = 188 and byte 999
// is 6993 mod 256 = 81.
std::vector<uint8_t> rampBytes()
{
    std::vector<uint8_t> ramp(1000);
    for (size_t i = 0; i < ramp.size(); i++)
        ramp[i] = static_cast<uint8_t>(i * 7);
    return ramp;
}

// One note held for 0x60 = 96 ticks, which is one quarter note at the header's 96 ticks. The track
// length is written in a single byte, so the track must stay below 256 bytes.
std::vector<uint8_t> simpleSong()
{
    std::vector<uint8_t> track = {0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00};
    std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0,   0,   0,   6, 0, 0, 0,
                                 1,   0,   96,  'M', 'T', 'r', 'k', 0, 0, 0, static_cast<uint8_t>(track.size())};
    for (uint8_t b : track)
        file.push_back(b);
    return file;
}

// True only when the synthesizer is built in and one of the configured sound fonts exists as a
// file. The answer follows the current path list, so it changes if a test replaces that list.
bool haveMusic()
{
#ifdef KAF_HAVE_FLUIDSYNTH
    for (const std::string& path : MUSIC_SoundFontPaths())
        if (std::filesystem::is_regular_file(path))
            return true;
#endif
    return false;
}

TEST(SoundReadEffect, ReadsNothingOutsideTheRecord)
{
    struct Case {
        std::vector<uint8_t> bytes;
        EffectRecord result;
        const char* name;
    };
    // The name is terminated inside the record, but its 70 letters do not fit the 64-byte buffer
    // passed below, and that too counts as Unterminated.
    std::vector<uint8_t> longName = effect(1, 2, 3, std::string(70, 'A'));
    std::vector<uint8_t> trailing = effect(1, 2, 3, "RAMP");
    trailing.push_back('X');
    trailing.push_back('Y');
    // The smallest good record has 21 bytes: 20 of fields and an empty name's terminator. Twenty
    // bytes alone are TooShort, and bytes after the terminator are ignored.
    const Case cases[] = {
        {std::vector<uint8_t>(0), EffectRecord::TooShort, ""},
        {std::vector<uint8_t>(20, 0), EffectRecord::TooShort, ""},
        {effect(1, 2, 3, ""), EffectRecord::Ok, ""},
        {effect(1, 2, 3, "RAMP"), EffectRecord::Ok, "RAMP"},
        {effect(1, 2, 3, "RAMP", false), EffectRecord::Unterminated, ""},
        {longName, EffectRecord::Unterminated, ""},
        {trailing, EffectRecord::Ok, "RAMP"},
    };
    for (const Case& c : cases) {
        // A copy of exactly the record's size, so a read past it is caught.
        std::unique_ptr<uint8_t[]> record(new uint8_t[c.bytes.size() + (c.bytes.empty() ? 1 : 0)]);
        // An empty vector may return a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (!c.bytes.empty())
            std::memcpy(record.get(), c.bytes.data(), c.bytes.size());
        SFXHEADER header{};
        char name[64] = "";
        EXPECT_EQ(sndReadEffect(record.get(), static_cast<int32_t>(c.bytes.size()), &header, name, sizeof name),
                  c.result);
        // The buffer starts out empty, so for the refused records this shows that no part of a
        // name was left in it.
        EXPECT_STREQ(name, c.name);
        if (c.result == EffectRecord::Ok) {
            EXPECT_EQ(header.relVol, 1);
            EXPECT_EQ(header.format, 2);
            EXPECT_EQ(header.loopStart, 3);
        }
    }
    SFXHEADER header{};
    char name[8];
    // A null record with a negative size must be turned down on the size alone, before the pointer
    // is read.
    EXPECT_EQ(sndReadEffect(nullptr, -5, &header, name, sizeof name), EffectRecord::TooShort);
}

// Devices and archives live as long as the suite, so a test that changes a volume or a device
// setting has to put it back, unless SetUp does so.
class SoundTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        PlatOptions options;
        options.backend = PlatBackend::Headless;
        ASSERT_TRUE(platInit(options));
        errReset();
        Resource::heap = new ZHeap(4 << 20);  // kept for the whole run, as the program does
        // mkdtemp writes the folder's final name into this array, so it has to be writable and
        // cannot be a string literal pointer.
        char pattern[] = "/tmp/kaf-sound-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;

        RffWriter sounds;
        sounds.add("RAMP", "RAW", 0, 0, rampBytes());
        sounds.add("FLAT", "RAW", 0, 0, std::vector<uint8_t>(1000, 200));
        sounds.add("SHORT", "RAW", 0, 0, std::vector<uint8_t>(10, 200));
        sounds.add("EMPTY", "RAW", 0, 0, std::vector<uint8_t>{});
        // kDictFlagId goes with the numeric id under which the tests start and look up these
        // records. The samples above are added without it and are found by name and type.
        sounds.add("E1", "SFX", kRamp, kDictFlagId, effect(255, 7, 100, "RAMP"));
        sounds.add("E2", "SFX", kFlat, kDictFlagId, effect(128, 7, 0, "FLAT"));
        sounds.add("E3", "SFX", kShortRecord, kDictFlagId, std::vector<uint8_t>(12, 0));
        sounds.add("E4", "SFX", kUnterminated, kDictFlagId, effect(255, 7, 0, "RAMP", false));
        sounds.add("E5", "SFX", kLoopPastEnd, kDictFlagId, effect(255, 7, 5000, "RAMP"));
        sounds.add("E6", "SFX", kLoopNegative, kDictFlagId, effect(255, 7, -1, "RAMP"));
        sounds.add("E7", "SFX", kEmpty, kDictFlagId, effect(255, 7, 0, "EMPTY"));
        sounds.add("E8", "SFX", kMissing, kDictFlagId, effect(255, 7, 0, "MISSING"));
        // Adds effects 100 to 109, which share the ten-byte SHORT and differ only in rate code, so
        // their playing time depends on the rate alone.
        for (size_t i = 0; i < std::size(kRateCodes); i++)
            sounds.add("S" + std::to_string(i), "SFX", kShortBase + static_cast<uint32_t>(i), kDictFlagId,
                       effect(255, kRateCodes[i], 0, "SHORT"));
        ASSERT_TRUE(sounds.write(dir + "/SOUNDS.RFF"));
        RffWriter main;
        main.add("SONG1", "MID", 0, 0, simpleSong());
        main.add("GMTIMBRE", "TMB", 0, 0, std::vector<uint8_t>(256, 1));
        ASSERT_TRUE(main.write(dir + "/GLOOM.RFF"));
        gSysRes.Init((dir + "/GLOOM.RFF").c_str(), nullptr);

        // The reset comes before the assignments so that it cannot undo them, and sndInit comes
        // last because it starts the devices from these settings.
        CONFIG_ResetSettings();
        std::snprintf(gSoundsRFF, sizeof gSoundsRFF, "%s/SOUNDS.RFF", dir.c_str());
        FXDevice = 0;
        // With no synthesizer or font the music device stays off, since asking for it would make
        // sndInit fail and take the effect tests down too.
        MusicDevice = haveMusic() ? 0 : -1;
        FXVolume = 255;
        MusicVolume = 200;
        NumVoices = 32;
        NumChannels = 2;
        NumBits = 16;
        MixRate = kDeviceRate;
        SBConfig = BlasterConfig{0x220, 6, 5, 1, 5, 0, 0x620};
        sndInit();
    }

    static void TearDownTestSuite()
    {
        // Sound ends before the platform that carries its output, and the folder goes last, once
        // nothing plays from the archives in it.
        sndTerm();
        platShutdown();
        std::filesystem::remove_all(dir);
    }

    void SetUp() override
    {
        traceFile = dir + "/trace.log";
        // Removing the old file lets a test compare the whole trace with the exact text it
        // expects. debugReset follows setenv so that the new path takes effect.
        std::filesystem::remove(traceFile);
        setenv("DEBUG", traceFile.c_str(), 1);
        debugReset();
        FXDevice = 0;
    }

    void TearDown() override
    {
        sndKillAllSounds();
        // Some tests write flags by hand or call the callback themselves. Clearing both fields
        // keeps a leftover kChannelLooping from showing up in the next test.
        for (SAMPLE2D& c : Channel) {
            c.voice = 0;
            c.flags = 0;
        }
        unsetenv("DEBUG");
        debugReset();
    }

    static DICTNODE* raw(const char* name) { return gSoundRes.Lookup(name, "RAW"); }

    // A file that was never created reads as an empty string, which is what a test with no
    // messages expects.
    std::string trace() const
    {
        std::ifstream in(traceFile);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    // Frames until the channel's voice is reported finished (at most limit).
    static int framesUntilEnd(int channel, int limit)
    {
        // Renders one frame at a time, so the result is exact: a ten-byte sample at the device's
        // rate gives 10. An idle channel gives 0, and a voice still sounding after limit frames
        // gives limit.
        for (int n = 0; n < limit; n++) {
            if (Channel[channel].voice <= 0)
                return n;
            renderFrames(1);
        }
        return limit;
    }

    static inline std::string dir;
    std::string traceFile;
};

TEST_F(SoundTest, RateCodesChooseTheSampleRate)
{
    // At 22050 frames a second, ten bytes last 10 * 22050 / 11025 = 20 frames at the slowest rate,
    // 10 at 22050 and 5 at 44100. Channel 3 is reused without sndProcess, so a start on a given
    // channel must also cope with a finished sample still there.
    for (size_t i = 0; i < std::size(kRateCodes); i++) {
        EXPECT_EQ(sndGetRate(kRateCodes[i]), kRateOfCode[i]) << "code " << kRateCodes[i];
        sndStartSample(static_cast<int32_t>(kShortBase + i), -1, 3, false);
        ASSERT_GT(Channel[3].voice, 0);
        // Ten bytes last ten frames at the device's own rate.
        EXPECT_EQ(framesUntilEnd(3, 100), 10 * kDeviceRate / kRateOfCode[i]) << "code " << kRateCodes[i];
    }
}

TEST_F(SoundTest, NegativeVolumeIsTheEffectsOwn)
{
    sndStartSample(kFlat, -1, -1, false);
    // FLAT's bytes are 200, or 72 above the midpoint of 128, which is 72 * 256 = 18432 in 16 bits.
    // The factor 32896 is 128 * 65536 / 255 rounded down, giving 9252. At volume 255 the sample
    // comes through unchanged.
    EXPECT_EQ(renderFrames(1)[0], (72 * 256 * 32896) >> 16);  // volume 128
    sndKillAllSounds();
    sndStartSample(kFlat, 255, -1, false);
    EXPECT_EQ(renderFrames(1)[0], 72 * 256);
}

TEST_F(SoundTest, FindChannelTakesTheHighestFreeChannel)
{
    sndStartSample(kFlat, -1, -1, false);
    EXPECT_NE(Channel[31].sample, nullptr);
    sndStartSample(kFlat, -1, -1, false);
    EXPECT_NE(Channel[30].sample, nullptr);
    EXPECT_EQ(FindChannel(), &Channel[29]);
    // The callback carries the channel's number.
    int32_t voice = Channel[30].voice;
    // Called by hand while the voice still sounds: the channel forgets its voice, but the library
    // goes on playing it, so the callback itself stops nothing.
    SoundCallback(30);
    EXPECT_EQ(Channel[30].voice, 0);
    EXPECT_TRUE(FX_SoundActive(voice));
    SoundCallback(32);  // not a channel: ignored
    EXPECT_GT(Channel[31].voice, 0);
}

TEST_F(SoundTest, LoopedStartOnAnyChannelPlaysOnce)
{
    // With channel -1 the loop request is dropped, so RAMP ends after its 1000 bytes, one frame
    // each at 22050 Hz. The limit of 5000 would be returned if it looped.
    sndStartSample(kRamp, -1, -1, true);
    EXPECT_EQ(Channel[31].flags & kChannelLooping, 0);
    EXPECT_EQ(framesUntilEnd(31, 5000), 1000);
}

TEST_F(SoundTest, LoopedStartOnAGivenChannelLoopsUntilKilled)
{
    DICTNODE* ramp = raw("RAMP");
    sndStartSample(kRamp, -1, 5, true);
    EXPECT_EQ(Channel[5].flags & kChannelLooping, kChannelLooping);
    EXPECT_EQ(ramp->lockCount, 1u);
    // The first round takes 1000 frames and later ones 900, from byte 100 to byte 999, so the
    // second wrap falls between frames 1899 and 1900. The expected values there are (81 - 128) *
    // 256 = -12032 and (188 - 128) * 256 = 15360.
    std::vector<int16_t> left = leftOf(renderFrames(2000));
    // Byte 999 ends the first round; the loop goes on at byte 100.
    EXPECT_EQ(left[999], (static_cast<uint8_t>(999 * 7) - 128) * 256);
    EXPECT_EQ(left[1000], (static_cast<uint8_t>(100 * 7) - 128) * 256);
    EXPECT_EQ(left[1899], (static_cast<uint8_t>(999 * 7) - 128) * 256);
    EXPECT_EQ(left[1900], (static_cast<uint8_t>(100 * 7) - 128) * 256);
    EXPECT_GT(Channel[5].voice, 0);

    sndKillSound(5);
    EXPECT_EQ(Channel[5].voice, 0);
    EXPECT_EQ(Channel[5].flags & kChannelLooping, 0);
    // The sample stays until the finished voice is processed.
    EXPECT_EQ(Channel[5].sample, ramp);
    // Killing one channel only ends its voice. The lock is given up here, so a caller that never
    // runs sndProcess would keep the sample locked and the channel taken.
    sndProcess();
    EXPECT_EQ(Channel[5].sample, nullptr);
    EXPECT_EQ(ramp->lockCount, 0u);
}

TEST_F(SoundTest, RestartingASoundingChannelStopsItsVoiceFirst)
{
    sndStartSample(kRamp, -1, 5, true);
    int32_t first = Channel[5].voice;
    sndStartSample(kFlat, -1, 5, false);
    EXPECT_FALSE(FX_SoundActive(first));
    EXPECT_TRUE(FX_SoundActive(Channel[5].voice));
    EXPECT_NE(Channel[5].voice, first);
    EXPECT_EQ(Channel[5].flags & kChannelLooping, 0);
    EXPECT_EQ(Channel[5].sample, raw("FLAT"));
    EXPECT_EQ(raw("RAMP")->lockCount, 0u);  // nothing plays it any more
    EXPECT_EQ(raw("FLAT")->lockCount, 1u);
    EXPECT_EQ(renderFrames(1)[0], (72 * 256 * 32896) >> 16);  // only the new sound
}

TEST_F(SoundTest, EffectRecordsAreNotKeptLocked)
{
    DICTNODE* record = gSoundRes.Lookup(kFlat, "SFX");
    // Each restart on channel 7 releases the previous lock on FLAT before taking its own, so three
    // starts leave a count of 1, not 3. The record is needed only during the start and ends at 0.
    for (int i = 0; i < 3; i++)
        sndStartSample(kFlat, -1, 7, false);
    EXPECT_EQ(record->lockCount, 0u);
    EXPECT_EQ(raw("FLAT")->lockCount, 1u);
}

TEST_F(SoundTest, ThirtyThirdStartIsFatalUnlessFinishedVoicesWereProcessed)
{
    for (int i = 0; i < kMaxChannels; i++)
        sndStartSample(kShortBase + 3, -1, -1, false);
    // SHORT lasts 10 frames at this rate, so 100 frames finish all the voices. The channels still
    // hold their samples, and it is the sample, not the voice, that makes a channel count as
    // taken.
    renderFrames(100);
    for (const SAMPLE2D& c : Channel) {
        EXPECT_EQ(c.voice, 0);
        EXPECT_NE(c.sample, nullptr);
    }
    EXPECT_FATAL(sndStartSample(kShortBase + 3, -1, -1, false), "No free channel available for sample");
    sndProcess();
    EXPECT_EQ(raw("SHORT")->lockCount, 0u);
    sndStartSample(kShortBase + 3, -1, -1, false);
    EXPECT_GT(Channel[31].voice, 0);
}

TEST_F(SoundTest, UnknownEffectDoesNothingAndReportsNothing)
{
    // An unknown id is passed over silently, unlike a known effect whose sample is missing, which
    // leaves a message in the trace.
    sndStartSample(9999, -1, -1, false);
    sndStartSample(9999, -1, 4, true);
    for (const SAMPLE2D& c : Channel) {
        EXPECT_EQ(c.voice, 0);
        EXPECT_EQ(c.sample, nullptr);
    }
    EXPECT_EQ(trace(), "");
}

TEST_F(SoundTest, BadRecordsAndSamplesAreSkippedOrPlayedWithoutLoop)
{
    struct Case {
        uint32_t id;
        const char* trace;
        bool plays;
    };
    // A bad loop start costs only the loop, and the sample is played once. A bad record or an
    // empty or missing sample starts nothing and leaves the channel without a sample.
    const Case cases[] = {
        {kShortRecord, "Effect 3 is too short (12 bytes)\n", false},
        {kUnterminated, "Effect 4 has no terminated sample name\n", false},
        {kLoopPastEnd, "Loop start 5000 lies outside sample RAMP (1000 bytes); playing it once\n", true},
        {kLoopNegative, "Loop start -1 lies outside sample RAMP (1000 bytes); playing it once\n", true},
        {kEmpty, "Sample EMPTY is empty\n", false},
        {kMissing, "Could not load sample MISSING\n", false},
    };
    for (const Case& c : cases) {
        // Run again for each case to empty the trace, so the comparison sees this case's message
        // alone.
        SetUp();
        // Asks for a loop on a given channel, where looping is allowed, so a clear looping flag
        // below is due to the bad data.
        sndStartSample(static_cast<int32_t>(c.id), -1, 6, true);
        EXPECT_EQ(trace(), c.trace) << "effect " << c.id;
        EXPECT_EQ(Channel[6].voice > 0, c.plays) << "effect " << c.id;
        EXPECT_EQ(Channel[6].flags & kChannelLooping, 0) << "effect " << c.id;
        if (c.plays)
            EXPECT_EQ(framesUntilEnd(6, 5000), 1000) << "effect " << c.id;
        else
            EXPECT_EQ(Channel[6].sample, nullptr) << "effect " << c.id;
        // Releases the sample of a voice that has just ended. Without this the lock count of RAMP
        // would not be back at 0 after the loop.
        sndProcess();
    }
    EXPECT_EQ(raw("EMPTY")->lockCount, 0u);
    EXPECT_EQ(raw("RAMP")->lockCount, 0u);
}

TEST_F(SoundTest, KillAllStopsEveryVoiceAndReleasesEverySample)
{
    sndStartSample(kRamp, -1, 2, true);
    sndStartSample(kFlat, -1, -1, false);
    // Rate code 0 plays the ten bytes in 20 frames, so this voice is over after 100 while its
    // sample is still held. The kill must release that one as well as the two still sounding.
    sndStartSample(kShortBase, -1, 9, false);
    renderFrames(100);  // the short one has ended, unprocessed
    EXPECT_EQ(Channel[9].voice, 0);
    sndKillAllSounds();
    for (const SAMPLE2D& c : Channel) {
        EXPECT_EQ(c.voice, 0);
        EXPECT_EQ(c.sample, nullptr);
    }
    for (const char* name : {"RAMP", "FLAT", "SHORT"})
        EXPECT_EQ(raw(name)->lockCount, 0u) << name;
    EXPECT_EQ(renderFrames(1)[0], 0);
}

TEST_F(SoundTest, ProcessReleasesOnlyFinishedVoices)
{
    sndStartSample(kFlat, -1, 1, false);
    sndStartSample(kShortBase + 3, -1, 2, false);
    // Twenty frames outlast SHORT's ten but not FLAT's thousand, so one channel is finished and
    // the other still sounds.
    renderFrames(20);
    sndProcess();
    EXPECT_EQ(Channel[1].sample, raw("FLAT"));
    EXPECT_EQ(Channel[2].sample, nullptr);
    EXPECT_EQ(raw("SHORT")->lockCount, 0u);
}

TEST_F(SoundTest, StartByNamePlaysOnceAt11025)
{
    // Set by hand to show that a start by name does not touch the flags, and that the sound still
    // plays once with the flag set.
    Channel[4].flags = kChannelLooping;
    sndStartSample("SHORT", 255, 4);
    EXPECT_EQ(Channel[4].flags, kChannelLooping);  // left as it was
    EXPECT_EQ(Channel[4].sample, raw("SHORT"));
    EXPECT_EQ(renderFrames(1)[0], 72 * 256);
    // Ten bytes at 11025 Hz last 20 frames, and the check above has already pulled one of them.
    EXPECT_EQ(framesUntilEnd(4, 100), 19);
    // An empty name is skipped without a message, while an unknown one is reported. Channel 31
    // would be the first choice for both, and it stays free.
    sndStartSample("", 255, -1);
    sndStartSample("NOSUCH", 255, -1);
    EXPECT_EQ(trace(), "Could not load sample NOSUCH\n");
    EXPECT_EQ(Channel[31].sample, nullptr);
}

TEST_F(SoundTest, WithoutAnEffectsDeviceEveryStartReturns)
{
    // The devices are still running here, so each start must look at the setting itself. SetUp
    // puts it back to 0 for the next test.
    FXDevice = -1;
    sndStartSample(kFlat, -1, -1, false);
    sndStartSample("FLAT", 255, -1);
    for (const SAMPLE2D& c : Channel)
        EXPECT_EQ(c.sample, nullptr);
}

TEST_F(SoundTest, SongsPlayLockedAndStop)
{
    int32_t saved = MusicDevice;
    MusicDevice = -1;
    sndPlaySong("SONG1", false);
    EXPECT_FALSE(sndIsSongPlaying());
    EXPECT_EQ(gSysRes.Lookup("SONG1", "MID")->lockCount, 0u);
    // Restored before the skip, because the setting is shared and a test that returns early would
    // leave it at -1.
    MusicDevice = saved;
    if (MusicDevice < 0)
        GTEST_SKIP() << "no synthesizer or sound font";

    DICTNODE* song = gSysRes.Lookup("SONG1", "MID");
    sndPlaySong("SONG1", true);
    EXPECT_TRUE(sndIsSongPlaying());
    EXPECT_EQ(song->lockCount, 1u);
    EXPECT_EQ(MUSIC_GetVolume(), 200);  // MusicVolume
    sndFadeSong(100);
    // A fifth of a second, twice the length of the fade, so the volume has surely reached its end.
    renderFrames(kDeviceRate / 5);
    EXPECT_EQ(MUSIC_GetVolume(), 0);
    // The count stays at 1 because the first playing gives up its lock before the second takes
    // one.
    sndPlaySong("SONG1", false);  // the playing song is stopped and released first
    EXPECT_EQ(song->lockCount, 1u);
    sndStopSong();
    EXPECT_FALSE(sndIsSongPlaying());
    EXPECT_EQ(song->lockCount, 0u);
    sndPlaySong("NOSONG", false);
    EXPECT_EQ(trace(), "Could not load song NOSONG\n");
}

TEST_F(SoundTest, VolumeSettersStoreTheSetting)
{
    sndSetFXVolume(100);
    EXPECT_EQ(FXVolume, 100);
    EXPECT_EQ(FX_GetVolume(), 100);
    sndSetFXVolume(999);
    EXPECT_EQ(FX_GetVolume(), 255);  // the library clamps
    sndSetMusicVolume(50);
    EXPECT_EQ(MusicVolume, 50);
    // The devices are not restarted between tests, and others compare exact sample values that
    // hold only at full effects volume.
    sndSetFXVolume(255);
    sndSetMusicVolume(200);
}

TEST_F(SoundTest, MusicDeviceThatCannotStartIsFatal)
{
    // Either message may appear, depending on whether the synthesizer was built in, so the pattern
    // accepts both.
    EXPECT_FATAL(
        {
            MusicDevice = 0;
            MUSIC_SetSoundFontPaths({"/nonexistent/none.sf2"});
            sndInit();
        },
        "No General MIDI sound font found|built without a MIDI synthesizer");
}

// In a process of its own: sound started on a machine without audio, for
// each setting of the devices. Exits 0 when each turned out as it should.
[[noreturn]] void startWithoutAudioDevice()
{
    // Closes the suite's devices first, so that the platform started below is the one on which
    // sound is opened.
    sndTerm();
    setenv("KAF_HEADLESS_NO_AUDIO", "1", 1);
    PlatOptions options;
    options.backend = PlatBackend::Headless;
    platInit(options);
    const char* const kNoDevice = "no audio device (KAF_HEADLESS_NO_AUDIO is set)";
    struct Case {
        int32_t fx, music;
        const char* reason;
    } cases[] = {
        {0, -1, kNoDevice},
        {-1, haveMusic() ? 0 : -1, haveMusic() ? kNoDevice : ""},
        {-1, -1, ""},  // off by the setup: no reason to give
    };
    for (const Case& c : cases) {
        FXDevice = c.fx;
        MusicDevice = c.music;
        sndInit();
        // Sound still counts as active with no device open. What tells the cases apart is the
        // reason, which is empty when the settings themselves turned the devices off.
        if (std::string(sndOffReason()) != c.reason || !sndIsActive() || mixOutputRate() != 0) {
            std::fprintf(stderr, "FXDevice %d MusicDevice %d: \"%s\"\n", c.fx, c.music, sndOffReason());
            std::exit(3);
        }
        if (*c.reason) {
            // Every sound call does nothing, as with the devices at -1.
            FXDevice = MusicDevice = 0;
            sndStartSample(kFlat, -1, -1, false);
            sndStartSample("FLAT", 100, 3);
            sndPlaySong("SONG1", false);
            // Separate exit codes tell the failures apart: 3 for the start itself, 4 for an effect
            // that took a channel and 5 for a song that plays.
            for (const SAMPLE2D& chan : Channel)
                if (chan.sample)
                    std::exit(4);
            if (sndIsSongPlaying())
                std::exit(5);
        }
        sndTerm();
    }
    std::exit(0);
}

TEST_F(SoundTest, WithoutAnAudioDeviceSoundIsOffAndTheRunGoesOn)
{
    EXPECT_EXIT(startWithoutAudioDevice(), ::testing::ExitedWithCode(0), "");
}

// An output that is there but fails (here a WAV file that cannot be written)
// stays fatal; only a machine without audio runs on without sound.
TEST_F(SoundTest, EffectsDeviceThatCannotStartIsFatal)
{
    EXPECT_FATAL(
        {
            PlatOptions options;
            options.backend = PlatBackend::Headless;
            options.wavFile = "/nonexistent/folder/out.wav";
            sndTerm();
            platInit(options);
            sndInit();
        },
        "The audio output could not be opened");
}

TEST_F(SoundTest, TermShutsTheDevicesDownOnce)
{
    // The child prints the trace to stderr, where the pattern is matched. It is anchored at both
    // ends, so a second shutdown line from the repeated sndTerm would fail the test.
    EXPECT_EXIT(
        {
            sndTerm();
            if (sndIsActive() || mixOutputRate() != 0)
                std::exit(2);
            sndTerm();
            std::fprintf(stderr, "%s", trace().c_str());
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^MUSIC_Shutdown\\(\\)\n$");
}

}  // namespace
