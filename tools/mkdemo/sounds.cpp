/*
 * Synthesizes the demo's sound effects from sine waves and filtered noise. buildEffects sizes a
 * Signal, lets the add functions mix their layers into it at given times, and has toBytes turn the
 * sum into unsigned 8-bit samples. The noise comes from fixed seeds, so the order of the random
 * draws is part of the result. effectRecord then packs an effect's settings into the binary record
 * stored beside its samples.
 */
#include "mkdemo/sounds.h"

#include <algorithm>
#include <cmath>

#include "mkdemo/noise.h"

namespace demo {

namespace {

constexpr float kPi = 3.14159265f;

int rateOf(int code)
{
    return code <= 4 ? 11025 : code <= 8 ? 22050 : 44100;
}

// Samples in -1..1 at a rate, turned into unsigned bytes at the end.
struct Signal {
    // The length is rate times seconds, cut to whole samples: 0.6 s at 44100 gives 26460. Layers
    // add to v, so they may overlap and exceed -1..1 until toBytes limits them.
    int rate;
    std::vector<float> v;
    Signal(int r, float seconds) : rate(r), v(size_t(r * seconds), 0.0f) {}
    float time(size_t i) const { return float(i) / rate; }
};

// A one-pole low-pass of noise: filtered noise with its brightness set by cutoff.
struct NoiseSource {
    Random random;
    float state = 0;
    explicit NoiseSource(uint32_t seed) : random(seed) {}
    float next(float cutoff)
    {
        // Moves state by the fraction cutoff towards a fresh random value. Near 1 the noise passes
        // almost unchanged; a small cutoff makes it duller and also quieter, which is why callers
        // with low cutoffs multiply the result up.
        state += (random.signedUnit() - state) * cutoff;
        return state;
    }
};

void addShot(Signal& s, uint32_t seed, float boom, float length)
{
    NoiseSource noise(seed);
    float phase = 0;
    for (size_t i = 0; i < s.v.size(); i++) {
        const float t = s.time(i);
        // The crack and the body draw in turn from one noise source and share its filter state, so
        // swapping or removing either line changes the other's sound too.
        const float crack = std::exp(-t * 60) * noise.next(0.9f);
        const float body = std::exp(-t / length) * noise.next(0.18f) * 2.2f;
        // The pitch falls over time, so the phase is summed step by step; sin(2 * pi * f * t) with
        // a changing f would give the wrong pitch. A boom of 160 starts at 195 Hz and is near 94
        // Hz after 0.125 s, heading for 35.
        phase += 2 * kPi * (boom * std::exp(-t * 8) + 35) / s.rate;
        const float thump = std::exp(-t * 14) * std::sin(phase);
        s.v[i] += crack * 0.9f + body + thump * 0.8f;
    }
}

// A metallic click: a sharp tick and a few damped partials.
void addClick(Signal& s, float at, float pitch, float level)
{
    const float partials[3] = {1.0f, 2.76f, 5.4f};
    for (size_t i = size_t(at * s.rate); i < s.v.size(); i++) {
        const float t = s.time(i) - at;
        float sum = t < 0.0008f ? 1.0f : 0.0f;
        // Higher partials start weaker and die sooner: amplitudes 1, 1/2 and 1/3, decay rates 90,
        // 150 and 210 per second.
        for (int k = 0; k < 3; k++)
            sum += std::sin(2 * kPi * pitch * partials[k] * t) * std::exp(-t * (90 + 60 * k)) / (k + 1);
        s.v[i] += sum * level;
    }
}

void addRasp(Signal& s, float at, float length, float level, uint32_t seed)
{
    NoiseSource noise(seed);
    for (size_t i = size_t(at * s.rate); i < s.v.size(); i++) {
        const float t = s.time(i) - at;
        if (t > length)
            break;
        // Half a sine wave, zero at both ends, so the scrape neither starts nor stops abruptly.
        const float envelope = std::sin(kPi * t / length);
        const float ridges = 0.6f + 0.4f * std::sin(2 * kPi * 180 * t);
        s.v[i] += noise.next(0.5f) * envelope * ridges * level;
    }
}

std::vector<uint8_t> toBytes(const Signal& s, float gain)
{
    std::vector<uint8_t> out(s.v.size());
    const size_t fade = size_t(s.rate / 500);  // 2 ms, so no sample starts with a pop
    for (size_t i = 0; i < s.v.size(); i++) {
        // soft clip, so loud shots saturate the way a speaker does
        const float v = std::tanh(s.v[i] * gain) * (i < fade ? float(i) / fade : 1.0f);
        // Silence is 128 and full swing reaches 1 and 255; the byte 0 is not produced.
        out[i] = static_cast<uint8_t>(std::clamp(int(std::lround(128 + v * 127)), 1, 255));
    }
    return out;
}

std::vector<uint8_t> shellBounce(int rate, uint32_t seed)
{
    Signal s(rate, 0.6f);
    Random random(seed);
    float at = 0.0f, level = 0.7f;
    for (int bounce = 0; bounce < 4; bounce++) {
        // each landing rings a little differently
        const float detune = 1 + random.signedUnit() * 0.04f;
        const float partials[4] = {3100 * detune, 4870 * detune, 7020, 9350};
        for (size_t i = size_t(at * s.rate); i < s.v.size(); i++) {
            const float t = s.time(i) - at;
            float sum = 0;
            for (int k = 0; k < 4; k++)
                sum += std::sin(2 * kPi * partials[k] * t) * std::exp(-t * (30 + 12 * k));
            s.v[i] += sum * level * 0.3f;
        }
        // Gaps shrink by 15 ms a bounce. The fourth landing starts 0.465 s in at the latest,
        // inside the 0.6 s signal.
        at += 0.09f + 0.08f * random.unit() - bounce * 0.015f;
        level *= 0.55f;
    }
    return toBytes(s, 1.5f);
}

}  // namespace

std::vector<Effect> buildEffects()
{
    std::vector<Effect> effects;
    // The code given here must yield the rate the signal was made at, because the effect keeps
    // only the code; a mismatch would shift pitch and length. A loop of -1 is passed for all
    // effects but the hum, which gives a sample index.
    auto add = [&](int id, const char* name, int code, int volume, int loop, std::vector<uint8_t> data) {
        effects.push_back({id, name, code, volume, loop, std::move(data)});
    };
    for (int variant = 0; variant < 2; variant++) {
        Signal s(rateOf(5), 0.45f);
        addShot(s, 100 + variant, 160 + variant * 40, 0.06f + variant * 0.01f);
        addClick(s, 0.05f, 900, 0.2f);
        add(kSfxPistol + variant, variant ? "PISTOL2" : "PISTOL1", 5, 220, -1, toBytes(s, 1.6f));
    }
    {
        Signal s(rateOf(6), 0.9f);
        addShot(s, 120, 120, 0.16f);
        add(kSfxShotgun, "SHOTGUN", 6, 240, -1, toBytes(s, 1.8f));
    }
    {
        Signal s(rateOf(0), 0.12f);
        addClick(s, 0.0f, 1400, 0.8f);
        add(kSfxDryClick, "DRYCLICK", 0, 180, -1, toBytes(s, 1.0f));
    }
    {
        Signal s(rateOf(7), 0.35f);
        addRasp(s, 0.0f, 0.12f, 0.5f, 130);
        addClick(s, 0.12f, 700, 0.6f);
        add(kSfxMagOut, "MAGOUT", 7, 200, -1, toBytes(s, 1.2f));
    }
    {
        Signal s(rateOf(8), 0.3f);
        addRasp(s, 0.0f, 0.08f, 0.4f, 140);
        addClick(s, 0.08f, 1100, 0.8f);
        addClick(s, 0.1f, 650, 0.5f);
        add(kSfxMagIn, "MAGIN", 8, 200, -1, toBytes(s, 1.2f));
    }
    {
        Signal s(rateOf(5), 0.3f);
        addRasp(s, 0.0f, 0.09f, 0.45f, 150);
        addClick(s, 0.1f, 1600, 0.9f);
        add(kSfxSlide, "SLIDE", 5, 210, -1, toBytes(s, 1.2f));
    }
    {
        Signal s(rateOf(6), 0.55f);
        addRasp(s, 0.0f, 0.13f, 0.6f, 160);
        addClick(s, 0.13f, 520, 0.8f);
        addRasp(s, 0.25f, 0.11f, 0.6f, 161);
        addClick(s, 0.36f, 760, 0.9f);
        add(kSfxPump, "PUMP", 6, 220, -1, toBytes(s, 1.2f));
    }
    for (int variant = 0; variant < 3; variant++) {
        const char* names[3] = {"SHELL1", "SHELL2", "SHELL3"};
        // Codes 9 to 11 all map to 44100 in rateOf, matching the rate passed to shellBounce.
        add(kSfxShell + variant, names[variant], 9 + variant, 150, -1, shellBounce(44100, 170 + variant));
    }
    {
        // a swing: band-limited noise swelling and falling, pitch rising
        Signal s(rateOf(2), 0.4f);
        NoiseSource noise(190);
        for (size_t i = 0; i < s.v.size(); i++) {
            const float t = s.time(i);
            const float envelope = std::pow(std::sin(kPi * t / 0.4f), 2.0f);
            // The 0.4 here and in the envelope is the signal's length in seconds and must change
            // with it. The cutoff climbs from 0.05 to 0.3, brightening the noise.
            s.v[i] = (noise.next(0.05f + 0.25f * t / 0.4f) * 3.0f) * envelope;
        }
        add(kSfxSwing, "SWING", 2, 170, -1, toBytes(s, 1.0f));
    }
    {
        // a hum: an attack, then whole periods of 110 Hz with harmonics that loop seamlessly
        const int rate = rateOf(4);
        // 11025 / 105 gives 105 samples a cycle. The attack is then 2100 samples and the body
        // 6300, both whole cycles, so the jump from the end back to sample 2100 meets the same
        // phase.
        const int period = rate / 105;  // samples per cycle, whole
        const int attack = period * 20, body = period * 60;
        Signal s(rate, 0);
        // Sized by sample count instead of seconds, so that rounding cannot cut a cycle short.
        s.v.assign(size_t(attack) + size_t(body), 0.0f);
        for (size_t i = 0; i < s.v.size(); i++) {
            const float phase = 2 * kPi * float(i % period) / period;
            const float tone = std::sin(phase) + 0.45f * std::sin(2 * phase) + 0.2f * std::sin(3 * phase + 0.5f);
            const float envelope = i < size_t(attack) ? float(i) / attack : 1.0f;
            s.v[i] = tone * 0.45f * envelope;
        }
        add(kSfxHum, "HUM", 4, 160, attack, toBytes(s, 1.0f));
    }
    return effects;
}

std::vector<uint8_t> effectRecord(const Effect& effect)
{
    std::vector<uint8_t> out;
    auto put32 = [&](int32_t v) {
        // Low byte first, whatever the host's byte order; going through uint32_t makes -1 come out
        // as four 255 bytes. Five such fields, the name and a zero byte make 25 bytes for "PUMP".
        for (int i = 0; i < 4; i++)
            out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    };
    put32(effect.volume);
    put32(0);
    put32(0);
    put32(effect.rateCode);
    put32(effect.loopStart);
    out.insert(out.end(), effect.sample.begin(), effect.sample.end());
    out.push_back(0);
    return out;
}

}  // namespace demo
