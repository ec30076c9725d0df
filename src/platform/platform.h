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
//                  E1h prefixes as the keyboard controller sends them. Called on
//                  the main line, from inside platDisplayPresent or
//                  platPumpEvents (and platDisplayClose, which releases any key
//                  still down), never from another thread.
//   timer handler  the timer interrupt: called timerRate times per second
//                  (platTickerSetRate), on the ticker thread (sdl) or inside
//                  platDisplayPresent (headless). Between platTickerStart and
//                  platTickerStop only.
//   key queries    asked by the headless script runner: whether the program has
//                  taken every key typed so far, and the key code of a key name
//                  ("LCtrl", "F2", "A", ...; bit 7 set for E0h keys; -1 unknown).
//                  Without them the stream counts as always empty and every key
//                  name is unknown.
// Every operation except the timer handler's calls runs on the main line; the
// platform itself is not thread-safe.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class PlatBackend { Sdl, Headless };

struct PlatOptions {
    PlatBackend backend = PlatBackend::Sdl;
    std::string scriptFile;  // headless: the script to run ("" = none: the first flip ends the run)
    int flipTicks = 2;       // headless: 120 Hz ticks of virtual time per page flip (at least 1)
    std::string wavFile;     // headless: where the mixed audio goes ("" = discarded)
};

// ---- lifetime ---------------------------------------------------------------
// platInit chooses the backend; it must run before anything else here except
// the handler registrations, which may come before or after it. It shuts a
// running backend down first (the handlers stay registered). It fails (false, with a line on standard error)
// when SDL cannot start, or when the headless script file cannot be read. The
// sdl backend starts SDL's video and audio only when a window or the audio
// device is opened, so the ticker alone works without a display.
// platShutdown stops the ticker, closes audio and the display and forgets the
// registered handlers; safe to repeat, also without platInit.
bool platInit(const PlatOptions& options);
void platShutdown();
PlatBackend platBackend();
void platSetKeyHandler(void (*handler)(uint8_t byte));
void platSetTimerHandler(void (*handler)());
void platSetKeyQueries(bool (*streamEmpty)(), int (*codeByName)(const char* name));
// Ending on a signal: with a handler registered, SIGTERM, SIGHUP, SIGINT,
// SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM and SIGPWR no longer end the process at
// once (a signal the process was started to ignore stays ignored), and
// SIGPIPE and SIGXFSZ are ignored (the write fails with EPIPE or EFBIG). The signal handler only notes the signal; the end handler
// is called with its number on the main line at the next page flip or event
// pump (also while the screen is closed), once, and is expected to end the
// process. null puts the signals' previous actions back, as platShutdown
// does. The sdl backend leaves these signals to this (SDL does not turn them
// into a quit request); closing the window still asks to quit.
void platSetEndHandler(void (*handler)(int signal));
// A crash: SIGSEGV, SIGBUS, SIGFPE, SIGILL or SIGABRT. With a handler
// registered, it is called inside the signal handler, where it may make only
// async-signal-safe calls (open, write, rename, close, ...); then the
// signal's default action is put back and the signal raised again, so the
// process ends as the signal ends it (with a core dump where they are on).
// Called once. null puts the signals' previous actions back, as platShutdown
// does.
void platSetCrashHandler(void (*handler)(int signal));

// ---- display (VGA, VESA mode set, DAC, page flip) -----------------------------
// An 8-bit screen of width x height pixels. Opening it while it is open
// changes its size (the sdl window keeps its own size). Closing it is "back to
// text mode": the window goes away. Returns false (with a line on standard
// error) when no window can be made.
bool platDisplayOpen(int width, int height);
void platDisplayClose();
bool platDisplayIsOpen();
// 6-bit DAC values (0..63, higher bits ignored) for entries first..first+count-1,
// three bytes each (red, green, blue); entries past 255 are ignored. Shown as
// (v << 2) | (v >> 4) from the next flip on. All entries start at 0 (black).
void platDisplaySetPalette(int first, int count, const uint8_t* rgb6);
// Shows a frame of the open screen's size; pitch is bytes per row. This is the
// page flip; nothing happens while the screen is closed. The platform keeps a
// copy of the frame and palette shown, and a frame equal to it in both is not
// presented again.
//   sdl: events are pumped here. A changed frame is presented (vsync where the
//        driver has it, and paced to at most about 60 per second); an
//        unchanged one waits for the next ticker tick, at most 1/120 s, so
//        that an idle program does not spin a core.
//   headless: each flip advances virtual time by flipTicks ticks of 120 Hz:
//        the timer handler is called as many times as its rate asks for that
//        span (a fraction carried to the next flip, so rate r gives r calls per
//        virtual second), audio is mixed for the same span, then the script
//        takes at most one step. A step waits for a flip at which the key
//        stream is empty. The script file is read by platInit; its key names
//        are looked up at the first flip, so the key queries must be
//        registered by then. A script error, an unknown key name or a snap that
//        cannot be written prints "script FILE line N: message" on standard
//        error and ends the process with status 2; the first flip after the
//        script is exhausted ends it with status 4. Both shut the platform
//        down first (so a WAV file is complete) and flush standard output.
void platDisplayPresent(const uint8_t* pixels, int pitch);
// Waits for the next vertical retrace (sdl: 1/60 s after the previous one;
// headless: nothing).
void platWaitRetrace();
// The page flip of a program that has nothing new to show: the frame shown
// last stays (shown again in a palette changed since, or where the window was
// uncovered), and the call returns at the next event or after timeoutMs
// milliseconds, whichever comes first.
//   sdl: sleeps in the event queue; events are pumped as at a flip.
//   headless: exactly a flip of the frame shown last (virtual time, audio
//        and one script step, as platDisplayPresent); the timeout is not
//        used, so scripts and snapshots see the same flips as before.
// While the screen is closed, or before a first frame, it only pumps events.
void platWaitEvent(int timeoutMs);

// ---- how the window shows the screen ---------------------------------------------
// The settings below may be changed at any time, with or without an open
// screen; they hold until platShutdown and take effect at once (at the next
// flip for the picture).
//
// Scaling:
//   Fit    the picture fills the window as far as its aspect allows, centred,
//          black bars beside it. It stays sharp: the screen is first scaled
//          by whole numbers (nearest neighbour) to the smallest size that
//          covers the window's picture, then once smoothly (linear) down to
//          it, without a picture larger than the window in between (where a
//          GPU renderer would need one, the first step takes the factor
//          rounded down along that axis). A window of a whole multiple of
//          the picture shows it pixel-exact.
//   Whole  whole-number factors only, every screen pixel an equal block of
//          window pixels (pixel-exact captures); centred, black around it. A
//          window smaller than the screen shows it as Fit does.
// Aspect:
//   Square       square pixels: 640 x 400 shown as 16:10.
//   FourByThree  the screen shown as 4:3, each pixel 1.2 times as tall as wide
//                (640 x 400 as 640 x 480). Under Whole, rows are repeated the
//                whole number of times nearest to 1.2 times the columns'
//                factor (1, 2, 4, 5, 6 for 1 to 5), exact from 5 on.
// Fullscreen uses the desktop's size (no change of video mode); turning it off
// gives the window back its size before.
// The sdl window opens to fit nine tenths of the desktop's usable area: under
// Fit at the largest whole multiple, 2 or more, of the picture as shown (640 x
// 400, or 640 x 480 for 4:3) that fits there, else at the largest picture of
// its proportions that does; under Whole at the picture Whole lays out there.
// It can then be resized freely. Headless keeps a model of a window on a
// 1920 x 1080 desktop: it opens as sdl's would there, the script's window
// command resizes it, and fullscreen makes it 1920 x 1080.
enum class PlatScaling { Fit, Whole };
enum class PlatAspect { Square, FourByThree };
struct PlatRect {
    int x = 0, y = 0, w = 0, h = 0;
};
// Where the screen is shown in the window, in the window's pixels.
struct PlatView {
    int screenWidth = 0, screenHeight = 0;  // the 8-bit screen
    int windowWidth = 0, windowHeight = 0;  // the window's drawing area
    PlatRect picture;                       // the screen's place in it (0 x 0 for a window of no size)
    int factorX = 1, factorY = 1;           // whole-number scale before the smooth step
};
void platDisplaySetFullscreen(bool on);
bool platDisplayFullscreen();
void platDisplaySetScaling(PlatScaling scaling);
PlatScaling platDisplayScaling();
void platDisplaySetAspect(PlatAspect aspect);
PlatAspect platDisplayAspect();
// The view as the window is now; with no screen open, a window and picture
// of no size.
PlatView platDisplayView();
// The window's title, UTF-8 (the program's name until set). Bytes that are
// not UTF-8 and control characters are shown, and read back, as '?'.
void platDisplaySetTitle(const std::string& title);
std::string platDisplayTitle();

// ---- input (keyboard controller, mouse driver) -----------------------------------
// The mouse driver's motion counters, read and cleared, and its button bits
// (bit 0 left, bit 1 right, bit 2 middle). sdl: relative motion of the
// captured mouse, in pixels of the 8-bit screen as the window shows it, under
// every scaling, aspect and in fullscreen (a picture shown at twice the size
// counts half the desktop pixels; with the 4:3 aspect a vertical step counts
// 1/1.2 of a horizontal one; fractions are carried); a click into the window
// captures it, Ctrl+Alt or the window losing focus releases it. headless: the
// script's mouse and button commands (mouse counts screen pixels directly).
void platMouseReadMotion(int* mickeysX, int* mickeysY);
int platMouseButtons();
bool platMousePresent();
// Wheel steps since the last read, cleared by reading: positive away from
// the user (scrolling up), negative towards. sdl: the wheel over the window,
// captured or not; headless: the script's wheel command.
int platMouseReadWheel();
// The absolute pointer: while it is on, the mouse is not captured (the
// system's pointer shows and moves freely), no motion reaches the motion
// counters, the buttons reach the button bits where they are clicked (no
// click is swallowed), and platMousePointer tells where the pointer is. Off
// (the start): the captured relative mouse above. Turning it off releases
// every button; the next click captures the mouse again.
void platMouseSetAbsolute(bool on);
bool platMouseAbsolute();
// Whether the mouse is captured: its motion is relative and the system's
// pointer is hidden. sdl: after a click into the window, until Ctrl+Alt or
// the window losing focus lets it go, and never while the absolute pointer
// is on; headless: after the script's mouse command, until its pointer
// command (the start counts as captured).
bool platMouseCaptured();
// Input that a loop left behind never reaches the next one: the motion
// counters and the wheel steps not yet read are dropped, and a button held
// now is reported as up until it has been released.
void platMouseDropInput();
// The pointer's screen pixel, mapped through the current view (scaling,
// black bars, aspect, fullscreen). False, leaving x and y alone, when the
// absolute pointer is off, the pointer is outside the picture (on a black
// bar, outside the window) or not known yet. headless: the script's pointer
// command places it.
bool platMousePointer(int* x, int* y);
// The user asked to leave (window closed). Cleared by reading it.
bool platTakeQuitRequest();
// Lets the event queue run (called at each flip; also by loops that wait
// without drawing). headless: nothing, since time and script move only at flips.
void platPumpEvents();

// ---- ticker (timer chip and interrupt 8) ----------------------------------------
// Calls the timer handler at ratePerSecond; 0 (the rate until set) means the
// BIOS rate (1193180 / 65536 Hz); negative rates count as 0. Deadlines are
// absolute, so the rate does not drift; a new rate starts a new schedule at
// once. sdl: a ticker that wakes more than 250 ms late (a suspended machine)
// starts a new schedule instead of catching up. platTickerStop returns once the
// handler is no longer running; both are safe to repeat.
void platTickerStart();
void platTickerSetRate(int ratePerSecond);
void platTickerStop();

// ---- audio (sound card) ------------------------------------------------------------
// The mixing callback fills frames of interleaved signed 16-bit stereo. It runs
// on the audio thread (sdl) or inside platDisplayPresent (headless, in virtual
// time, at the requested rate: rate x elapsed virtual time frames per flip,
// fractions carried). sdl may grant another rate; *obtainedRate tells which.
// Returns false when there is no audio device (sdl; headless when the
// environment variable KAF_HEADLESS_NO_AUDIO is set to anything but "" or "0",
// as a machine without a sound card) or the WAV file cannot be created
// (headless). Opening again closes the previous device first.
// platAudioNoDevice tells, after an open that failed for want of a device,
// why ("no audio device (...)"); it is "" after any other open.
using PlatMixCallback = void (*)(int16_t* stereo, int frames, void* user);
bool platAudioOpen(int rate, PlatMixCallback mix, void* user, int* obtainedRate);
std::string platAudioNoDevice();
void platAudioClose();
void platAudioLock();  // keeps the mixing callback from running
void platAudioUnlock();

// ---- text screens (colour text mode at B800h, monochrome adapter at B000h) ----
// 80 x 25 cells of character (code page 437) and attribute, low byte the
// character; blank (0720h) at start. Lines start-up prints go through
// platTextEcho to standard output (a line feed added, flushed).
constexpr int kPlatTextRows = 25;
constexpr int kPlatTextCols = 80;
uint16_t* platColorText();
uint16_t* platMonoText();
void platTextEcho(const char* line);
// Turns the echo to standard output off (for programs whose standard output
// is their result) or on again; on at start.
void platSetTextEcho(bool on);
// Called after the monochrome screen changed. When the environment variable
// KAF_MONO_FILE names a file, the screen's characters are written there as 25
// lines of 80 characters (the whole file rewritten each time); otherwise
// nothing happens.
void platMonoChanged();

// ---- machine (DPMI, DOS) -------------------------------------------------------------
// Bytes of memory available to the program (MemAvailable); the caller caps it.
uint64_t platFreeMemory();
// Raises the open-file limit to at least wanted (as far as the hard limit
// allows); returns the limit granted.
int platFileHandles(int wanted);
// The name of an existing file that matches name: the name itself when it
// exists, else with each missing folder and file component replaced by the
// entry of its folder that matches it case-insensitively; the name unchanged
// when some component matches nothing.
std::string platResolveName(const std::string& name);
struct PlatDirEntry {
    std::string name;  // as listed (with the folder of the pattern, if any)
    std::string base;  // file name without extension
    std::string ext;   // extension without the dot ("" when none)
    uint32_t size;     // capped at 4 GiB - 1
};
// Regular files matching a DOS pattern ("*.*", "*.ART", "TILES*.ART"),
// case-insensitively (see dos_pattern.h), sorted by name ignoring case. The
// pattern's folder is resolved as platResolveName does.
std::vector<PlatDirEntry> platListDir(const std::string& pattern);
// Milliseconds of a monotonic clock (for benchmarks and pacing only).
uint64_t platMillis();

// ---- folder watcher (file change notices) ------------------------------------
// One folder at a time is watched for files that change on disk (inotify, so
// Linux only; the same under both backends, and without platInit, so that
// headless runs see changes too). A file counts as changed when it is
// written and closed, created, deleted, has its attributes changed, or is
// renamed into or out of the folder (a file replaced by renaming a new one
// onto its name, as the atomic writer and most editors save, counts once under
// its name). Sub-folders and what happens inside them are not watched.
//
// platWatchFolder starts watching folder ("" = the current folder; resolved
// as platResolveName does), ending any watch before; false (with a line on
// standard error) when the folder cannot be watched. platWatchStop ends the
// watch (platShutdown does too); safe to repeat.
bool platWatchFolder(const std::string& folder);
void platWatchStop();
// Whether a watch runs: false before platWatchFolder, after platWatchStop and
// once the folder itself was deleted or renamed (a line on standard error).
bool platWatching();
// The names (no folder, case as on disk, sorted, each once) of the files that
// changed since the watch started or the previous poll; never blocks. A name
// may be of a file that no longer exists (deleted, or a temporary renamed
// away). When the system lost events (its queue overflowed) every file of the
// folder is named. Empty while nothing is watched.
std::vector<std::string> platWatchPoll();
// Leaves the program's own write out of the polls: called right after the
// program wrote the file at path (a file of the watched folder, its name
// resolved as platResolveName does), it records the file's identity (device,
// inode, size, modification and change times). A poll names that file again
// only once the file on disk is no longer the one recorded (another program
// wrote, replaced or deleted it), and then forgets the record. Events before
// or after the call count the same, so the call may come before or after the
// events of the write are read. Paths outside the watched folder, and calls
// while nothing is watched, are ignored.
void platWatchIgnoreOwnWrite(const std::string& path);
