// Music through the software synthesizer, mixed into the shared output.
#include <cmath>
#include <string>

#include "sound/music_library.h"
#include "sound_fixture.h"

namespace {

// A format-0 MIDI file: piano, middle C for half a second (96 ticks per
// quarter note at the default 120 beats a minute), then the end of the track.
std::vector<uint8_t> oneNoteSong()
{
    std::vector<uint8_t> track = {
        0x00, 0xC0, 0x00,        // program change: piano
        0x00, 0x90, 60,   100,   // note on
        0x60, 0x80, 60,   0,     // 96 ticks later: note off
        0x00, 0xFF, 0x2F, 0x00,  // end of track
    };
    std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0,   0,   0,   6, 0, 0, 0,
                                 1,   0,   96,  'M', 'T', 'r', 'k', 0, 0, 0, static_cast<uint8_t>(track.size())};
    for (uint8_t b : track)
        file.push_back(b);
    return file;
}

double rms(const std::vector<int16_t>& samples)
{
    double sum = 0;
    for (int16_t s : samples)
        sum += static_cast<double>(s) * s;
    return samples.empty() ? 0 : std::sqrt(sum / samples.size());
}

int32_t framesOf(int32_t milliseconds)
{
    return mixOutputRate() * milliseconds / 1000;
}

class MusicTest : public HeadlessAudioTest {
protected:
    void SetUp() override
    {
        HeadlessAudioTest::SetUp();
        saved = MUSIC_SoundFontPaths();
#ifndef KAF_HAVE_FLUIDSYNTH
        GTEST_SKIP() << "built without FluidSynth";
#endif
    }
    void TearDown() override
    {
        MUSIC_Shutdown();
        MUSIC_SetSoundFontPaths(saved);
        HeadlessAudioTest::TearDown();
    }
    // Starts the synthesizer (a sound font must be installed: scripts/deps.sh).
    void start()
    {
        int32_t result = MUSIC_Init(0, 0x330);
        ASSERT_EQ(result, MUSIC_Ok) << MUSIC_ErrorString(result);
        MUSIC_SetVolume(255);
    }
    std::vector<std::string> saved;
};

TEST_F(MusicTest, WithoutASoundFontInitFailsWithAClearText)
{
    MUSIC_SetSoundFontPaths({"/nonexistent/none.sf2"});
    EXPECT_EQ(MUSIC_Init(0, 0x330), MUSIC_NoSoundFont);
    EXPECT_NE(std::string(MUSIC_ErrorString(MUSIC_NoSoundFont)).find("sound font"), std::string::npos);
    EXPECT_EQ(mixOutputRate(), 0);  // nothing left open
    EXPECT_FALSE(MUSIC_SongPlaying());
}

TEST_F(MusicTest, SongSoundsThenEnds)
{
    start();
    std::vector<uint8_t> song = oneNoteSong();
    ASSERT_EQ(MUSIC_PlaySong(song.data(), static_cast<uint32_t>(song.size()), false), MUSIC_Ok);
    EXPECT_TRUE(MUSIC_SongPlaying());
    EXPECT_GT(rms(renderFrames(framesOf(300))), 100.0);
    // The synthesizer's player reports the end a few seconds after the last
    // event, once the notes have died away.
    renderFrames(framesOf(5000));
    EXPECT_FALSE(MUSIC_SongPlaying());
}

TEST_F(MusicTest, LoopedSongKeepsPlayingUntilStopped)
{
    start();
    std::vector<uint8_t> song = oneNoteSong();
    ASSERT_EQ(MUSIC_PlaySong(song.data(), static_cast<uint32_t>(song.size()), true), MUSIC_Ok);
    renderFrames(framesOf(2500));
    EXPECT_TRUE(MUSIC_SongPlaying());
    EXPECT_GT(rms(renderFrames(framesOf(400))), 100.0);
    MUSIC_StopSong();
    EXPECT_FALSE(MUSIC_SongPlaying());
    // Only the reverberation's tail and the synthesizer's dither remain.
    renderFrames(framesOf(300));
    EXPECT_LT(rms(renderFrames(framesOf(100))), 5.0);
}

TEST_F(MusicTest, FadeBringsTheVolumeDownOverTheTime)
{
    start();
    std::vector<uint8_t> song = oneNoteSong();
    ASSERT_EQ(MUSIC_PlaySong(song.data(), static_cast<uint32_t>(song.size()), true), MUSIC_Ok);
    renderFrames(framesOf(50));
    MUSIC_FadeVolume(0, 200);
    renderFrames(framesOf(100));
    int32_t half = MUSIC_GetVolume();
    EXPECT_GT(half, 100);
    EXPECT_LT(half, 155);
    renderFrames(framesOf(120));
    EXPECT_EQ(MUSIC_GetVolume(), 0);
    EXPECT_EQ(rms(renderFrames(framesOf(100))), 0.0);
    EXPECT_TRUE(MUSIC_SongPlaying());  // silent, not stopped
}

TEST_F(MusicTest, JoinsTheEffectsOutputAtItsRate)
{
    ASSERT_EQ(FX_Init(1, 4, 2, 16, 22050), FX_Ok);
    start();
    EXPECT_EQ(mixOutputRate(), 22050);
    std::vector<uint8_t> song = oneNoteSong();
    ASSERT_EQ(MUSIC_PlaySong(song.data(), static_cast<uint32_t>(song.size()), false), MUSIC_Ok);
    EXPECT_GT(rms(renderFrames(framesOf(300))), 100.0);
    FX_Shutdown();
    EXPECT_EQ(mixOutputRate(), 22050);  // music still holds the output
}

TEST_F(MusicTest, DataThatIsNotAMidiFileIsRefused)
{
    start();
    const uint8_t junk[] = "RIFF....WAVEfmt ";
    EXPECT_EQ(MUSIC_PlaySong(junk, sizeof(junk), false), MUSIC_InvalidSong);
    EXPECT_EQ(MUSIC_PlaySong(junk, 3, false), MUSIC_InvalidSong);
    EXPECT_FALSE(MUSIC_SongPlaying());
    EXPECT_EQ(MUSIC_RegisterTimbreBank(junk, sizeof(junk)), MUSIC_Ok);
}

TEST(MusicErrors, EveryCodeHasItsOwnText)
{
    std::vector<std::string> texts;
    for (int32_t code = MUSIC_NoMemory; code <= MUSIC_Ok; code++) {
        std::string text = MUSIC_ErrorString(code);
        for (const std::string& other : texts)
            EXPECT_NE(text, other);
        texts.push_back(text);
    }
    EXPECT_STREQ(MUSIC_ErrorString(99), "Unknown music error.");
    EXPECT_EQ(MUSIC_Init(-1, 0), MUSIC_InvalidDevice);
}

}  // namespace
