// Music: standard MIDI songs played by a General MIDI software synthesizer
// (FluidSynth with a sound font found in the usual places) and mixed into the
// same output as the effects. Every music device number plays this way. The
// MIDI port would address an external synthesizer, so it goes unused; the FM
// timbre bank is kept for the cards that would use it.
//
// FluidSynth's library is loaded at the first MUSIC_Init, not at start-up.
// Without it, without a sound font, or in a build without FluidSynth,
// MUSIC_Init fails with a result whose text says why, as a missing card would.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum MusicResult : int32_t {
    MUSIC_Ok = 0,
    MUSIC_InvalidDevice = -1,
    MUSIC_NotInitialized = -2,
    MUSIC_NoSynth = -3,
    MUSIC_NoSoundFont = -4,
    MUSIC_SynthFailed = -5,
    MUSIC_DeviceFailed = -6,
    MUSIC_InvalidSong = -7,
    MUSIC_NoMemory = -8,
    MUSIC_NoSynthLibrary = -9,  // the synthesizer's library is not installed
};

const char* MUSIC_ErrorString(int32_t code);

// Starts the synthesizer and joins the audio output (opened at 44100 Hz when
// the effects have not opened it). Starting again shuts down first.
int32_t MUSIC_Init(int32_t device, int32_t midiPort);
int32_t MUSIC_Shutdown();

// Music volume 0..255 (clamped); ends a fade in progress.
void MUSIC_SetVolume(int32_t volume);
int32_t MUSIC_GetVolume();
// Moves the volume to `volume` over milliseconds of played audio.
void MUSIC_FadeVolume(int32_t volume, int32_t milliseconds);

// Keeps a copy of an FM timbre bank (the synthesizer has its own voices).
int32_t MUSIC_RegisterTimbreBank(const uint8_t* data, uint32_t size);

// Plays standard MIDI file data (copied), once or looped forever, stopping
// the song before it.
int32_t MUSIC_PlaySong(const uint8_t* data, uint32_t size, bool loop);
void MUSIC_StopSong();
bool MUSIC_SongPlaying();

// Sound font files tried in order; the default list holds the places where
// Linux distributions install a General MIDI sound font.
void MUSIC_SetSoundFontPaths(const std::vector<std::string>& paths);
const std::vector<std::string>& MUSIC_SoundFontPaths();
