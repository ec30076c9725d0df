// W, Shift+W and Ctrl+W: the tween of the marked range through the document,
// as one change of the animation.
#include "editor/tween_commands.h"

#include <cstdio>
#include <optional>
#include <string>

#include "anim/tween.h"
#include "editor/document.h"
#include "editor/editor.h"
#include "editor/editor_context.h"
#include "editor/frame_range.h"
#include "editor/undo.h"
#include "gui/dialog.h"
#include "screen/screen.h"

namespace {

// Indexed by the numeric value of TweenEase, which is also the number typed in the easing box, so
// the order here, the enum and the box's text must agree, and kEases must equal the number of
// names.
constexpr const char* kEaseNames[] = {"linear", "in", "out", "in and out"};
constexpr int kEases = 4;

// Only exactly 1 takes the bare word: 1 gives "1 layer", 0 gives "0 layers".
std::string plural(int n, const char* word)
{
    return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

}  // namespace

const char* tweenEaseName(int ease)
{
    return ease >= 0 && ease < kEases ? kEaseNames[ease] : "";
}

void editTween(Editor& ed, int easeInOut)
{
    const std::optional<MarkedRange> range = rangeFrames(ed);
    if (!range || range->count() < kTweenMinFrames) {
        scrSetMessage("A tween needs a range of at least three frames: K marks its first.");
        return;
    }
    // A copy, so that Shift+W's easing holds for this call only; the extra turns chosen with
    // Ctrl+W still apply to it.
    TweenOptions options = ed.tween;
    if (easeInOut)
        options.ease = TweenEase::InOut;
    TweenResult result;
    if (tweenFrames(ed.document.record(), range->first, range->last, options, &result) != TweenRefusal::None) {
        scrSetMessage("This range cannot be tweened.");
        return;
    }
    // The result starts at the frame after the first key: for a range with first = 2, frames[0]
    // goes to index 3.
    for (size_t i = 0; i < result.frames.size(); i++)
        ed.document.setFrame(range->first + 1 + static_cast<int>(i), result.frames[i]);
    // A tween that changes nothing neither marks the document modified nor names the step. The
    // name replaces the key table's and needs the step still open.
    if (result.framesChanged > 0) {
        ed.document.markModified();
        undoNameStep(ed, "tween of frames " + rangeText(*range));
    }
    char text[kMessageBufferSize];
    std::snprintf(text, sizeof text, "Tween of frames %s (%s): %s and %s changed.", rangeText(*range).c_str(),
                  tweenEaseName(static_cast<int>(options.ease)), plural(result.framesChanged, "frame").c_str(),
                  plural(result.layersChanged, "layer").c_str());
    scrSetMessage(text);
}

void editAskTweenOptions(Editor& ed, int)
{
    // Both answers go into locals and reach ed.tween only after the second passes its check, so
    // leaving either box or typing a number out of range keeps the old easing and turns.
    int ease = static_cast<int>(ed.tween.ease);
    int turns = ed.tween.turns;
    if (!AskNumberBox("Easing: 0 linear 1 in 2 out 3 both", ease, &ease))
        return;
    if (ease < 0 || ease >= kEases) {
        scrSetMessage("The easing is 0 (linear), 1 (in), 2 (out) or 3 (in and out).");
        return;
    }
    if (!AskNumberBox("Extra whole turns (-3 to 3)", turns, &turns))
        return;
    if (turns < -kTweenMaxTurns || turns > kTweenMaxTurns) {
        scrSetMessage("The extra turns are -3 to 3.");
        return;
    }
    ed.tween.ease = static_cast<TweenEase>(ease);
    ed.tween.turns = turns;
    char text[kMessageBufferSize];
    std::snprintf(text, sizeof text, "W tweens easing %s with %s more.", tweenEaseName(ease),
                  plural(turns, "turn").c_str());
    scrSetMessage(text);
}
