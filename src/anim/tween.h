// Tweening: the frames between two key frames of an animation, drawn by the
// program from the keys. Pure code over the record: it computes the new
// frames, and the caller applies them (the editor as one change of its
// document, kaftool into the file).
//
// Frames are counted from 0 here, as the record counts them. For a range
// first..last (last - first >= 2) the keys are frames first and last, and
// every frame strictly between them is rebuilt, layer by layer:
//   - a layer in use (id > 0) in both keys: x, y and the shade move from the
//     first key's value to the last's, the zoom geometrically (each step
//     multiplies it by the same factor, so a doubling looks even), the angle
//     the short way round the 2048-unit turn plus the extra whole turns; the
//     tile, the palette lookup and the flags are the first key's;
//   - a layer in use only in the first key: a copy of it;
//   - a layer in use only in the last key, or in neither: empty (all zero).
// Frame i of n = last - first steps sits at the eased fraction e(i / n) of
// the way; each value is rounded (half away from zero) from its exact place,
// so no rounding error is carried from frame to frame. The in-betweens keep
// their own triggers and sounds: those are timing, not pose.
//
// The results are the same on every processor: positions, angles and shades
// are exact integer fractions, and the zoom's factor is built from square
// roots and products only, which IEEE arithmetic rounds the same everywhere.
#pragma once

#include <vector>

#include "anim/kaf.h"

// The easing curves, e(t) for t from 0 to 1:
//   Linear  t
//   In      t^2              (starts slowly)
//   Out     1 - (1 - t)^2    (ends slowly)
//   InOut   3t^2 - 2t^3      (smoothstep: starts and ends slowly)
enum class TweenEase { Linear, In, Out, InOut };

constexpr int kTweenMinFrames = 3;  // two keys and at least one frame between
constexpr int kTweenMaxTurns = 3;   // extra whole turns of the angle, either way

struct TweenOptions {
    TweenEase ease = TweenEase::Linear;
    int turns = 0;  // -kTweenMaxTurns..kTweenMaxTurns, added to the short way round
};

enum class TweenRefusal {
    None,
    OutsideAnimation,  // first or last is not a frame of the animation
    TooFewFrames,      // last - first + 1 < kTweenMinFrames (or reversed)
    TurnsOutOfRange,   // |turns| > kTweenMaxTurns
};

struct TweenResult {
    std::vector<FRAMEINFO> frames;  // the new frames first + 1 .. last - 1
    int framesChanged = 0;          // of those, how many differ from the record's
    int layersChanged = 0;          // how many of the eight layers differ in any of them
};

// Why the range cannot be tweened, or None.
TweenRefusal tweenCheck(const KAF& record, int first, int last, const TweenOptions& options);

// The in-betweens of first..last (0-based, inclusive keys); result is left
// empty and the refusal returned when tweenCheck refuses.
TweenRefusal tweenFrames(const KAF& record, int first, int last, const TweenOptions& options, TweenResult* result);

// The eased fraction e(step / steps) as an exact fraction *num / *den
// (0 < step < steps <= 1023; den <= steps^3).
void tweenEasedFraction(TweenEase ease, int step, int steps, int64_t* num, int64_t* den);
