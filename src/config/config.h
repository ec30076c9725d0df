// The setup file KAFEDIT.CNF: read once at start-up into the settings below,
// and the editor's own options written back when the user changes them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "config/control.h"
#include "config/script.h"

constexpr const char* SetupFilename = "KAFEDIT.CNF";

constexpr size_t kSetupNameSize = kScriptMaxString + 1;  // a file or base name
constexpr size_t kPlayerNameSize = 12;                   // 11 characters
constexpr size_t kRTSNameSize = 16;                      // 15 characters

// The Sound Blaster settings, passed to the sound library as one record.
struct BlasterConfig {
    int32_t address;  // port address
    int32_t type;     // card type
    int32_t interrupt;
    int32_t dma8;   // 8-bit DMA channel
    int32_t dma16;  // 16-bit DMA channel
    int32_t midi;   // MIDI port; no setup key, stays 0
    int32_t emu;    // emulation port
};

// [Screen Setup]
extern int32_t ScreenMode;
extern int32_t ScreenWidth;
extern int32_t ScreenHeight;
extern int32_t gViewSize;  // "Size", default 1
extern int32_t gGamma;     // gamma level

// [Sound Setup]
extern int32_t FXDevice;     // -1: no effects
extern int32_t MusicDevice;  // -1: no music
extern int32_t FXVolume;     // 0 to 255
extern int32_t MusicVolume;  // 0 to 255
extern int32_t NumVoices;
extern int32_t NumChannels;
extern int32_t NumBits;
extern int32_t MixRate;
extern int32_t MidiPort;
extern BlasterConfig SBConfig;
extern int32_t ReverseStereo;

// [Controls]
extern int32_t ControllerType;     // low byte: 1 mouse, 2/5/6 joystick, 4 game pad
extern int32_t gTurnSpeed;         // default 92
extern int32_t gMouseSensitivity;  // read only for the mouse

// [Comm Setup]
extern char PlayerName[kPlayerNameSize];
extern char RTSName[kRTSNameSize];

// [Setup]: the archives, tile files and the editor's own options.
extern char gResourceRFF[kSetupNameSize];    // "ResourceArch", default "GLOOM.RFF"
extern char gSoundsRFF[kSetupNameSize];      // "SoundsArch", default "SOUNDS.RFF"
extern char gGUIRFF[kSetupNameSize];         // "GUIArch", default "GUI.RFF"
extern char gTilesBaseName[kSetupNameSize];  // "TilesBaseName", default "TILES"
extern int32_t gDefaultOriginX;              // default 160
extern int32_t gDefaultOriginY;              // default 199
extern uint8_t gShowBackground;              // default 1; written back
extern char gBackground[kSetupNameSize];     // "BackgroundBaseName", default empty
extern int32_t gBackgroundPlu;               // "BackgroundPLU"; written back
extern int32_t gBackgroundPal;               // "ScreenPalette"; written back
extern int32_t gBackgroundIndex;             // "CurrentBackgroundIndex"; written back
extern int32_t gShade;                       // "GlobalShade", default 15; written back

// [Options]
extern int32_t gDetail;
extern uint8_t gViewInterpolate;  // "Interpolation", default 1
extern uint8_t gViewHBobbing;     // default 1
extern uint8_t gViewVBobbing;     // default 1
extern uint8_t gFriendlyFire;     // default 1
extern uint8_t gOverlayMap;
extern uint8_t gRotateMap;
extern uint8_t gGraphNumbers;
extern uint8_t gAutoAim;  // default 1
extern uint8_t gInfiniteAmmo;
extern uint8_t gAimReticle;
extern uint8_t gSuperGib;
extern uint8_t gSlopeTilting;  // default 1

// [Editor]: how the editor shows the animation and its window, kept between
// runs in the user's settings file (user_settings.h), not in the data
// folder's setup file. While the user's file does not exist yet, an [Editor]
// section of the setup file gives the starting values; without either they
// are the defaults (all 0).
extern int32_t gOnionSkin;     // "OnionSkin": 0 off, 1 the frame before, 2 before and after
extern uint8_t gShowTimeline;  // "Timeline": the strip of frames at the bottom of the view
extern uint8_t gWholeScaling;  // "WholeScaling": whole-number scaling only, else fit the window
extern uint8_t gFullscreen;    // "Fullscreen"
extern uint8_t gTrueAspect;    // "TrueAspect": the screen shown as 4:3, else square pixels
extern uint8_t gStatusBand;    // "StatusBand": a dark band behind the status and message lines
// "UndoMemory": megabytes the undo history may hold (1 to 4096, else the
// default); set in the file by hand, never written back.
constexpr int32_t kDefaultUndoMemory = 64, kMaxUndoMemory = 4096;
extern int32_t gUndoMemory;

// The store CONFIG_ReadSetup loaded; it stays loaded for the whole run.
extern int32_t scripthandle;

// The game functions, by number.
extern const char* const gamefunctions[kNumGameFunctions];

// Fills every setting from the setup file and maps the controls, then reads
// the user's settings (CONFIG_ReadUserSettings). A missing or malformed setup
// file is a fatal error.
void CONFIG_ReadSetup();
// The [Editor] settings from the user's settings file, when it exists; one
// that does not read is reported (the report hook) and leaves them as they are.
void CONFIG_ReadUserSettings();
// Reads every setting from a loaded store (steps after loading the file).
void CONFIG_ReadStore(int32_t handle);

// Writes gShowBackground, gBackgroundIndex, gBackgroundPlu, gBackgroundPal and
// gShade into the setup file, keeping the rest of it. The editor goes on when
// this fails: the file is left as it was, the report hook gets the message
// and the result is false.
bool myCONFIG_WriteSetup();
// Writes the [Editor] settings into the user's settings file (made, with its
// folder, when missing), keeping the rest of that file; the setup file is
// left alone. A failure is reported as for myCONFIG_WriteSetup.
bool CONFIG_WriteEditorSetup();

// Receives the message of a failed write-back, on one line (line feeds inside
// it become blanks, trailing ones are dropped). The default writes it on the
// trace channel. Null puts the default back; the previous hook is returned.
using ConfigReportHook = void (*)(const char* message);
ConfigReportHook CONFIG_SetReportHook(ConfigReportHook hook);

// The game function's number (letter case ignored, first match in table
// order), or -1; its name, or null for numbers outside the table.
int32_t CONFIG_FunctionNameToNum(const char* name);
const char* CONFIG_FunctionNumToName(int32_t number);
// The analog function's number (letter case ignored), or -1.
int32_t CONFIG_AnalogNameToNum(const char* name);

// Control mappings from a loaded store.
void CONFIG_ReadKeys(int32_t handle);
void CONFIG_SetupMouse(int32_t handle);
void CONFIG_SetupGamePad(int32_t handle);
void CONFIG_SetupJoystick(int32_t handle);

// A boolean into an 8-bit setting, unchanged when the key is absent.
void SCRIPT_GetBool(int32_t handle, const char* section, const char* key, uint8_t* setting);

// Test seam: every setting back to its default, scripthandle to -1 and the
// default report hook.
void CONFIG_ResetSettings();
