/*
 * Plays 8-bit samples through a table of voices that the audio thread mixes. FX_Init allocates the
 * table and attaches renderVoices to the shared output. A play call then runs startVoice, which
 * picks a slot, fills it and returns a handle, and renderVoices advances the slot until mixVoice
 * reports its end. Caller and audio thread share the table, so changes to playing voices are made
 * between mixOutputLock and mixOutputUnlock. Every ending, whether the voice ran out, was stopped,
 * was displaced or was cut by shutdown, goes through finishVoice.
 */
#include "sound/fx_library.h"

#include <algorithm>
#include <new>

#include "resource/usrhooks.h"
#include "sound/mix.h"
#include "sound/mix_output.h"

namespace {

// One slot of the table. The other fields describe a sound only while busy is true. started breaks
// ties between equal priorities; volume serves mono output, left and right serve stereo.
struct FxVoice {
    MixVoice mix;
    bool busy;
    int32_t handle;
    int32_t priority;
    uint32_t started;
    uint32_t callbackValue;
    int32_t volume, left, right;
};

struct FxState {
    bool active = false;
    bool stereo = true;
    // The rate the device gave, which may differ from the one asked for; steps are computed from
    // it.
    int32_t rate = 0;
    int32_t master = 255;
    void (*callback)(uint32_t) = nullptr;
    FxVoice* voices = nullptr;  // the library's own memory, through the hooks
    int nVoices = 0;
    int32_t nextHandle = 1;
    uint32_t startCount = 0;

    void reset() { *this = FxState{}; }
};

FxState gFx;

// Ends a voice: frees its slot, then tells the owner. Runs with the output
// locked (the audio thread holds it while it mixes).
void finishVoice(FxVoice& v)
{
    // Cleared before the callback, so findVoice no longer matches this handle when the owner hears
    // of the end.
    v.busy = false;
    if (gFx.callback)
        gFx.callback(v.callbackValue);
}

void renderVoices(int32_t* acc, int frames)
{
    for (int i = 0; i < gFx.nVoices; i++) {
        FxVoice& v = gFx.voices[i];
        if (!v.busy)
            continue;
        int32_t left = gFx.stereo ? v.left : v.volume;
        int32_t right = gFx.stereo ? v.right : v.volume;
        // Gains are worked out afresh on each call, so a new master volume also reaches voices
        // already playing.
        v.mix.gainLeft = mixGain(left, gFx.master);
        v.mix.gainRight = mixGain(right, gFx.master);
        if (!mixVoice(v.mix, acc, frames))
            finishVoice(v);
    }
}

FxVoice* findVoice(int32_t handle)
{
    // An idle slot keeps its old handle, hence the busy test below. Error codes from a play call
    // are negative and match nothing.
    if (handle <= 0)
        return nullptr;
    for (int i = 0; i < gFx.nVoices; i++)
        if (gFx.voices[i].busy && gFx.voices[i].handle == handle)
            return &gFx.voices[i];
    return nullptr;
}

// The next handle, above 0 and not held by a playing voice.
int32_t takeHandle()
{
    for (;;) {
        int32_t h = gFx.nextHandle;
        // Wraps from INT32_MAX to 1, because 0 and below are result codes. Few handles are held at
        // once, so the loop soon finds a free one.
        gFx.nextHandle = h == INT32_MAX ? 1 : h + 1;
        if (!findVoice(h))
            return h;
    }
}

// Checks loop points by offset, so that no pointer outside the sample is
// ever compared or formed.
bool loopOffsets(const uint8_t* data, uint32_t length, const uint8_t* loopStart, const uint8_t* loopEnd,
                 uint32_t* start, uint32_t* end)
{
    uintptr_t base = reinterpret_cast<uintptr_t>(data);
    uintptr_t s = reinterpret_cast<uintptr_t>(loopStart);
    uintptr_t e = reinterpret_cast<uintptr_t>(loopEnd);
    // With length 100, offsets 20 and 99 pass, but an end offset of 100 fails because loopEnd is
    // inclusive. Equal points pass as a one-byte loop. Testing the order first means that e - base
    // cannot wrap.
    if (s < base || e < s || e - base >= length)
        return false;
    *start = static_cast<uint32_t>(s - base);
    *end = static_cast<uint32_t>(e - base);
    return true;
}

int32_t startVoice(const uint8_t* data, uint32_t length, bool looping, uint32_t loopStart, uint32_t loopEnd,
                   int32_t rate, int32_t volume, int32_t left, int32_t right, int32_t priority, uint32_t callbackValue)
{
    if (!gFx.active)
        return FX_NotInitialized;
    if (!data || length == 0)
        return FX_InvalidSample;
    if (rate <= 0)
        return FX_InvalidRate;

    // Held from the choice of slot until it is filled, or the audio thread could end a voice in
    // between or mix a half-written one.
    mixOutputLock();
    MixSlot slots[kFxMaxVoices];
    for (int i = 0; i < gFx.nVoices; i++)
        slots[i] = MixSlot{gFx.voices[i].busy, gFx.voices[i].priority, gFx.voices[i].started};
    int index = mixPickSlot(slots, gFx.nVoices, priority);
    if (index < 0) {
        mixOutputUnlock();
        return FX_NoVoice;
    }
    FxVoice& v = gFx.voices[index];
    if (v.busy)
        finishVoice(v);  // taken by a sound that matters as much or more

    // Rewinds the slot to position 0. The gains stay 0 until renderVoices sets them.
    v.mix = MixVoice{};
    v.mix.data = data;
    v.mix.length = length;
    v.mix.looping = looping;
    v.mix.loopStart = loopStart;
    v.mix.loopEnd = loopEnd;
    v.mix.step = mixStep(rate, gFx.rate);
    v.busy = true;
    // busy is already true, so the slot's previous handle still counts as held and cannot pass
    // straight to the new sound.
    v.handle = takeHandle();
    v.priority = priority;
    v.started = gFx.startCount++;
    v.callbackValue = callbackValue;
    v.volume = mixClampVolume(volume);
    v.left = mixClampVolume(left);
    v.right = mixClampVolume(right);
    int32_t handle = v.handle;
    mixOutputUnlock();
    return handle;
}

}  // namespace

const char* FX_ErrorString(int32_t code)
{
    switch (code) {
    case FX_Ok: return "Effects ok.";
    case FX_InvalidDevice: return "Invalid effects device number.";
    case FX_NotInitialized: return "The effects device has not been initialized.";
    case FX_DeviceFailed: return "The audio output could not be opened (FXDevice -1 runs without effects).";
    case FX_NoMemory: return "Not enough memory for the effects voices.";
    case FX_NoVoice: return "No voice is free for this sound's priority.";
    case FX_InvalidSample: return "Invalid sample or loop points.";
    case FX_InvalidRate: return "Invalid sample rate.";
    case FX_VoiceNotFound: return "No such voice is playing.";
    default: return "Unknown effects error.";
    }
}

int32_t FX_SetupCard(int32_t device, FxCardInfo* info)
{
    if (device < 0)
        return FX_InvalidDevice;
    if (info)
        *info = FxCardInfo{kFxMaxVoices, 16, 2};
    return FX_Ok;
}

int32_t FX_SetupSoundBlaster(const FxBlasterSettings&, FxCardInfo* info)
{
    // The output stands in for the card's port, interrupt and DMA channels,
    // so whatever the settings say, the card is there.
    if (info)
        *info = FxCardInfo{kFxMaxVoices, 16, 2};
    return FX_Ok;
}

int32_t FX_Init(int32_t device, int32_t voices, int32_t channels, int32_t bits, int32_t mixRate)
{
    if (device < 0)
        return FX_InvalidDevice;
    if (gFx.active)
        FX_Shutdown();

    // 0 voices becomes 8, and 40 becomes 32.
    int count = voices <= 0 ? kFxDefaultVoices : (voices > kFxMaxVoices ? kFxMaxVoices : voices);
    void* block = nullptr;
    if (USRHOOKS_GetMem(&block, sizeof(FxVoice) * count) != 0)
        return FX_NoMemory;
    FxVoice* voiceTable = static_cast<FxVoice*>(block);
    // The hook hands back untyped memory, so each voice is constructed in place. FxVoice has
    // nothing to destroy, so the block can later be freed as it is.
    for (int i = 0; i < count; i++)
        new (&voiceTable[i]) FxVoice{};

    int32_t rate = mixRate <= 0 ? kFxDefaultRate : std::clamp(mixRate, 8000, 48000);
    FxState next;
    next.stereo = channels != 1;
    next.voices = voiceTable;
    next.nVoices = count;
    next.master = gFx.master;  // the volume outlives a restart
    next.callback = gFx.callback;
    next.active = true;
    // Stored before the attach, because the device may call renderVoices as soon as it opens and
    // must find the table ready.
    gFx = next;

    int32_t obtained = mixOutputAttach(kMixEffects, renderVoices, rate);
    // The failed attach left no source behind, so the table can be freed without the lock. Master
    // volume and callback stay for the next attempt.
    if (obtained <= 0) {
        USRHOOKS_FreeMem(gFx.voices);
        gFx.voices = nullptr;
        gFx.nVoices = 0;
        gFx.active = false;
        return FX_DeviceFailed;
    }
    mixOutputLock();
    gFx.rate = obtained;
    mixOutputUnlock();
    mixOutputSetBits(bits);
    return FX_Ok;
}

int32_t FX_Shutdown()
{
    if (!gFx.active)
        return FX_NotInitialized;
    mixOutputLock();
    for (int i = 0; i < gFx.nVoices; i++)
        if (gFx.voices[i].busy)
            finishVoice(gFx.voices[i]);
    mixOutputUnlock();
    // Once detached, renderVoices is not called again; only then may the table it reads be freed.
    mixOutputDetach(kMixEffects);
    USRHOOKS_FreeMem(gFx.voices);
    int32_t master = gFx.master;
    auto callback = gFx.callback;
    // Handles count from 1 again after this, so callers must drop those taken before the shutdown.
    gFx.reset();
    gFx.master = master;
    gFx.callback = callback;
    return FX_Ok;
}

void FX_SetVolume(int32_t volume)
{
    mixOutputLock();
    gFx.master = mixClampVolume(volume);
    mixOutputUnlock();
}

int32_t FX_GetVolume()
{
    return gFx.master;
}

void FX_SetCallback(void (*callback)(uint32_t value))
{
    mixOutputLock();
    gFx.callback = callback;
    mixOutputUnlock();
}

int32_t FX_PlayRaw(const uint8_t* data, uint32_t length, int32_t rate, int32_t volume, int32_t left, int32_t right,
                   int32_t priority, uint32_t callbackValue)
{
    return startVoice(data, length, false, 0, 0, rate, volume, left, right, priority, callbackValue);
}

int32_t FX_PlayLoopedRaw(const uint8_t* data, uint32_t length, const uint8_t* loopStart, const uint8_t* loopEnd,
                         int32_t rate, int32_t volume, int32_t left, int32_t right, int32_t priority,
                         uint32_t callbackValue)
{
    uint32_t start = 0, end = 0;
    // Data and length are tested here as well as in startVoice, because loopOffsets measures
    // against them.
    if (!data || length == 0 || !loopOffsets(data, length, loopStart, loopEnd, &start, &end))
        return FX_InvalidSample;
    return startVoice(data, length, true, start, end, rate, volume, left, right, priority, callbackValue);
}

int32_t FX_StopSound(int32_t handle)
{
    if (!gFx.active)
        return FX_NotInitialized;
    mixOutputLock();
    FxVoice* v = findVoice(handle);
    if (v)
        finishVoice(*v);
    mixOutputUnlock();
    // After the unlock the pointer serves only as found or not found; the slot itself is not read.
    return v ? FX_Ok : FX_VoiceNotFound;
}

int32_t FX_EndLooping(int32_t handle)
{
    if (!gFx.active)
        return FX_NotInitialized;
    mixOutputLock();
    FxVoice* v = findVoice(handle);
    // lastByte now gives length - 1 instead of loopEnd, so the voice runs on from its present
    // position through the bytes after the loop. On a voice that does not loop this changes
    // nothing and still returns FX_Ok.
    if (v)
        v->mix.looping = false;
    mixOutputUnlock();
    return v ? FX_Ok : FX_VoiceNotFound;
}

bool FX_SoundActive(int32_t handle)
{
    if (!gFx.active)
        return false;
    mixOutputLock();
    // True only for the moment of the lock; the voice may end right after it is released.
    bool playing = findVoice(handle) != nullptr;
    mixOutputUnlock();
    return playing;
}
