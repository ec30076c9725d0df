// The effects library: voices, volumes, looping, the end callback and voice
// allocation by priority, mixed through the headless output.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "sound_fixture.h"

namespace {

// Values passed to the end callback, in the order the voices ended.
std::vector<uint32_t> gEnded;
void recordEnd(uint32_t value)
{
    gEnded.push_back(value);
}

class FxTest : public HeadlessAudioTest {
protected:
    void SetUp() override
    {
        // The override hides the base SetUp, so it must be called here, before FX_Init opens the
        // output.
        HeadlessAudioTest::SetUp();
        gEnded.clear();
        FX_SetCallback(recordEnd);
        // The master volume belongs to the library, and some tests lower it, so each test starts
        // from full.
        FX_SetVolume(255);
        // Four voices, two channels, 16 bits. At 22050 Hz a sample of the same rate yields one
        // frame per byte, which the frame counts in the tests rely on.
        ASSERT_EQ(FX_Init(1, 4, 2, 16, 22050), FX_Ok);
    }
    // A sample of n bytes of one level.
    static std::vector<uint8_t> level(size_t n, uint8_t value) { return std::vector<uint8_t>(n, value); }
};

TEST_F(FxTest, HandlesAreAboveZeroAndDistinct)
{
    auto s = level(100, 200);
    int32_t a = FX_PlayRaw(s.data(), 100, 22050, 255, 255, 255, 1, 1);
    int32_t b = FX_PlayRaw(s.data(), 100, 22050, 255, 255, 255, 1, 2);
    EXPECT_GT(a, 0);
    EXPECT_GT(b, 0);
    EXPECT_NE(a, b);
    EXPECT_TRUE(FX_SoundActive(a));
    EXPECT_TRUE(FX_SoundActive(b));
    // 0 is never a handle, so a result above 0 can be told from the error codes, which are not
    // positive.
    EXPECT_FALSE(FX_SoundActive(0));
}

TEST_F(FxTest, VolumeLeftRightAndMasterScaleTheVoice)
{
    auto s = level(10, 255);  // 127 * 256 = 32512 at full volume
    struct Case {
        int32_t volume, left, right, master, outLeft, outRight;
    };
    // Half volume is 32512 * 128 / 255 = 16319, whether it comes from left and right or from the
    // master.
    const Case cases[] = {
        {255, 255, 255, 255, 32512, 32512}, {255, 255, 0, 255, 32512, 0},  // stereo: left and right count, not volume
        {0, 0, 255, 255, 0, 32512},         {255, 128, 128, 255, 16319, 16319},
        {255, 255, 255, 0, 0, 0},           {255, 255, 255, 128, 16319, 16319},
    };
    for (const Case& c : cases) {
        FX_SetVolume(c.master);
        ASSERT_GT(FX_PlayRaw(s.data(), 10, 22050, c.volume, c.left, c.right, 1, 0), 0);
        // Ten frames use up the ten bytes, so the voice is gone before the next case starts.
        auto out = renderFrames(10);
        EXPECT_EQ(out[0], c.outLeft) << c.left << "/" << c.right << " master " << c.master;
        EXPECT_EQ(out[1], c.outRight) << c.left << "/" << c.right << " master " << c.master;
    }
}

TEST_F(FxTest, MonoDeviceUsesTheVolumeOnBothSides)
{
    // One channel instead of two: now volume counts, and the left 255 and right 0 passed below are
    // ignored.
    ASSERT_EQ(FX_Init(1, 4, 1, 16, 22050), FX_Ok);
    auto s = level(10, 255);
    ASSERT_GT(FX_PlayRaw(s.data(), 10, 22050, 128, 255, 0, 1, 0), 0);
    auto out = renderFrames(1);
    EXPECT_EQ(out[0], 16319);
    EXPECT_EQ(out[1], 16319);
}

TEST_F(FxTest, ResamplesToTheDeviceRate)
{
    // 11025 Hz at 22050: each byte lasts two frames, the second interpolated.
    const uint8_t s[] = {128, 192, 128, 64};
    ASSERT_GT(FX_PlayRaw(s, 4, 11025, 255, 255, 255, 1, 0), 0);
    auto left = leftOf(renderFrames(10));
    // The bytes stand for 0, 16384, 0 and -16384, with the halfway values between them. The last
    // byte has no successor to blend with, so it is held for its second frame.
    EXPECT_EQ(left, (std::vector<int16_t>{0, 8192, 16384, 8192, 0, -8192, -16384, -16384, 0, 0}));
}

TEST_F(FxTest, SumOfVoicesIsClipped)
{
    auto s = level(10, 255);
    // Three voices add up to 3 * 32512 = 97536, far above the 16-bit range; they must stop at its
    // end rather than wrap round.
    for (int i = 0; i < 3; i++)
        ASSERT_GT(FX_PlayRaw(s.data(), 10, 22050, 255, 255, 255, 1, 0), 0);
    auto out = renderFrames(1);
    EXPECT_EQ(out[0], 32767);
    auto low = level(10, 0);
    // Lets the loud voices run out first, otherwise they would largely cancel the low ones.
    renderFrames(20);
    for (int i = 0; i < 3; i++)
        ASSERT_GT(FX_PlayRaw(low.data(), 10, 22050, 255, 255, 255, 1, 0), 0);
    EXPECT_EQ(renderFrames(1)[0], -32768);
}

TEST_F(FxTest, EightBitDeviceKeepsEightBits)
{
    ASSERT_EQ(FX_Init(1, 4, 2, 8, 22050), FX_Ok);
    // 130 is a level of 2 * 256 = 512, so halfway from 128 lies 256, one step of an 8-bit device.
    const uint8_t s[] = {128, 130};
    ASSERT_GT(FX_PlayRaw(s, 2, 11025, 255, 255, 255, 1, 0), 0);
    auto left = leftOf(renderFrames(3));
    EXPECT_EQ(left[1], 256);  // 256 exactly: the interpolated step of 256 fits
    EXPECT_EQ(left[1] & 0xFF, 0);
    // Here the halfway value is 128, half an 8-bit step, and it is dropped.
    const uint8_t t[] = {128, 129};
    renderFrames(10);
    ASSERT_GT(FX_PlayRaw(t, 2, 11025, 255, 255, 255, 1, 0), 0);
    EXPECT_EQ(leftOf(renderFrames(2))[1], 0);  // 128 is below 8-bit resolution
}

TEST_F(FxTest, EndCallbackGetsTheCallersValueWhenTheSampleRunsOut)
{
    auto s = level(50, 200);
    int32_t h = FX_PlayRaw(s.data(), 50, 22050, 255, 255, 255, 1, 0xDEADBEEF);
    // One frame short of the end, the voice must still be active; the 50th frame ends it within
    // the same render call.
    renderFrames(49);
    EXPECT_TRUE(gEnded.empty());
    EXPECT_TRUE(FX_SoundActive(h));
    renderFrames(1);
    EXPECT_EQ(gEnded, std::vector<uint32_t>{0xDEADBEEF});
    EXPECT_FALSE(FX_SoundActive(h));
    EXPECT_EQ(renderFrames(1)[0], 0);
}

TEST_F(FxTest, StopSoundCallsBackBeforeItReturns)
{
    auto s = level(1000, 200);
    int32_t h = FX_PlayRaw(s.data(), 1000, 22050, 255, 255, 255, 1, 7);
    EXPECT_EQ(FX_StopSound(h), FX_Ok);
    // Nothing was rendered since the stop, so the callback must have come from inside
    // FX_StopSound.
    EXPECT_EQ(gEnded, std::vector<uint32_t>{7});
    // The handle is dead after the first stop, and a second one must not call back again.
    EXPECT_EQ(FX_StopSound(h), FX_VoiceNotFound);
    EXPECT_EQ(gEnded.size(), 1u);
    EXPECT_EQ(renderFrames(1)[0], 0);
}

TEST_F(FxTest, FullTableTakesTheLowestPriorityVoice)
{
    auto s = level(1000, 200);
    int32_t h[4];
    // Fills all four voices with priorities 10 to 13 and callback values 100 to 103.
    for (int i = 0; i < 4; i++)
        h[i] = FX_PlayRaw(s.data(), 1000, 22050, 255, 255, 255, 10 + i, 100 + i);
    // Every voice outranks priority 9.
    EXPECT_EQ(FX_PlayRaw(s.data(), 1000, 22050, 255, 255, 255, 9, 200), FX_NoVoice);
    // A refused sound ends nobody.
    EXPECT_TRUE(gEnded.empty());
    // Priority 11 takes the voice of priority 10.
    int32_t taken = FX_PlayRaw(s.data(), 1000, 22050, 255, 255, 255, 11, 201);
    EXPECT_GT(taken, 0);
    EXPECT_EQ(gEnded, std::vector<uint32_t>{100});
    EXPECT_FALSE(FX_SoundActive(h[0]));
    for (int i = 1; i < 4; i++)
        EXPECT_TRUE(FX_SoundActive(h[i]));
    // Among equals the earliest started goes: h[1] (11) before the new one (11).
    EXPECT_GT(FX_PlayRaw(s.data(), 1000, 22050, 255, 255, 255, 11, 202), 0);
    // 101 is the value of h[1]. An equal priority is enough to take a voice; a strictly lower one
    // is not required.
    EXPECT_EQ(gEnded.back(), 101u);
    EXPECT_TRUE(FX_SoundActive(taken));
}

TEST_F(FxTest, LoopedVoiceRepeatsBetweenItsAddressesUntilLoopingEnds)
{
    const uint8_t s[] = {129, 130, 131, 132, 133, 134};
    // Both loop addresses belong to the loop: s + 2 and s + 3 repeat 131 and 132, heard as 768 and
    // 1024.
    int32_t h = FX_PlayLoopedRaw(s, 6, s + 2, s + 3, 22050, 255, 255, 255, 1, 5);
    ASSERT_GT(h, 0);
    auto left = leftOf(renderFrames(8));
    EXPECT_EQ(left, (std::vector<int16_t>{256, 512, 768, 1024, 768, 1024, 768, 1024}));
    // Going back to the loop start is not an end, so there is no callback.
    EXPECT_TRUE(gEnded.empty());
    // The last frame played was the loop's end. The jump back is decided when the next frame is
    // made, so playback goes on to 133 instead of 131.
    EXPECT_EQ(FX_EndLooping(h), FX_Ok);
    left = leftOf(renderFrames(4));
    // On past the loop's end to the end of the sample, then silence.
    EXPECT_EQ(left, (std::vector<int16_t>{1280, 1536, 0, 0}));
    EXPECT_EQ(gEnded, std::vector<uint32_t>{5});
}

TEST_F(FxTest, VoiceCountAndRateFallBackToDefaultsOrLimits)
{
    struct Case {
        int32_t voices, rate, outVoices, outRate;
    };
    // Zero and negative values select the defaults; values too large or too small are moved to the
    // nearest limit, such as 4000 Hz to 8000.
    const Case cases[] = {
        {0, 0, kFxDefaultVoices, kFxDefaultRate},
        {-3, -1, kFxDefaultVoices, kFxDefaultRate},
        {50, 100000, kFxMaxVoices, 48000},
        {2, 4000, 2, 8000},
        {5, 11025, 5, 11025},
    };
    auto s = level(1000, 200);
    for (const Case& c : cases) {
        ASSERT_EQ(FX_Init(1, c.voices, 2, 16, c.rate), FX_Ok);
        EXPECT_EQ(mixOutputRate(), c.outRate);
        // Forget callbacks from voices that ended before this case.
        gEnded.clear();
        // Nothing is rendered here, so no voice ends by itself. A callback could only mean that a
        // voice was taken, which must first happen with one sound more than the table holds.
        for (int i = 0; i < c.outVoices; i++)
            ASSERT_GT(FX_PlayRaw(s.data(), 1000, 22050, 255, 255, 255, 1, 0), 0);
        EXPECT_TRUE(gEnded.empty()) << c.voices << " voices";
        ASSERT_GT(FX_PlayRaw(s.data(), 1000, 22050, 255, 255, 255, 1, 0), 0);
        EXPECT_EQ(gEnded.size(), 1u) << "the table is full at " << c.outVoices;
        FX_Shutdown();
    }
}

TEST_F(FxTest, BadArgumentsAreRefused)
{
    // Gives s - 1 a real address; a pointer before the start of an array would be undefined.
    const uint8_t room[] = {0, 1, 2, 3, 4};
    const uint8_t* s = room + 1;  // a sample of 4 bytes with a byte before it
    EXPECT_EQ(FX_PlayRaw(nullptr, 4, 22050, 255, 255, 255, 1, 0), FX_InvalidSample);
    EXPECT_EQ(FX_PlayRaw(s, 0, 22050, 255, 255, 255, 1, 0), FX_InvalidSample);
    EXPECT_EQ(FX_PlayRaw(s, 4, 0, 255, 255, 255, 1, 0), FX_InvalidRate);
    // In turn: a loop that starts just past the sample, one that ends before it starts, and one
    // that starts before the sample.
    EXPECT_EQ(FX_PlayLoopedRaw(s, 4, s + 4, s + 4, 22050, 255, 255, 255, 1, 0), FX_InvalidSample);
    EXPECT_EQ(FX_PlayLoopedRaw(s, 4, s + 2, s + 1, 22050, 255, 255, 255, 1, 0), FX_InvalidSample);
    EXPECT_EQ(FX_PlayLoopedRaw(s, 4, s - 1, s + 3, 22050, 255, 255, 255, 1, 0), FX_InvalidSample);
    EXPECT_EQ(FX_StopSound(12345), FX_VoiceNotFound);
    EXPECT_EQ(FX_EndLooping(12345), FX_VoiceNotFound);
    EXPECT_EQ(FX_Init(-1, 4, 2, 16, 22050), FX_InvalidDevice);
    EXPECT_EQ(FX_SetupCard(-1, nullptr), FX_InvalidDevice);
}

TEST_F(FxTest, ShutdownEndsEveryVoiceAndRefusesPlay)
{
    auto s = level(1000, 200);
    FX_PlayRaw(s.data(), 1000, 22050, 255, 255, 255, 1, 1);
    FX_PlayRaw(s.data(), 1000, 22050, 255, 255, 255, 1, 2);
    EXPECT_EQ(FX_Shutdown(), FX_Ok);
    // Voices cut off by the shutdown report their end too.
    EXPECT_EQ(gEnded.size(), 2u);
    EXPECT_EQ(FX_PlayRaw(s.data(), 1000, 22050, 255, 255, 255, 1, 3), FX_NotInitialized);
    EXPECT_EQ(mixOutputRate(), 0);  // the last source left: the device is closed
}

TEST(FxDevice, OutputThatCannotOpenFailsTheInit)
{
    // No fixture here, because the platform has to start with an output file that cannot be
    // created.
    PlatOptions options;
    options.backend = PlatBackend::Headless;
    options.wavFile = "/nonexistent/folder/out.wav";  // the headless output cannot open
    ASSERT_TRUE(platInit(options));
    EXPECT_EQ(FX_Init(1, 4, 2, 16, 22050), FX_DeviceFailed);
    EXPECT_EQ(mixOutputRate(), 0);
    const uint8_t s[] = {1, 2};
    // A failed init leaves the library as if it had never been started.
    EXPECT_EQ(FX_PlayRaw(s, 2, 22050, 255, 255, 255, 1, 0), FX_NotInitialized);
    EXPECT_EQ(FX_Shutdown(), FX_NotInitialized);
    platShutdown();
}

TEST(FxSetup, EveryDeviceNumberIsACardAndErrorsHaveTexts)
{
    FxCardInfo info{};
    const FxBlasterSettings blaster{0x220, 6, 5, 1, 5, 0x330, 0x620};
    EXPECT_EQ(FX_SetupSoundBlaster(blaster, &info), FX_Ok);
    EXPECT_EQ(info.maxVoices, kFxMaxVoices);
    for (int32_t device : {1, 2, 3, 5, 7, 13})
        EXPECT_EQ(FX_SetupCard(device, &info), FX_Ok);
    std::vector<std::string> texts;
    // Relies on the codes being consecutive, with FX_Ok the highest.
    for (int32_t code = FX_VoiceNotFound; code <= FX_Ok; code++) {
        std::string text = FX_ErrorString(code);
        EXPECT_FALSE(text.empty());
        // Compares with each earlier text, so no two codes may share one.
        for (const std::string& other : texts)
            EXPECT_NE(text, other);
        texts.push_back(text);
    }
    EXPECT_STREQ(FX_ErrorString(-99), "Unknown effects error.");
}

}  // namespace

namespace {

// Headless page flips mix the effects in virtual time into the WAV file.
TEST(FxHeadless, FlipsMixInVirtualTimeIntoTheWavFile)
{
    // mkdtemp writes the real name over the X's, so this must be a writable array; from then on it
    // holds the folder's path.
    char pattern[] = "/tmp/kaf-sound-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string wav = std::string(pattern) + "/out.wav";
    PlatOptions options;
    options.backend = PlatBackend::Headless;
    // Each page flip advances the virtual time by two ticks.
    options.flipTicks = 2;
    options.wavFile = wav;
    options.scriptFile = std::string(pattern) + "/script.txt";
    FILE* script = std::fopen(options.scriptFile.c_str(), "w");
    ASSERT_NE(script, nullptr);
    std::fputs("wait 20\n", script);  // keeps the run going past our flips
    // Closed before platInit, so the script is completely written when the platform gets its path.
    std::fclose(script);
    ASSERT_TRUE(platInit(options));
    ASSERT_EQ(FX_Init(1, 4, 2, 16, 22050), FX_Ok);
    // One second of sound, far longer than the tenth that is mixed, so the voice cannot run out.
    std::vector<uint8_t> sample(22050, 255);
    ASSERT_GT(FX_PlayRaw(sample.data(), 22050, 22050, 255, 255, 0, 1, 0), 0);
    ASSERT_TRUE(platDisplayOpen(320, 200));
    std::vector<uint8_t> frame(320 * 200, 0);
    for (int i = 0; i < 6; i++) {
        frame[0] = static_cast<uint8_t>(i);  // a changed frame each flip
        platDisplayPresent(frame.data(), 320);
    }
    // Both shutdowns come before the file is read, so that the output has been closed.
    FX_Shutdown();
    platShutdown();

    FILE* file = std::fopen(wav.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    // Larger than the 8864 bytes expected, so a file that is too long shows up in the size check.
    std::vector<uint8_t> bytes(1 << 16);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
    // Done before the next assertion, which would leave the test and the folder behind if it
    // failed.
    std::filesystem::remove_all(pattern);
    // 6 flips of 2 ticks at 120 Hz: a tenth of a second, 2205 frames.
    ASSERT_EQ(bytes.size(), 44u + 2205u * 4u);
    // Behind the 44-byte header the samples alternate left and right, 16 bits each. memcpy reads
    // them from the byte buffer without alignment trouble.
    int16_t left, right;
    std::memcpy(&left, &bytes[44], 2);
    std::memcpy(&right, &bytes[46], 2);
    EXPECT_EQ(left, 32512);
    EXPECT_EQ(right, 0);
}

}  // namespace
