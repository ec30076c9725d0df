/*
 * Starts sound effects and songs from the game's resources and keeps their data locked while it
 * plays. A start takes a Channel entry, locks the sample and hands it to the effects library with
 * the channel's number; when the voice ends, SoundCallback clears the entry's voice and a later
 * sndProcess unlocks the sample. sndProcess must therefore be called regularly. One song at a time
 * is held in gSnd. sndInit opens the effects before the music, and a missing audio device turns
 * both off with a reason instead of ending the program.
 */
#include "sound/sound.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "config/config.h"
#include "platform/platform.h"
#include "resource/resource.h"
#include "services/debug.h"
#include "services/error.h"
#include "sound/fx_library.h"
#include "sound/music_library.h"

// A channel is free when its sample is null. A voice above 0 is sounding; 0 or below with a sample
// still set means finished and waiting for release. SoundCallback may clear voice from the audio
// thread.
SAMPLE2D Channel[kMaxChannels];

// Indexed by an effect's format code: 0..4 give 11025 Hz, 5..8 give 22050 and 9..12 give 44100.
const int32_t soundRates[13] = {
    11025, 11025, 11025, 11025, 11025, 22050, 22050, 22050, 22050, 44100, 44100, 44100, 44100,
};

namespace {

// The rate of samples started by name.
constexpr int32_t kRawRate = 11025;

struct SoundState {
    uint8_t sndActive = 0;
    bool termRegistered = false;
    DICTNODE* hSong = nullptr;       // the song playing
    const uint8_t* pSong = nullptr;  // its locked data; null when no song plays
    int32_t songSize = 0;
    std::string offReason;  // why there is no sound although the setup asks for it
};

SoundState gSnd;

// True when the setup asks for no effects, or when a missing device has turned all sound off.
bool effectsOff()
{
    return FXDevice < 0 || !gSnd.offReason.empty();
}

bool musicOff()
{
    return MusicDevice < 0 || !gSnd.offReason.empty();
}

// A device that failed for want of any audio output turns sound off for the
// run instead of ending it; true when that is why it failed.
bool offForWantOfDevice()
{
    // An empty reason means the device failed for some other cause; the callers then go on to
    // ThrowError.
    gSnd.offReason = platAudioNoDevice();
    return !gSnd.offReason.empty();
}

// Releases the channel's sample. Only for a channel whose voice no longer plays.
void releaseSample(SAMPLE2D& channel)
{
    if (!channel.sample)
        return;
    gSoundRes.Unlock(channel.sample);
    channel.sample = nullptr;
}

// The channel a start uses: a free one for -1, else the given one, whose
// sounding voice is stopped first and whose earlier sample is released, as
// nothing plays it any more.
SAMPLE2D& takeChannel(int32_t channel)
{
    // FX_StopSound runs the callback before it returns, so the voice is over by the time its
    // sample is unlocked.
    SAMPLE2D& chan = channel == -1 ? *FindChannel() : Channel[channel];
    int32_t voice = chan.voice;
    if (voice > 0)
        FX_StopSound(voice);
    releaseSample(chan);
    return chan;
}

// Records a started voice. A voice may already have ended (and its callback
// run) before its handle is stored; it then counts as finished at once, so
// that sndProcess releases its sample.
void recordVoice(SAMPLE2D& chan, int32_t handle)
{
    // A failed start stores its negative code, which sndProcess treats like a finished voice, so
    // the sample locked for it is still released.
    chan.voice = handle;
    if (handle > 0 && !FX_SoundActive(handle))
        chan.voice = 0;
}

uint32_t channelNumber(const SAMPLE2D& chan)
{
    // The callback value: SoundCallback uses it as an index to find the channel again.
    return static_cast<uint32_t>(&chan - Channel);
}

void initSoundDevice()
{
    if (FXDevice < 0)
        return;
    int32_t result;
    if (FXDevice == 0 || FXDevice == 6) {
        FxBlasterSettings blaster{SBConfig.address, SBConfig.type, SBConfig.interrupt, SBConfig.dma8,
                                  SBConfig.dma16,   SBConfig.midi, SBConfig.emu};
        result = FX_SetupSoundBlaster(blaster, nullptr);
    } else {
        result = FX_SetupCard(FXDevice, nullptr);
    }
    if (result != FX_Ok)
        ThrowError("%s", FX_ErrorString(result));
    result = FX_Init(FXDevice, NumVoices, NumChannels, NumBits, MixRate);
    // Returning here leaves offReason set, which makes initMusicDevice skip the music as well.
    if (result == FX_DeviceFailed && offForWantOfDevice())
        return;
    if (result != FX_Ok)
        ThrowError("%s", FX_ErrorString(result));
    FX_SetVolume(FXVolume);
    FX_SetCallback(SoundCallback);
}

void initMusicDevice()
{
    if (musicOff())
        return;
    int32_t result = MUSIC_Init(MusicDevice, MidiPort);
    if (result == MUSIC_DeviceFailed && offForWantOfDevice())
        return;
    if (result != MUSIC_Ok)
        ThrowError("%s", MUSIC_ErrorString(result));
    // The timbre bank is optional. MUSIC_RegisterTimbreBank copies it, so the resource need not be
    // locked.
    DICTNODE* hTimbre = gSysRes.Lookup("GMTIMBRE", "TMB");
    if (hTimbre && hTimbre->size > 0) {
        const void* timbre = gSysRes.Load(hTimbre);
        if (timbre)
            MUSIC_RegisterTimbreBank(static_cast<const uint8_t*>(timbre), static_cast<uint32_t>(hTimbre->size));
    }
    MUSIC_SetVolume(MusicVolume);
}

}  // namespace

// Splits an effect record into its header and the sample name behind it. The name must end within
// the record and fit the caller's buffer with its terminator: with 64 bytes, 63 characters pass
// and 64 give Unterminated. On any failure name is left untouched.
EffectRecord sndReadEffect(const uint8_t* data, int32_t size, SFXHEADER* header, char* name, size_t nameSize)
{
    // A record of just the header's size is too short as well, since not even the name's
    // terminator would fit.
    if (size <= static_cast<int32_t>(sizeof(SFXHEADER)))
        return EffectRecord::TooShort;
    std::memcpy(header, data, sizeof(SFXHEADER));
    const uint8_t* text = data + sizeof(SFXHEADER);
    size_t room = static_cast<size_t>(size) - sizeof(SFXHEADER);
    const void* end = std::memchr(text, 0, room);
    if (!end)
        return EffectRecord::Unterminated;
    size_t length = static_cast<size_t>(static_cast<const uint8_t*>(end) - text);
    if (length >= nameSize)
        return EffectRecord::Unterminated;
    std::memcpy(name, text, length + 1);
    return EffectRecord::Ok;
}

int32_t sndGetRate(int32_t code)
{
    if (code < 0 || code > 12)
        return 11025;
    return soundRates[code];
}

// Searches from the highest channel down, so the low numbers are taken last. A channel whose sound
// has ended still counts as used until its sample is released.
SAMPLE2D* FindChannel()
{
    for (int i = kMaxChannels - 1; i >= 0; i--)
        if (!Channel[i].sample)
            return &Channel[i];
    ThrowError("No free channel available for sample");
}

namespace {

// Looks up and locks the "RAW" sample of that name for a channel; null, with
// a trace line, when it is missing or empty.
const uint8_t* lockSample(SAMPLE2D& chan, const char* name, int32_t* length)
{
    DICTNODE* hSample = gSoundRes.Lookup(name, "RAW");
    if (!hSample) {
        dprintf("Could not load sample %s\n", name);
        return nullptr;
    }
    *length = hSample->size;
    if (*length <= 0) {
        dprintf("Sample %s is empty\n", name);
        return nullptr;
    }
    const uint8_t* data = static_cast<const uint8_t*>(gSoundRes.Lock(hSample));
    if (!data) {
        dprintf("Could not load sample %s\n", name);
        return nullptr;
    }
    // Set only once the lock has succeeded, so a channel with a sample always has one lock to give
    // back. After a failure the channel stays free.
    chan.sample = hSample;
    return data;
}

}  // namespace

// May run on the audio thread, so it only marks the voice as ended and leaves the unlocking to
// sndProcess.
void SoundCallback(uint32_t value)
{
    if (value < kMaxChannels)
        Channel[value].voice = 0;
}

void sndStartSample(int32_t id, int32_t volume, int32_t channel, bool loop)
{
    if (effectsOff())
        return;
    dassert(channel >= -1 && channel < kMaxChannels);
    DICTNODE* hEffect = gSoundRes.Lookup(static_cast<uint32_t>(id), "SFX");
    if (!hEffect)
        return;
    const uint8_t* effect = static_cast<const uint8_t*>(gSoundRes.Lock(hEffect));
    dassert(effect != nullptr);
    // The fields are copied out, so the record need not stay locked.
    SFXHEADER header;
    char name[64];
    EffectRecord record = sndReadEffect(effect, hEffect->size, &header, name, sizeof(name));
    gSoundRes.Unlock(hEffect);
    if (record == EffectRecord::TooShort) {
        dprintf("Effect %u is too short (%d bytes)\n", hEffect->id, hEffect->size);
        return;
    }
    if (record == EffectRecord::Unterminated) {
        dprintf("Effect %u has no terminated sample name\n", hEffect->id);
        return;
    }

    // Taken only after the record proved readable: a bad record leaves the channel's present sound
    // alone, while a missing sample is noticed after that sound has stopped.
    SAMPLE2D& chan = takeChannel(channel);
    // A negative volume asks for the effect's own.
    if (volume < 0)
        volume = header.relVol;
    int32_t length = 0;
    const uint8_t* data = lockSample(chan, name, &length);
    if (!data)
        return;
    // The caller never learns which channel was picked, so it could not name it to sndKillSound to
    // end a loop.
    if (channel == -1)
        loop = false;
    if (loop && (header.loopStart < 0 || header.loopStart >= length)) {
        dprintf("Loop start %d lies outside sample %s (%d bytes); playing it once\n", header.loopStart, name, length);
        loop = false;
    }
    int32_t rate = sndGetRate(header.format);
    uint32_t value = channelNumber(chan);
    // The volume also serves as the priority, so with all voices busy a louder sound takes the
    // place of a quieter one. With 10000 bytes and loopStart 4000, bytes 0..9999 play once and
    // then 4000..9999 repeat.
    if (loop) {
        recordVoice(chan, FX_PlayLoopedRaw(data, static_cast<uint32_t>(length), data + header.loopStart,
                                           data + length - 1, rate, volume, volume, volume, volume, value));
        chan.flags |= kChannelLooping;
    } else {
        recordVoice(chan, FX_PlayRaw(data, static_cast<uint32_t>(length), rate, volume, volume, volume, volume, value));
        chan.flags &= ~kChannelLooping;
    }
}

// Plays a sample without an effect record, so nothing supplies a rate, a default volume or a loop:
// it plays once at kRawRate.
void sndStartSample(const char* name, int32_t volume, int32_t channel)
{
    if (effectsOff() || !name || !*name)
        return;
    dassert(channel >= -1 && channel < kMaxChannels);
    SAMPLE2D& chan = takeChannel(channel);
    int32_t length = 0;
    const uint8_t* data = lockSample(chan, name, &length);
    if (!data)
        return;
    recordVoice(chan, FX_PlayRaw(data, static_cast<uint32_t>(length), kRawRate, volume, volume, volume, volume,
                                 channelNumber(chan)));
}

// Ends the sound at once. The sample stays locked until sndProcess or the next start on this
// channel releases it.
void sndKillSound(int32_t channel)
{
    dassert(channel >= 0 && channel < kMaxChannels);
    SAMPLE2D& chan = Channel[channel];
    if (chan.flags & kChannelLooping) {
        FX_EndLooping(chan.voice);
        chan.flags &= ~kChannelLooping;
    }
    FX_StopSound(chan.voice);
}

void sndKillAllSounds()
{
    for (int i = 0; i < kMaxChannels; i++) {
        if (Channel[i].voice > 0)
            sndKillSound(i);
        // Also covers channels whose voice had already ended, so no sample stays locked.
        releaseSample(Channel[i]);
    }
}

void sndProcess()
{
    for (SAMPLE2D& chan : Channel)
        if (chan.voice <= 0 && chan.sample)
            releaseSample(chan);
}

void sndPlaySong(const char* name, bool loop)
{
    if (musicOff())
        return;
    // Comes before the name is checked, so a null or empty name just stops the present song.
    if (gSnd.pSong)
        sndStopSong();
    if (!name || !*name)
        return;
    DICTNODE* hSong = gSysRes.Lookup(name, "MID");
    if (!hSong) {
        dprintf("Could not load song %s\n", name);
        return;
    }
    if (hSong->size <= 0) {
        dprintf("Song %s is empty\n", name);
        return;
    }
    const uint8_t* data = static_cast<const uint8_t*>(gSysRes.Lock(hSong));
    if (!data) {
        dprintf("Could not load song %s\n", name);
        return;
    }
    // Memory here is always resident, so the song needs no physical lock.
    gSnd.hSong = hSong;
    // Stored before the song starts, as sndStopSong needs these fields to give back the lock if
    // the start fails.
    gSnd.pSong = data;
    gSnd.songSize = hSong->size;
    // A fade may have left the volume at 0, which would make the new song silent.
    MUSIC_SetVolume(MusicVolume);
    int32_t result = MUSIC_PlaySong(data, static_cast<uint32_t>(gSnd.songSize), loop);
    if (result != MUSIC_Ok) {
        dprintf("Could not play song %s: %s\n", name, MUSIC_ErrorString(result));
        sndStopSong();
    }
}

void sndStopSong()
{
    if (musicOff() || !gSnd.pSong)
        return;
    // The player goes first, then the lock on its data.
    MUSIC_StopSong();
    gSysRes.Unlock(gSnd.hSong);
    gSnd.pSong = nullptr;
    gSnd.hSong = nullptr;
    gSnd.songSize = 0;
}

bool sndIsSongPlaying()
{
    if (musicOff())
        return false;
    return MUSIC_SongPlaying();
}

void sndFadeSong(int32_t milliseconds)
{
    if (musicOff())
        return;
    MUSIC_FadeVolume(0, milliseconds);
}

void sndSetFXVolume(int32_t volume)
{
    FXVolume = volume;
    FX_SetVolume(volume);
}

// Also ends a fade in progress, as MUSIC_SetVolume does.
void sndSetMusicVolume(int32_t volume)
{
    MusicVolume = volume;
    MUSIC_SetVolume(volume);
}

void sndInit()
{
    // Cleared first, since a reason left from an earlier start would keep the music from being
    // tried.
    gSnd.offReason.clear();
    initSoundDevice();
    initMusicDevice();
    if (!gSnd.termRegistered) {
        std::atexit(sndTerm);
        gSnd.termRegistered = true;
    }
    gSnd.sndActive = 1;
    gSoundRes.Init(gSoundsRFF, "*.RAW");
}

void sndTerm()
{
    // Makes a second call harmless, such as the one at exit after an explicit sndTerm.
    if (!gSnd.sndActive)
        return;
    // Must come before MUSIC_Shutdown, while the player can still be stopped and the song
    // unlocked.
    sndStopSong();
    dprintf("MUSIC_Shutdown()\n");
    MUSIC_Shutdown();
    FX_Shutdown();
    gSnd.sndActive = 0;
}

bool sndIsActive()
{
    return gSnd.sndActive != 0;
}

// Empty unless a missing device turned sound off. The pointer holds only until the next sndInit.
const char* sndOffReason()
{
    return gSnd.offReason.c_str();
}
