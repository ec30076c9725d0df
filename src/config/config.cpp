/*
 * Keeps the settings as globals, fills them from the setup file and the user's settings file, and
 * writes some of them back. Defaults are applied at program start; CONFIG_ReadSetup then loads the
 * setup file, passes it through CONFIG_ReadStore and lets CONFIG_ReadUserSettings follow, so that
 * the user's [Editor] values win. Reading a store also sets up the key, button and axis
 * assignments for the chosen controller. The two write functions work on a store they load and
 * free themselves, and report failures through the hook in gConfig.
 */
#include "config/config.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <unistd.h>

#include "config/kb.h"
#include "config/user_settings.h"
#include "platform/platform.h"
#include "services/debug.h"

// None of these settings has its starting value here; applyDefaults assigns them, so a new setting
// needs a line there as well.
int32_t ScreenMode;
int32_t ScreenWidth;
int32_t ScreenHeight;
int32_t gViewSize;
int32_t gGamma;

int32_t FXDevice;
int32_t MusicDevice;
int32_t FXVolume;
int32_t MusicVolume;
int32_t NumVoices;
int32_t NumChannels;
int32_t NumBits;
int32_t MixRate;
int32_t MidiPort;
BlasterConfig SBConfig;
int32_t ReverseStereo;

int32_t ControllerType;
int32_t gTurnSpeed;
int32_t gMouseSensitivity;

char PlayerName[kPlayerNameSize];
char RTSName[kRTSNameSize];

char gResourceRFF[kSetupNameSize];
char gSoundsRFF[kSetupNameSize];
char gGUIRFF[kSetupNameSize];
char gTilesBaseName[kSetupNameSize];
int32_t gDefaultOriginX;
int32_t gDefaultOriginY;
uint8_t gShowBackground;
char gBackground[kSetupNameSize];
int32_t gBackgroundPlu;
int32_t gBackgroundPal;
int32_t gBackgroundIndex;
int32_t gShade;

int32_t gDetail;
uint8_t gViewInterpolate;
uint8_t gViewHBobbing;
uint8_t gViewVBobbing;
uint8_t gFriendlyFire;
uint8_t gOverlayMap;
uint8_t gRotateMap;
uint8_t gGraphNumbers;
uint8_t gAutoAim;
uint8_t gInfiniteAmmo;
uint8_t gAimReticle;
uint8_t gSuperGib;
uint8_t gSlopeTilting;

int32_t gOnionSkin;
uint8_t gShowTimeline;
uint8_t gWholeScaling;
uint8_t gFullscreen;
uint8_t gTrueAspect;
uint8_t gStatusBand;
int32_t gUndoMemory;

// The store CONFIG_ReadSetup loaded, or -1 before that. It is not freed after reading, unlike the
// handles that the other functions here load.
int32_t scripthandle;

// The position in this list is the function number that the CONTROL_Map calls receive, so
// reordering changes the meaning of numbers. The list must fill the array:
// CONFIG_FunctionNameToNum compares every entry, and strcasecmp cannot take a null one.
const char* const gamefunctions[kNumGameFunctions] = {
    "Forward",   "Backward", "Left",          "Right",     "Jump",        "Crouch",        "Strafe",     "Fire",
    "AltFire",   "Open",     "Run",           "AutoRun",   "LookUp",      "LookDown",      "StrafeLeft", "StrafeRight",
    "AimUp",     "AimDown",  "AimCenter",     "Weapon1",   "Weapon2",     "Weapon3",       "Weapon4",    "Weapon5",
    "Weapon6",   "Weapon7",  "Weapon8",       "Weapon9",   "Weapon10",    "HolsterWeapon", "Map",        "ItemLeft",
    "ItemRight", "ItemUse",  "MedicinePouch", "JumpBoots", "CrystalBall",
};

namespace {

// The numbers have a gap between 2 and 5, so each one is stored beside its name instead of
// following from the position.
struct AnalogName {
    const char* name;
    int32_t number;
};

const AnalogName kAnalogFunctions[] = {
    {"analog_turning", 0},
    {"analog_strafing", 1},
    {"analog_lookingupanddown", 2},
    {"analog_moving", 5},
};

void traceReport(const char* message)
{
    dprintf("%s\n", message);
}

// report is never null: it starts as traceReport, and CONFIG_SetReportHook puts traceReport in
// place of a null hook. reportFailure can therefore call it without a test.
struct ConfigState {
    ConfigReportHook report = traceReport;

    void reset() { report = traceReport; }
};

ConfigState gConfig;

// Taking the array by reference keeps its size in the type, so sizeof gives the whole buffer and
// not that of a pointer. A longer name is cut and still terminated.
void setName(char (&setting)[kSetupNameSize], const char* name)
{
    snprintf(setting, sizeof setting, "%s", name);
}

// Runs once during static initialisation and again from CONFIG_ResetSettings, so it has to assign
// every setting and cannot count on globals starting at zero.
void applyDefaults()
{
    ScreenMode = ScreenWidth = ScreenHeight = 0;
    gViewSize = 1;
    gGamma = 0;

    FXDevice = MusicDevice = FXVolume = MusicVolume = 0;
    NumVoices = NumChannels = NumBits = MixRate = MidiPort = 0;
    SBConfig = BlasterConfig{};
    ReverseStereo = 0;

    ControllerType = 0;
    gTurnSpeed = 92;
    gMouseSensitivity = 0;

    PlayerName[0] = 0;
    RTSName[0] = 0;

    setName(gResourceRFF, "GLOOM.RFF");
    setName(gSoundsRFF, "SOUNDS.RFF");
    setName(gGUIRFF, "GUI.RFF");
    setName(gTilesBaseName, "TILES");
    gDefaultOriginX = 160;
    gDefaultOriginY = 199;
    gShowBackground = 1;
    gBackground[0] = 0;
    gBackgroundPlu = gBackgroundPal = gBackgroundIndex = 0;
    gShade = 15;

    gDetail = 0;
    gViewInterpolate = gViewHBobbing = gViewVBobbing = gFriendlyFire = 1;
    gOverlayMap = gRotateMap = gGraphNumbers = 0;
    gAutoAim = 1;
    gInfiniteAmmo = gAimReticle = gSuperGib = 0;
    gSlopeTilting = 1;

    gOnionSkin = 0;
    gShowTimeline = gWholeScaling = gFullscreen = gTrueAspect = gStatusBand = 0;
    gUndoMemory = kDefaultUndoMemory;

    scripthandle = -1;
}

// The settings hold their defaults from program start.
[[maybe_unused]] const bool gDefaultsApplied = (applyDefaults(), true);

// The message of a failed write-back on one line, for the editor's message line.
std::string oneLine(const std::string& message)
{
    std::string line;
    // A line break and the spaces after it become one space, and a break at the very end
    // disappears. The text "cannot save", a break, three spaces, "disk full" and a final break
    // comes out as "cannot save disk full".
    for (size_t i = 0; i < message.size(); i++) {
        if (message[i] != '\n') {
            line += message[i];
            continue;
        }
        while (i + 1 < message.size() && message[i + 1] == ' ')
            i++;
        if (i + 1 < message.size())
            line += ' ';
    }
    return line;
}

void reportFailure(const std::string& message)
{
    gConfig.report(oneLine(message).c_str());
}

// Reads the function name in [Controls] key and maps it to button n.
void mapButton(int32_t handle, const char* key, int32_t button, int32_t clicked)
{
    // Starts empty, so that a key which yields nothing leaves a name that matches no function, and
    // the button stays unmapped.
    char name[kScriptMaxString + 1] = "";
    SCRIPT_GetString(handle, "Controls", key, name, sizeof name);
    int32_t function = CONFIG_FunctionNameToNum(name);
    if (function >= 0)
        CONTROL_MapButton(function, button, clicked);
}

// Both formats must take exactly one long. For the mouse, n = 0 reads MouseButton0 and then
// MouseButtonClicked0, which are mapped with clicked 0 and 1.
void mapButtons(int32_t handle, const char* pressFormat, const char* clickFormat, int32_t count)
{
    char key[64];
    for (int32_t n = 0; n < count; n++) {
        snprintf(key, sizeof key, pressFormat, long(n));
        mapButton(handle, key, n, 0);
        snprintf(key, sizeof key, clickFormat, long(n));
        mapButton(handle, key, n, 1);
    }
}

void mapAnalogAxis(int32_t handle, const char* format, int32_t axis)
{
    char key[64];
    char name[kScriptMaxString + 1] = "";
    snprintf(key, sizeof key, format, long(axis));
    SCRIPT_GetString(handle, "Controls", key, name, sizeof name);
    // Analog names have their own numbers, apart from those of gamefunctions. An unknown name
    // gives -1 and leaves the axis without a mapping.
    int32_t analog = CONFIG_AnalogNameToNum(name);
    if (analog >= 0)
        CONTROL_MapAnalogAxis(axis, analog);
}

// format has "%ld" for the axis, then "_%d" for the direction.
void mapDigitalAxis(int32_t handle, const char* format, int32_t axis)
{
    char key[64];
    for (int32_t direction = 0; direction < 2; direction++) {
        // Made anew for each direction; otherwise a missing second key could leave the first one's
        // function in the buffer and map it twice.
        char name[kScriptMaxString + 1] = "";
        // For axis 1 of the mouse the two keys are MouseDigitalAxes1_0 and MouseDigitalAxes1_1.
        snprintf(key, sizeof key, format, long(axis), int(direction));
        SCRIPT_GetString(handle, "Controls", key, name, sizeof name);
        int32_t function = CONFIG_FunctionNameToNum(name);
        if (function >= 0)
            CONTROL_MapDigitalAxis(axis, function, direction);
    }
}

// An absent scale leaves the axis at the scale it has.
void setAxisScale(int32_t handle, const char* format, int32_t axis)
{
    char key[64];
    snprintf(key, sizeof key, format, long(axis));
    // Loaded with the current scale before the read, so setting it again below changes nothing
    // when the key is absent. axis must be a valid index of axisScale.
    int32_t scale = CONTROL_Table().axisScale[axis];
    SCRIPT_GetNumber(handle, "Controls", key, &scale);
    CONTROL_SetAnalogAxisScale(axis, scale);
}

void readJoystickPort(int32_t handle)
{
    // Read through an int32_t, as SCRIPT_GetNumber fills one, and then narrowed to the low 8 bits:
    // 257 would become 1.
    int32_t port = CONTROL_JoystickPort;
    SCRIPT_GetNumber(handle, "Controls", "JoystickPort", &port);
    CONTROL_JoystickPort = uint8_t(port);
}

}  // namespace

void SCRIPT_GetBool(int32_t handle, const char* section, const char* key, uint8_t* setting)
{
    // SCRIPT_GetBoolean fills an int32_t, so a uint8_t setting needs this variable in between;
    // passing its address directly would write over the bytes beside it. It starts with the
    // present setting.
    int32_t value = *setting;
    SCRIPT_GetBoolean(handle, section, key, &value);
    *setting = uint8_t(value);
}

// Ignores case and returns the first match, or -1, which the mapping functions here take as
// nothing to map.
int32_t CONFIG_FunctionNameToNum(const char* name)
{
    for (int32_t i = 0; i < kNumGameFunctions; i++)
        if (strcasecmp(name, gamefunctions[i]) == 0)
            return i;
    return -1;
}

const char* CONFIG_FunctionNumToName(int32_t number)
{
    // Both ends are checked, so the -1 of a failed name lookup gives a null pointer here.
    return number >= 0 && number < kNumGameFunctions ? gamefunctions[number] : nullptr;
}

int32_t CONFIG_AnalogNameToNum(const char* name)
{
    for (const AnalogName& analog : kAnalogFunctions)
        if (strcasecmp(name, analog.name) == 0)
            return analog.number;
    return -1;
}

// In [KeyDefinitions] the entry's own name is the game function and its value holds up to two key
// names. Entries that name no known function are skipped without a report.
void CONFIG_ReadKeys(int32_t handle)
{
    int32_t count = SCRIPT_NumberEntries(handle, "KeyDefinitions");
    for (int32_t i = 0; i < count; i++) {
        const char* entry = SCRIPT_Entry(handle, "KeyDefinitions", i);
        int32_t function = CONFIG_FunctionNameToNum(entry);
        if (function < 0)
            continue;
        char key1[kScriptMaxString + 1] = "";
        char key2[kScriptMaxString + 1] = "";
        SCRIPT_GetDoubleString(handle, "KeyDefinitions", entry, key1, sizeof key1, key2, sizeof key2);
        // An empty key name becomes code 0 without a lookup, so a function may have one key or
        // none.
        uint8_t code1 = key1[0] ? KB_StringToScanCode(key1) : 0;
        uint8_t code2 = key2[0] ? KB_StringToScanCode(key2) : 0;
        CONTROL_MapKey(function, code1, code2);
    }
}

void CONFIG_SetupMouse(int32_t handle)
{
    // Buttons 0 to 2, each with a press and a click assignment.
    mapButtons(handle, "MouseButton%ld", "MouseButtonClicked%ld", 3);
    for (int32_t axis = 0; axis < 2; axis++) {
        mapAnalogAxis(handle, "MouseAnalogAxes%ld", axis);
        mapDigitalAxis(handle, "MouseDigitalAxes%ld_%d", axis);
        setAxisScale(handle, "MouseAnalogScale%ld", axis);
    }
    // Kept in the global as well as handed to CONTROL; when the key is absent, the value that the
    // global already has is handed on.
    SCRIPT_GetNumber(handle, "Controls", "MouseSensitivity", &gMouseSensitivity);
    CONTROL_SetMouseSensitivity(gMouseSensitivity);
}

// Reads the same button keys as the joystick, but only digital directions for its two axes; no
// analog mapping or scale is set.
void CONFIG_SetupGamePad(int32_t handle)
{
    mapButtons(handle, "JoystickButton%ld", "JoystickButtonClicked%ld", 8);
    for (int32_t axis = 0; axis < 2; axis++)
        mapDigitalAxis(handle, "GamePadDigitalAxes%ld_%d", axis);
    readJoystickPort(handle);
}

void CONFIG_SetupJoystick(int32_t handle)
{
    mapButtons(handle, "JoystickButton%ld", "JoystickButtonClicked%ld", 8);
    // Four axes, twice as many as the mouse and the game pad; the scale of each must exist in the
    // table that setAxisScale reads.
    for (int32_t axis = 0; axis < 4; axis++) {
        mapAnalogAxis(handle, "JoystickAnalogAxes%ld", axis);
        mapDigitalAxis(handle, "JoystickDigitalAxes%ld_%d", axis);
        setAxisScale(handle, "JoystickAnalogScale%ld", axis);
    }
    readJoystickPort(handle);
    SCRIPT_GetNumber(handle, "Controls", "EnableRudder", &CONTROL_RudderEnabled);
}

namespace {

// The [Editor] section of a store: the setup file's (the starting values) or
// the user's settings file's.
void readEditorSettings(int32_t handle)
{
    SCRIPT_GetNumber(handle, "Editor", "OnionSkin", &gOnionSkin);
    // A value outside 0 to 2 falls back to 0 and not to the nearest limit, so 3 gives 0. The test
    // also covers a value that was in the global before the read.
    if (gOnionSkin < 0 || gOnionSkin > 2)
        gOnionSkin = 0;
    SCRIPT_GetBool(handle, "Editor", "Timeline", &gShowTimeline);
    SCRIPT_GetBool(handle, "Editor", "WholeScaling", &gWholeScaling);
    SCRIPT_GetBool(handle, "Editor", "Fullscreen", &gFullscreen);
    SCRIPT_GetBool(handle, "Editor", "TrueAspect", &gTrueAspect);
    SCRIPT_GetBool(handle, "Editor", "StatusBand", &gStatusBand);
    SCRIPT_GetNumber(handle, "Editor", "UndoMemory", &gUndoMemory);
    // Out of range means the default again and not the nearest limit; 0 is out of range, so it
    // cannot be used to turn undo off.
    if (gUndoMemory < 1 || gUndoMemory > kMaxUndoMemory)
        gUndoMemory = kDefaultUndoMemory;
}

}  // namespace

// Reads every setting from one store into the globals. ControllerType has to be read before the
// switch below, which picks the device whose assignments are set up. The string reads pass the
// size of each destination, so these must remain arrays and not become pointers.
void CONFIG_ReadStore(int32_t handle)
{
    SCRIPT_GetNumber(handle, "Screen Setup", "ScreenMode", &ScreenMode);
    SCRIPT_GetNumber(handle, "Screen Setup", "ScreenWidth", &ScreenWidth);
    SCRIPT_GetNumber(handle, "Screen Setup", "ScreenHeight", &ScreenHeight);
    SCRIPT_GetNumber(handle, "Screen Setup", "Size", &gViewSize);
    SCRIPT_GetNumber(handle, "Screen Setup", "Gamma", &gGamma);

    SCRIPT_GetNumber(handle, "Sound Setup", "FXDevice", &FXDevice);
    SCRIPT_GetNumber(handle, "Sound Setup", "MusicDevice", &MusicDevice);
    SCRIPT_GetNumber(handle, "Sound Setup", "FXVolume", &FXVolume);
    SCRIPT_GetNumber(handle, "Sound Setup", "MusicVolume", &MusicVolume);
    SCRIPT_GetNumber(handle, "Sound Setup", "NumVoices", &NumVoices);
    SCRIPT_GetNumber(handle, "Sound Setup", "NumChannels", &NumChannels);
    SCRIPT_GetNumber(handle, "Sound Setup", "NumBits", &NumBits);
    SCRIPT_GetNumber(handle, "Sound Setup", "MixRate", &MixRate);
    SCRIPT_GetNumber(handle, "Sound Setup", "MidiPort", &MidiPort);
    SCRIPT_GetNumber(handle, "Sound Setup", "BlasterAddress", &SBConfig.address);
    SCRIPT_GetNumber(handle, "Sound Setup", "BlasterType", &SBConfig.type);
    SCRIPT_GetNumber(handle, "Sound Setup", "BlasterInterrupt", &SBConfig.interrupt);
    SCRIPT_GetNumber(handle, "Sound Setup", "BlasterDma8", &SBConfig.dma8);
    SCRIPT_GetNumber(handle, "Sound Setup", "BlasterDma16", &SBConfig.dma16);
    SCRIPT_GetNumber(handle, "Sound Setup", "BlasterEmu", &SBConfig.emu);
    SCRIPT_GetNumber(handle, "Sound Setup", "ReverseStereo", &ReverseStereo);

    SCRIPT_GetNumber(handle, "Controls", "ControllerType", &ControllerType);
    SCRIPT_GetNumber(handle, "Controls", "TurnSpeed", &gTurnSpeed);

    SCRIPT_GetString(handle, "Comm Setup", "PlayerName", PlayerName, sizeof PlayerName);
    SCRIPT_GetString(handle, "Comm Setup", "RTSName", RTSName, sizeof RTSName);

    SCRIPT_GetString(handle, "Setup", "ResourceArch", gResourceRFF, sizeof gResourceRFF);
    SCRIPT_GetString(handle, "Setup", "SoundsArch", gSoundsRFF, sizeof gSoundsRFF);
    SCRIPT_GetString(handle, "Setup", "GUIArch", gGUIRFF, sizeof gGUIRFF);
    SCRIPT_GetString(handle, "Setup", "TilesBaseName", gTilesBaseName, sizeof gTilesBaseName);
    SCRIPT_GetNumber(handle, "Setup", "DefaultOriginX", &gDefaultOriginX);
    SCRIPT_GetNumber(handle, "Setup", "DefaultOriginY", &gDefaultOriginY);
    SCRIPT_GetBool(handle, "Setup", "ShowBackground", &gShowBackground);
    SCRIPT_GetString(handle, "Setup", "BackgroundBaseName", gBackground, sizeof gBackground);
    SCRIPT_GetNumber(handle, "Setup", "BackgroundPLU", &gBackgroundPlu);
    SCRIPT_GetNumber(handle, "Setup", "ScreenPalette", &gBackgroundPal);
    SCRIPT_GetNumber(handle, "Setup", "CurrentBackgroundIndex", &gBackgroundIndex);
    SCRIPT_GetNumber(handle, "Setup", "GlobalShade", &gShade);

    // Cleared before the keys are mapped, so that reading a second store does not leave
    // assignments of the first one behind.
    CONTROL_ClearAssignments();
    CONFIG_ReadKeys(handle);
    // Only the low byte selects the device: 0x102 chooses the joystick just as 2 does. The global
    // keeps the full value.
    switch (ControllerType & 0xFF) {
    case 1: CONFIG_SetupMouse(handle); break;
    case 2:
    case 5:
    case 6: CONFIG_SetupJoystick(handle); break;
    case 4: CONFIG_SetupGamePad(handle); break;
    // Any other controller type leaves the key assignments as the only ones.
    default: break;
    }

    SCRIPT_GetNumber(handle, "Options", "Detail", &gDetail);
    SCRIPT_GetBool(handle, "Options", "Interpolation", &gViewInterpolate);
    SCRIPT_GetBool(handle, "Options", "ViewHBobbing", &gViewHBobbing);
    SCRIPT_GetBool(handle, "Options", "ViewVBobbing", &gViewVBobbing);
    SCRIPT_GetBool(handle, "Options", "FriendlyFire", &gFriendlyFire);
    SCRIPT_GetBool(handle, "Options", "OverlayMap", &gOverlayMap);
    SCRIPT_GetBool(handle, "Options", "RotateMap", &gRotateMap);
    SCRIPT_GetBool(handle, "Options", "GraphNumbers", &gGraphNumbers);
    SCRIPT_GetBool(handle, "Options", "AutoAim", &gAutoAim);
    SCRIPT_GetBool(handle, "Options", "InfiniteAmmo", &gInfiniteAmmo);
    SCRIPT_GetBool(handle, "Options", "AimReticle", &gAimReticle);
    SCRIPT_GetBool(handle, "Options", "SuperGib", &gSuperGib);
    SCRIPT_GetBool(handle, "Options", "SlopeTilting", &gSlopeTilting);

    // These are the starting values; CONFIG_ReadSetup lets the user's file replace them
    // afterwards.
    readEditorSettings(handle);
}

void CONFIG_ReadSetup()
{
    CONTROL_ClearAssignments();
    // Tested ahead of loading, so that a missing file gets the advice to run the setup program and
    // not the loader's message.
    if (access(platResolveName(SetupFilename).c_str(), F_OK) != 0)
        SCRIPT_Fatal("ReadSetup: %s does not exist\n           Please run SETUP.EXE\n", SetupFilename);
    // The reason is copied into a plain array, and the string is destroyed at the end of the inner
    // block, before SCRIPT_Fatal is called. A message longer than 255 characters is cut.
    char message[256] = "";
    {
        std::string error;
        scripthandle = SCRIPT_Load(SetupFilename, &error);
        snprintf(message, sizeof message, "%s", error.c_str());
    }
    if (scripthandle < 0)
        SCRIPT_Fatal("%s", message);
    CONFIG_ReadStore(scripthandle);
    // Must follow CONFIG_ReadStore, whose [Editor] values would otherwise overwrite the user's.
    CONFIG_ReadUserSettings();
}

void CONFIG_ReadUserSettings()
{
    std::string error;
    int32_t handle = userSettingsLoad(&error);
    if (handle < 0) {
        // A negative handle with an empty error is not reported; the settings then simply stay as
        // they are.
        if (!error.empty())
            reportFailure(error);
        return;
    }
    readEditorSettings(handle);
    // The values are in the globals by now, so the store is not needed any longer.
    SCRIPT_Free(handle);
}

namespace {

// Loads the setup file afresh, lets put change it and saves it; the store
// read at start-up stays as it was loaded.
bool writeBack(void (*put)(int32_t handle))
{
    std::string error;
    // Loading again keeps the saved file to what it holds on disk plus the keys that put changes.
    // Other settings changed in memory since start-up are not written.
    int32_t handle = SCRIPT_Load(SetupFilename, &error);
    if (handle < 0) {
        reportFailure(error);
        return false;
    }
    put(handle);
    bool saved = SCRIPT_Save(handle, SetupFilename, &error);
    // Freed before the result is looked at, so a failed save releases the store too.
    SCRIPT_Free(handle);
    if (!saved)
        reportFailure(error);
    return saved;
}

}  // namespace

bool myCONFIG_WriteSetup()
{
    // The lambda captures nothing, which lets it convert to the plain function pointer writeBack
    // takes; it reads the globals directly. A capture would stop it from compiling.
    return writeBack([](int32_t handle) {
        SCRIPT_PutBoolean(handle, "Setup", "ShowBackground", gShowBackground != 0);
        SCRIPT_PutNumber(handle, "Setup", "CurrentBackgroundIndex", gBackgroundIndex);
        SCRIPT_PutNumber(handle, "Setup", "BackgroundPLU", gBackgroundPlu);
        SCRIPT_PutNumber(handle, "Setup", "ScreenPalette", gBackgroundPal);
        SCRIPT_PutNumber(handle, "Setup", "GlobalShade", gShade);
    });
}

bool CONFIG_WriteEditorSetup()
{
    // The user's file keeps what else it holds (comments, other sections);
    // one that no longer reads is reported and written afresh.
    std::string error;
    int32_t handle = userSettingsLoad(&error);
    // Reported but not fatal: the settings are still written, into an empty store if no handle
    // came back.
    if (!error.empty())
        reportFailure(error);
    // An empty buffer gives a store without entries, which the calls below fill and
    // userSettingsSave writes out.
    if (handle < 0)
        handle = SCRIPT_LoadBuffer("", 0, "kafedit.ini", &error);
    if (handle < 0) {
        reportFailure(error);
        return false;
    }
    SCRIPT_PutNumber(handle, "Editor", "OnionSkin", gOnionSkin);
    // The flags are uint8_t globals, and the comparison turns any value other than 0 into true.
    SCRIPT_PutBoolean(handle, "Editor", "Timeline", gShowTimeline != 0);
    SCRIPT_PutBoolean(handle, "Editor", "WholeScaling", gWholeScaling != 0);
    SCRIPT_PutBoolean(handle, "Editor", "Fullscreen", gFullscreen != 0);
    SCRIPT_PutBoolean(handle, "Editor", "TrueAspect", gTrueAspect != 0);
    SCRIPT_PutBoolean(handle, "Editor", "StatusBand", gStatusBand != 0);
    bool saved = userSettingsSave(handle, &error);
    SCRIPT_Free(handle);
    if (!saved)
        reportFailure(error);
    return saved;
}

// Returns the hook that was active, so a caller can put it back later. A null hook selects
// traceReport.
ConfigReportHook CONFIG_SetReportHook(ConfigReportHook hook)
{
    ConfigReportHook previous = gConfig.report;
    gConfig.report = hook ? hook : traceReport;
    return previous;
}

// Also drops a hook set with CONFIG_SetReportHook, so a caller that needs its own must set it
// again afterwards.
void CONFIG_ResetSettings()
{
    applyDefaults();
    gConfig.reset();
}
