// Pieces shared by the two text screens (the console and the debug screen):
// the frame character sets and the building of aligned, blank-padded fields.
#pragma once

#include <cstdint>

// Code page 437 border characters of a frame style (0 single line, 1 double
// line, 2 solid block): top-left, top, top-right, left, interior, right,
// bottom-left, bottom, bottom-right.
extern const uint8_t kFrameChars[3][9];

enum class FieldAlign { Left, Center, Right };

constexpr int32_t kFieldBufferSize = 256;

// Fills out[0..width-1] with text aligned in a field of width columns and
// terminates it. Blank padding goes on the right (Left), on both sides with
// half the free space, rounded down, on the left (Center) or on the left
// (Right). A text longer than the field is cut at its end (Left), loses half
// the excess, rounded down, at its start and the rest at its end (Center), or
// keeps its last characters (Right). width is clamped to 0..255.
void fieldBuild(char* out, int32_t width, const char* text, FieldAlign align);
