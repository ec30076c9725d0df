#include "anim/tween.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int32_t kFullTurn = 2048;

// value * num / den rounded half away from zero (den > 0). The callers keep
// |value| <= 2^32 and num <= den <= 1023^3, so the product fits 64 bits.
int64_t roundedShare(int64_t value, int64_t num, int64_t den)
{
    int64_t product = value * num;
    int64_t quotient = product / den, rest = product % den;
    if (2 * (rest < 0 ? -rest : rest) >= den)
        quotient += product < 0 ? -1 : 1;
    return quotient;
}

int32_t linear(int32_t from, int32_t to, int64_t num, int64_t den)
{
    return int32_t(from + roundedShare(int64_t(to) - from, num, den));
}

// from * (to / from)^(num / den) for positive zooms. The power is built from
// the bits of the exponent: r^(1/2), r^(1/4), ... by square roots, multiplied
// together for the bits that are set. Square roots, products and quotients
// are rounded exactly by IEEE arithmetic (the build contracts no products
// into fused multiply-adds), so every processor gets the same bits, where a
// library's pow or exp may differ in the last place.
int32_t geometric(int32_t from, int32_t to, int64_t num, int64_t den)
{
    double root = double(to) / double(from);
    double fraction = double(num) / double(den);
    double power = 1.0;
    for (int bit = 0; bit < 64 && fraction > 0; bit++) {
        root = std::sqrt(root);
        fraction *= 2;
        if (fraction >= 1) {
            power *= root;
            fraction -= 1;
        }
    }
    long long zoom = std::llround(double(from) * power);
    return int32_t(std::clamp<long long>(zoom, std::min(from, to), std::max(from, to)));
}

// The angle from the first key's, the short way round to the last key's
// (a half turn goes forward), plus the extra turns; kept within 0..2047.
uint16_t turned(uint16_t from, uint16_t to, int turns, int64_t num, int64_t den)
{
    int32_t a = from & (kFullTurn - 1), b = to & (kFullTurn - 1);
    int32_t way = (b - a) & (kFullTurn - 1);
    if (way > kFullTurn / 2)
        way -= kFullTurn;
    way += turns * kFullTurn;
    return uint16_t((a + roundedShare(way, num, den)) & (kFullTurn - 1));
}

TILE_FRAME inBetween(const TILE_FRAME& first, const TILE_FRAME& last, int turns, int64_t num, int64_t den)
{
    if (first.id <= 0)
        return TILE_FRAME{};
    if (last.id <= 0)
        return first;
    TILE_FRAME layer = first;
    layer.x = linear(first.x, last.x, num, den);
    layer.y = linear(first.y, last.y, num, den);
    layer.zoom = first.zoom > 0 && last.zoom > 0 ? geometric(first.zoom, last.zoom, num, den)
                                                 : linear(first.zoom, last.zoom, num, den);
    layer.shade = int8_t(linear(first.shade, last.shade, num, den));
    layer.angle = turned(first.angle, last.angle, turns, num, den);
    return layer;
}

}  // namespace

void tweenEasedFraction(TweenEase ease, int step, int steps, int64_t* num, int64_t* den)
{
    const int64_t i = step, n = steps;
    switch (ease) {
    case TweenEase::Linear:
        *num = i;
        *den = n;
        return;
    case TweenEase::In:
        *num = i * i;
        *den = n * n;
        return;
    case TweenEase::Out:
        *num = i * (2 * n - i);
        *den = n * n;
        return;
    case TweenEase::InOut:
        *num = i * i * (3 * n - 2 * i);
        *den = n * n * n;
        return;
    }
    *num = i;
    *den = n;
}

TweenRefusal tweenCheck(const KAF& record, int first, int last, const TweenOptions& options)
{
    if (first < 0 || last < 0 || first >= record.nFrames || last >= record.nFrames)
        return TweenRefusal::OutsideAnimation;
    if (last - first + 1 < kTweenMinFrames)
        return TweenRefusal::TooFewFrames;
    if (options.turns < -kTweenMaxTurns || options.turns > kTweenMaxTurns)
        return TweenRefusal::TurnsOutOfRange;
    return TweenRefusal::None;
}

TweenRefusal tweenFrames(const KAF& record, int first, int last, const TweenOptions& options, TweenResult* result)
{
    *result = TweenResult{};
    TweenRefusal refusal = tweenCheck(record, first, last, options);
    if (refusal != TweenRefusal::None)
        return refusal;
    const FRAMEINFO& from = record.frames[first];
    const FRAMEINFO& to = record.frames[last];
    const int steps = last - first;
    bool layerChanged[kMaxLayers] = {};
    for (int step = 1; step < steps; step++) {
        const FRAMEINFO& old = record.frames[first + step];
        FRAMEINFO frame = old;
        int64_t num = 0, den = 1;
        tweenEasedFraction(options.ease, step, steps, &num, &den);
        for (int j = 0; j < kMaxLayers; j++) {
            frame.layers[j] = inBetween(from.layers[j], to.layers[j], options.turns, num, den);
            if (std::memcmp(&frame.layers[j], &old.layers[j], sizeof(TILE_FRAME)) != 0)
                layerChanged[j] = true;
        }
        if (std::memcmp(&frame, &old, sizeof(FRAMEINFO)) != 0)
            result->framesChanged++;
        result->frames.push_back(frame);
    }
    result->layersChanged = int(std::count(std::begin(layerChanged), std::end(layerChanged), true));
    return TweenRefusal::None;
}
