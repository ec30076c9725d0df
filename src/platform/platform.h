// The machine the editor runs on: display, input, ticker, audio, text screens
// and the few operating-system services the program needs. This header is the
// only door to it; nothing outside src/platform/ includes SDL.
//
// Two backends implement every operation below:
//   sdl       a real window, the computer's audio output, a ticker thread.
//   headless  no window; virtual time advanced at each page flip; input comes
//             from a script (see headless_script.h); audio is mixed in
//             virtual time and may be written to a WAV file.
//
// The rest of the program registers its interrupt-level handlers; the backends
// call them exactly where the DOS hardware would have raised an interrupt:
//   key handler    once per raw keyboard byte, scan code set 1, with the E0h and
//                  E1h prefixes as the keyboard controller sends them.
//   timer handler  the timer interrupt: called timerRate times per second
//                  (platTickerSetRate), on the ticker thread (sdl) or inside
//                  platDisplayPresent (headless).
//   key queries    asked by the headless script runner: whether the program has
//                  taken every key typed so far, and the key code of a key name
//                  ("LCtrl", "F2", "A", ...; bit 7 set for E0h keys; -1 unknown).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class PlatBackend { Sdl, Headless };

struct PlatOptions {
    PlatBackend backend = PlatBackend::Sdl;
    std::string scriptFile;  // headless: the script to run ("" = none: the first flip ends the run)
    int flipTicks = 2;       // headless: 120 Hz ticks of virtual time per page flip
    std::string wavFile;     // headless: where the mixed audio goes ("" = discarded)
};


// ---- lifetime ---------------------------------------------------------------
// platInit chooses the backend; it must run before anything else here.
// platShutdown stops the ticker, closes audio and the display; safe to repeat.
bool platInit(const PlatOptions& options);
void platShutdown();
PlatBackend platBackend();
void platSetKeyHandler(void (*handler)(uint8_t byte));
void platSetTimerHandler(void (*handler)());
void platSetKeyQueries(bool (*streamEmpty)(), int (*codeByName)(const char* name));

// ---- display (VGA, VESA mode set, DAC, page flip) -----------------------------
// An 8-bit screen of width x height pixels. Opening it while it is open
// changes its size. Closing it is "back to text mode": the window goes away.
bool platDisplayOpen(int width, int height);
void platDisplayClose();
bool platDisplayIsOpen();
// 6-bit DAC values (0..63) for entries first..first+count-1, three bytes each;
// shown as (v << 2) | (v >> 4).
void platDisplaySetPalette(int first, int count, const uint8_t* rgb6);
// Shows a frame of the open screen's size; pitch is bytes per row. This is the
// page flip: events are pumped here, and the headless backend advances virtual
// time and carries out its script here. An unchanged frame is not presented
// again (the sdl backend then waits for the next tick instead of spinning).
void platDisplayPresent(const uint8_t* pixels, int pitch);
// Waits for the next vertical retrace (sdl: about 1/60 s; headless: nothing).
void platWaitRetrace();

// ---- input (keyboard controller, mouse driver) -----------------------------------
// The mouse driver's motion counters, read and cleared, and its button bits
// (bit 0 left, bit 1 right, bit 2 middle).
void platMouseReadMotion(int* mickeysX, int* mickeysY);
int platMouseButtons();
bool platMousePresent();
// The user asked to leave (window closed). Cleared by reading it.
bool platTakeQuitRequest();
// Lets the event queue run (called at each flip; also by loops that wait
// without drawing).
void platPumpEvents();

// ---- ticker (timer chip and interrupt 8) ----------------------------------------
// Calls the timer handler at ratePerSecond; 0 means the BIOS rate
// (1193180 / 65536 Hz). Deadlines are absolute, so the rate does not drift.
void platTickerStart();
void platTickerSetRate(int ratePerSecond);
void platTickerStop();

// ---- audio (sound card) ------------------------------------------------------------
// The mixing callback fills frames of interleaved signed 16-bit stereo. It runs
// on the audio thread (sdl) or inside platDisplayPresent (headless, in virtual
// time, at the requested rate).
using PlatMixCallback = void (*)(int16_t* stereo, int frames, void* user);
bool platAudioOpen(int rate, PlatMixCallback mix, void* user, int* obtainedRate);
void platAudioClose();
void platAudioLock();    // keeps the mixing callback from running
void platAudioUnlock();

// ---- text screens (colour text mode at B800h, monochrome adapter at B000h) ----
// 80 x 25 cells of character (code page 437) and attribute, low byte the
// character. Lines start-up prints go through platTextEcho to standard output.
constexpr int kPlatTextRows = 25;
constexpr int kPlatTextCols = 80;
uint16_t* platColorText();
uint16_t* platMonoText();
void platTextEcho(const char* line);
// Called after the monochrome screen changed, so a backend may mirror it.
void platMonoChanged();

// ---- machine (DPMI, DOS) -------------------------------------------------------------
// Bytes of memory the program may use for its heap.
uint64_t platFreeMemory();
// Raises the open-file limit to at least wanted; returns the limit granted.
int platFileHandles(int wanted);
// The name of an existing file that matches name case-insensitively in its
// folder (the exact name first); the name unchanged when none matches.
std::string platResolveName(const std::string& name);
struct PlatDirEntry {
    std::string name;  // as listed (with the folder of the pattern, if any)
    std::string base;  // file name without extension
    std::string ext;   // extension without the dot ("" when none)
    uint32_t size;
};
// Regular files matching a DOS pattern ("*.*", "*.ART", "TILES*.ART"),
// case-insensitively, sorted by name.
std::vector<PlatDirEntry> platListDir(const std::string& pattern);
// Creates a new, empty file with a unique name inside folder (mkstemp); fills
// path and returns an open POSIX file descriptor, or -1.
int platMakeTempFile(const std::string& folder, std::string* path);
// Milliseconds of a monotonic clock (for benchmarks and pacing only).
uint64_t platMillis();
