// Which vector instructions rotatesprite's drawing loops use. Every level
// draws the same pixels; the level is the best the CPU offers unless a test
// lowers it to compare the levels.
#pragma once

enum class SpriteSimd { kNone, kSse2, kSsse3, kAvx2 };

// The best level this CPU and build offer.
SpriteSimd spriteSimdOfCpu();

// The level in use; starts as spriteSimdOfCpu().
extern SpriteSimd gSpriteSimd;
