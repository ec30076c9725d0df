// The demo's sound effects: synthesised 8-bit unsigned samples ("RAW") and
// the effect records ("SFX") that name them, by id.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace demo {

// Effect ids; the animations use them, with a random range over variants.
enum EffectId {
    kSfxPistol = 10,  // 10, 11: two variants of a pistol shot
    kSfxShotgun = 12,
    kSfxDryClick = 13,
    kSfxMagOut = 14,
    kSfxMagIn = 15,
    kSfxSlide = 16,
    kSfxPump = 17,
    kSfxShell = 20,  // 20 to 22: a case bouncing on stone
    kSfxSwing = 25,
    kSfxHum = 26,  // loops after its attack
};

struct Effect {
    int32_t id;
    std::string sample;  // RAW resource name
    int32_t rateCode;    // 0-4 11025 Hz, 5-8 22050 Hz, 9-12 44100 Hz
    int32_t volume;
    int32_t loopStart;  // -1: plays once
    std::vector<uint8_t> samples;
};

std::vector<Effect> buildEffects();
// The SFX record: volume, two unused words, rate code, loop start, name.
std::vector<uint8_t> effectRecord(const Effect& effect);

}  // namespace demo
