/*
 * Runs the single device stream that the sources share. The device calls mixOutputRender, which
 * clears the accumulators, lets each attached source add to them and has mixFinish write the
 * result. Attaching and detaching swap source pointers under the platform's audio lock, and also
 * open and close the device.
 */
#include "sound/mix_output.h"

#include <cstring>

#include "platform/platform.h"
#include "sound/mix.h"

namespace {

// Frames mixed per round; the device callback may ask for any number.
constexpr int kChunkFrames = 512;

struct OutputState {
    MixSource sources[kMixSourceCount] = {};
    bool open = false;
    int32_t rate = 0;
    int bits = 16;
    int32_t acc[2 * kChunkFrames] = {};  // touched only by the render

    void reset() { *this = OutputState{}; }
};

OutputState gOut;

void deviceCallback(int16_t* stereo, int frames, void*)
{
    mixOutputRender(stereo, frames);
}

bool anyAttached()
{
    for (MixSource s : gOut.sources)
        if (s)
            return true;
    return false;
}

}  // namespace

int32_t mixOutputAttach(MixSourceId id, MixSource source, int32_t rate)
{
    if (!gOut.open) {
        int obtained = 0;
        // Set before opening, because the callback may run at once. No lock is needed while the
        // device is closed.
        gOut.sources[id] = source;
        if (!platAudioOpen(rate, deviceCallback, nullptr, &obtained) || obtained <= 0) {
            gOut.sources[id] = nullptr;
            return 0;
        }
        gOut.open = true;
        platAudioLock();
        gOut.rate = obtained;
        platAudioUnlock();
        return gOut.rate;
    }
    platAudioLock();
    gOut.sources[id] = source;
    platAudioUnlock();
    // The rate argument is ignored here, so a later source must use the returned rate.
    return gOut.rate;
}

void mixOutputDetach(MixSourceId id)
{
    if (!gOut.open) {
        gOut.sources[id] = nullptr;
        return;
    }
    platAudioLock();
    gOut.sources[id] = nullptr;
    bool last = !anyAttached();
    platAudioUnlock();
    // The device is closed with the lock released. The reset also puts bits back to 16, so an
    // 8-bit setting must be made again after reopening.
    if (last) {
        platAudioClose();
        gOut.reset();
    }
}

int32_t mixOutputRate()
{
    return gOut.open ? gOut.rate : 0;
}

void mixOutputSetBits(int bits)
{
    mixOutputLock();
    gOut.bits = bits == 8 ? 8 : 16;
    mixOutputUnlock();
}

void mixOutputLock()
{
    if (gOut.open)
        platAudioLock();
}

void mixOutputUnlock()
{
    if (gOut.open)
        platAudioUnlock();
}

void mixOutputRender(int16_t* out, int frames)
{
    while (frames > 0) {
        // A request for 1200 frames is mixed as 512, 512 and 176, so sources may be called several
        // times per device callback. It takes no lock itself.
        int n = frames < kChunkFrames ? frames : kChunkFrames;
        std::memset(gOut.acc, 0, sizeof(int32_t) * 2 * n);
        for (MixSource s : gOut.sources)
            if (s)
                s(gOut.acc, n);
        mixFinish(gOut.acc, out, n, gOut.bits);
        out += 2 * n;
        frames -= n;
    }
}
