// Digitised sound effects: the card set-up, the voice table and raw 8-bit
// playback. Every card number plays through the platform's audio output; the
// Sound Blaster set-up takes the card's settings record and accepts them as
// the output needs none of them.
//
// Voices mix on the audio thread. When a voice ends - it ran out, was stopped,
// or was taken by a sound of higher priority - the end-of-voice callback is
// called with the value given at its start, from the audio thread or from
// inside the call that stopped it, as the card's interrupt would.
#pragma once

#include <cstdint>

// Result codes: 0 for success, negative for failures. The play calls return a
// voice handle (above 0) instead of FX_Ok.
enum FxResult : int32_t {
    FX_Ok = 0,
    FX_InvalidDevice = -1,
    FX_NotInitialized = -2,
    FX_DeviceFailed = -3,
    FX_NoMemory = -4,
    FX_NoVoice = -5,
    FX_InvalidSample = -6,
    FX_InvalidRate = -7,
    FX_VoiceNotFound = -8,
};

constexpr int kFxMaxVoices = 32;
constexpr int kFxDefaultVoices = 8;
constexpr int32_t kFxDefaultRate = 22050;

// What a card offers.
struct FxCardInfo {
    int32_t maxVoices;
    int32_t maxSampleBits;
    int32_t maxChannels;
};

// The Sound Blaster family's settings, in the order the setup file gives them.
struct FxBlasterSettings {
    int32_t address;
    int32_t type;
    int32_t interrupt;
    int32_t dma8;
    int32_t dma16;
    int32_t midi;
    int32_t emulation;
};

const char* FX_ErrorString(int32_t code);

// Card set-up; info may be null.
int32_t FX_SetupCard(int32_t device, FxCardInfo* info);
int32_t FX_SetupSoundBlaster(const FxBlasterSettings& settings, FxCardInfo* info);

// Opens the output. voices up to kFxMaxVoices; channels 1 mixes mono (each
// voice's volume on both sides), anything else stereo (its left and right
// volumes); bits 8, else 16; mixRate in Hz, clamped to 8000..48000. A voice
// count or rate of 0 or less (a setup file without them) means the defaults,
// kFxDefaultVoices and kFxDefaultRate. Starting again shuts down first.
int32_t FX_Init(int32_t device, int32_t voices, int32_t channels, int32_t bits, int32_t mixRate);
int32_t FX_Shutdown();

// Master volume 0..255 (clamped).
void FX_SetVolume(int32_t volume);
int32_t FX_GetVolume();

void FX_SetCallback(void (*callback)(uint32_t value));

// Plays length bytes of 8-bit unsigned mono at rate Hz, once. Volumes are
// 0..255 (clamped). When every voice is busy, the voice of lowest priority
// not above this one's is taken. Returns a voice handle above 0 or a
// negative FxResult.
int32_t FX_PlayRaw(const uint8_t* data, uint32_t length, int32_t rate, int32_t volume, int32_t left, int32_t right,
                   int32_t priority, uint32_t callbackValue);
// As FX_PlayRaw, then repeats loopStart..loopEnd (the loop's last byte) until
// FX_EndLooping or FX_StopSound. Both must lie inside the sample, in order.
int32_t FX_PlayLoopedRaw(const uint8_t* data, uint32_t length, const uint8_t* loopStart, const uint8_t* loopEnd,
                         int32_t rate, int32_t volume, int32_t left, int32_t right, int32_t priority,
                         uint32_t callbackValue);

// Stops a voice at once (its callback runs before this returns).
int32_t FX_StopSound(int32_t handle);
// Lets a looping voice play on to the end of its sample and end there.
int32_t FX_EndLooping(int32_t handle);
bool FX_SoundActive(int32_t handle);
