// The editor's tween of a marked range (frame_range.h): W rebuilds the
// frames between the range's first and last frame from those two keys
// (anim/tween.h), Shift+W the same easing in and out, Ctrl+W asks for the
// easing and the extra whole turns W uses for the rest of the run.
#pragma once

struct Editor;

// arg 0: the easing Ctrl+W chose; 1: in and out. One undo step, "tween of
// frames 3-8"; the message line says what changed.
void editTween(Editor&, int easeInOut);
void editAskTweenOptions(Editor&, int);

// The message line's name of an easing ("linear", "in", "out", "in and out").
const char* tweenEaseName(int ease);
