// Palettes, shade tables, gamma, fades, the message line and the video mode.
// At start-up the game's palettes, shade tables, translucency and gamma tables
// are loaded from the main archive and stay locked for the whole run. The
// hardware palette is the chosen palette through a gamma row, written only
// when it changed; fades blend it towards a colour. Setting the video mode
// goes through the engine and binds page 0 of the graphics library's MCGA
// driver to the engine's frame, so all 2-D drawing lands in the frame the
// engine shows next.
#pragma once

#include <cstdint>

#include "video/video.h"

struct LOADITEM {
    int32_t number;
    const char* name;
};

constexpr int kPalettes = 5;
constexpr int kShadeTables = 15;
constexpr int kStdColors = 32;

extern const LOADITEM PAL[kPalettes];     // "GLOOM", "WATER", "BEAST", "SEWER", "INVULN1"
extern const LOADITEM PLU[kShadeTables];  // "NORMAL" ... "P4", by palookup number
extern const RGB StdPal[kStdColors];      // the 16 text-mode colours, then a grey ramp

extern uint8_t gStdColor[kStdColors];  // palette index nearest to each StdPal colour
extern uint8_t gFogMode;               // fog shading instead of the fifteen shade tables
extern int32_t gGammaLevels;           // rows of the gamma table
extern RGB* palTable[kPalettes];       // the locked palettes, by number
extern uint8_t* gammaTable;            // the locked gamma table, rows of 256
extern int32_t curPalette, curGamma;
extern RGB baseDAC[256];    // palTable[curPalette] through gamma row curGamma
extern RGB curDAC[256];     // the colours of the last fade step
extern uint8_t DacInvalid;  // baseDAC still has to reach the hardware

void scrInit();
void scrLoadPalette();
void scrLoadPLUs();
uint8_t scrFindClosestColor(int32_t r, int32_t g, int32_t b);
void scrCreateStdColors();
void scrSetPalette(int32_t palette);
void scrSetGamma(int32_t nGamma);
void scrSetDac();
void scrSetupFade(uint8_t r, uint8_t g, uint8_t b);
void scrSetupUnfade();
// amount 0 (the start of the fade) to 65536 (the target), 16.16.
void scrFadeAmount(int32_t amount);

// The message line: a text shown for 360 ticks (3 seconds) after it is set.
void scrSetMessage(const char* text);
void scrDisplayMessage(int32_t color);
void scrDisplayMessage2(int32_t x, int32_t y, int32_t color);
// The text last set on the message line (for tests and diagnostics).
const char* scrMessageText();
// The game clock when the message was set, and the ticks left until the
// message line goes blank (0 once it has).
int32_t scrMessageSetAt();
int32_t scrMessageTicksLeft();

// Sets the engine's video mode (falling back to mode 2), installs the MCGA
// driver and binds its page 0 and row table to the engine's frame.
void scrSetGameMode(int32_t mode, int32_t width, int32_t height);
// Shows the finished frame; page 0 follows the engine's frame to the next page.
void scrNextPage();

// Test seam: the module's state as at program start (nothing loaded, the DAC
// invalid, no message).
void scrReset();
