// Sound effects and music: the 32 effect channels, the effects archive
// (gSoundRes, declared with the other archives), songs from the main archive,
// and the start-up and shutdown of the effects and music devices that the
// setup file names.
//
// A channel's sample stays locked in the cache while its voice may play. The
// end-of-voice callback (from the audio thread) only clears the channel's
// voice; the main line releases the sample afterwards in sndProcess, or right
// after stopping the voice itself in sndKillAllSounds.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

struct DICTNODE;

constexpr int kMaxChannels = 32;

// One effect channel.
struct SAMPLE2D {
    // The voice handle: above 0 while a voice started here has not been
    // reported finished; the callback sets it to 0.
    std::atomic<int32_t> voice;
    uint8_t flags;     // kChannelLooping
    DICTNODE* sample;  // the RAW entry in use, locked while recorded here
};

constexpr uint8_t kChannelLooping = 1;

extern SAMPLE2D Channel[kMaxChannels];

// Sample rates by an effect's rate code: 0-4 11025, 5-8 22050, 9-12 44100.
extern const int32_t soundRates[13];
// The rate of a rate code; 11025 for codes outside the table.
int32_t sndGetRate(int32_t code);

// An effect record ("SFX"): the fields before the sample's name.
struct SFXHEADER {
    int32_t relVol;  // default volume
    int32_t unused[2];
    int32_t format;     // rate code
    int32_t loopStart;  // bytes from the start of the sample
};
static_assert(sizeof(SFXHEADER) == 20, "the sample name follows at offset 20");

enum class EffectRecord { Ok, TooShort, Unterminated };
// Reads an effect record of size bytes: its fields, and its sample name into
// name (nameSize bytes with the terminator). Nothing outside the record is
// read, whatever its bytes.
EffectRecord sndReadEffect(const uint8_t* data, int32_t size, SFXHEADER* header, char* name, size_t nameSize);

// Starts the effects and music devices from the settings, registers sndTerm
// for program exit and opens gSoundRes on gSoundsRFF with its loose *.RAW
// files. A device that cannot be set up is a fatal error, except when the
// machine has no audio output at all (no sound card, a remote session, a
// container): then the run goes on without effects and music, and
// sndOffReason says why.
void sndInit();
// Stops the song and shuts the devices down (when sndInit ran).
void sndTerm();
bool sndIsActive();
// Why the latest sndInit left sound off although the setup asks for it
// ("no audio device (...)"); "" when sound is on or off by the setup
// (FXDevice and MusicDevice -1).
const char* sndOffReason();

// Channel 31 down to 0, the first without a sample; a fatal error when none.
SAMPLE2D* FindChannel();

// Starts effect id on a channel (-1: any free one). A negative volume is the
// effect's own. Looping only on a given channel. Unknown effects do nothing.
void sndStartSample(int32_t id, int32_t volume, int32_t channel, bool loop);
// Starts RAW sample name at 11025 Hz, once.
void sndStartSample(const char* name, int32_t volume, int32_t channel);
// Ends the channel's looping and stops its voice; the sample is released
// once the voice is reported finished (sndProcess).
void sndKillSound(int32_t channel);
// Stops every voice and releases every channel's sample.
void sndKillAllSounds();
// Releases the samples of channels whose voices have ended.
void sndProcess();

// Plays MID resource name of gSysRes, once or looped, instead of the song
// playing.
void sndPlaySong(const char* name, bool loop);
void sndStopSong();
bool sndIsSongPlaying();
// Fades the music to silence over the time.
void sndFadeSong(int32_t milliseconds);
void sndSetFXVolume(int32_t volume);
void sndSetMusicVolume(int32_t volume);

// The end-of-voice callback: value is the channel's number.
void SoundCallback(uint32_t value);
