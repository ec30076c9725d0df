// The setup file: settings and their defaults, the control mappings, fatal
// start-up errors and the write-back of the editor's options.
#include <csignal>
#include <sys/resource.h>

#include "config/user_settings.h"
#include "config_fixture.h"
#include "services/key.h"

namespace {

using SetupFile = ConfigFolder;

// The read tests write a setup file into the fixture's empty current folder, call CONFIG_ReadSetup
// and compare the globals and the control table it filled. Those globals, the loaded store and the
// table last for the whole process, so a test that reads a second file resets them first;
// otherwise an old value could pass for a new one. The WriteBack tests go the other way: they
// change globals, call a write function and compare the file byte for byte, while a report hook
// collects the failure messages. Errors that end the program run in a child process, so the test
// process keeps its state.
TEST_F(SetupFile, OneKeyLeavesEveryOtherSettingAtItsDefault)
{
    // The shade of 8 differs from its default of 15, so finding 8 afterwards proves that the file
    // was read and that the values below are what a read leaves for absent keys.
    writeFile("KAFEDIT.CNF", "[Setup]\r\nGlobalShade = 8\r\n");
    CONFIG_ReadSetup();
    EXPECT_EQ(gShade, 8);
    EXPECT_GE(scripthandle, 0);

    EXPECT_EQ(gViewSize, 1);
    EXPECT_EQ(gGamma, 0);
    EXPECT_EQ(ScreenMode, 0);
    EXPECT_EQ(FXDevice, 0);
    EXPECT_EQ(MusicDevice, 0);
    EXPECT_EQ(SBConfig.address, 0);
    EXPECT_EQ(ControllerType, 0);
    EXPECT_EQ(gTurnSpeed, 92);
    EXPECT_STREQ(PlayerName, "");
    EXPECT_STREQ(gResourceRFF, "GLOOM.RFF");
    EXPECT_STREQ(gSoundsRFF, "SOUNDS.RFF");
    EXPECT_STREQ(gGUIRFF, "GUI.RFF");
    EXPECT_STREQ(gTilesBaseName, "TILES");
    EXPECT_EQ(gDefaultOriginX, 160);
    EXPECT_EQ(gDefaultOriginY, 199);
    EXPECT_EQ(gShowBackground, 1);
    EXPECT_STREQ(gBackground, "");
    EXPECT_EQ(gBackgroundPlu, 0);
    EXPECT_EQ(gBackgroundPal, 0);
    EXPECT_EQ(gBackgroundIndex, 0);
    EXPECT_EQ(gDetail, 0);
    // The two arrays are matched by position, and a failure prints only the index: "option 7" is
    // gAutoAim. A setting added to one array needs its default at the same place in the other.
    const uint8_t options[] = {gViewInterpolate, gViewHBobbing, gViewVBobbing, gFriendlyFire,
                               gOverlayMap,      gRotateMap,    gGraphNumbers, gAutoAim,
                               gInfiniteAmmo,    gAimReticle,   gSuperGib,     gSlopeTilting};
    const uint8_t defaults[] = {1, 1, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (size_t i = 0; i < std::size(options); i++)
        EXPECT_EQ(options[i], defaults[i]) << "option " << i;
}

TEST_F(SetupFile, ReadsEverySetting)
{
    writeFile("KAFEDIT.CNF",
              "[Screen Setup]\nScreenMode = 2\nScreenWidth = 640\nScreenHeight = 400\nSize = 3\nGamma = 4\n"
              "[Sound Setup]\nFXDevice = 6\nMusicDevice = -1\nFXVolume = 200\nMusicVolume = 100\n"
              "NumVoices = 16\nNumChannels = 2\nNumBits = 16\nMixRate = 22050\nMidiPort = 0x330\n"
              "BlasterAddress = 0x220\nBlasterType = 6\nBlasterInterrupt = 5\nBlasterDma8 = 1\n"
              "BlasterDma16 = 5\nBlasterEmu = 0x620\nReverseStereo = 1\n"
              "[Controls]\nControllerType = 0\nTurnSpeed = 50\nMouseSensitivity = 9\n"
              "[Comm Setup]\nPlayerName = \"Test Player One\"\nRTSName = \"0123456789abcdefgh\"\n"
              "[Setup]\nResourceArch = \"main.rff\"\nSoundsArch = \"sfx.rff\"\nGUIArch = \"g.rff\"\n"
              "TilesBaseName = \"SURF\"\nDefaultOriginX = 100\nDefaultOriginY = -20\n"
              "ShowBackground = 0\nBackgroundBaseName = \"BACK\"\nBackgroundPLU = 14\n"
              "ScreenPalette = 4\nCurrentBackgroundIndex = 5\nGlobalShade = -128\n"
              "[Options]\nDetail = 4\nInterpolation = 0\nViewHBobbing = 0\nViewVBobbing = 0\n"
              "FriendlyFire = 0\nOverlayMap = 1\nRotateMap = 1\nGraphNumbers = 1\nAutoAim = 0\n"
              "InfiniteAmmo = 1\nAimReticle = 1\nSuperGib = 1\nSlopeTilting = 0\n");
    CONFIG_ReadSetup();
    EXPECT_EQ(ScreenMode, 2);
    EXPECT_EQ(ScreenWidth, 640);
    EXPECT_EQ(ScreenHeight, 400);
    EXPECT_EQ(gViewSize, 3);
    EXPECT_EQ(gGamma, 4);
    EXPECT_EQ(FXDevice, 6);
    EXPECT_EQ(MusicDevice, -1);
    EXPECT_EQ(FXVolume, 200);
    EXPECT_EQ(MusicVolume, 100);
    EXPECT_EQ(NumVoices, 16);
    EXPECT_EQ(NumChannels, 2);
    EXPECT_EQ(NumBits, 16);
    EXPECT_EQ(MixRate, 22050);
    EXPECT_EQ(MidiPort, 0x330);
    EXPECT_EQ(SBConfig.address, 0x220);
    EXPECT_EQ(SBConfig.type, 6);
    EXPECT_EQ(SBConfig.interrupt, 5);
    EXPECT_EQ(SBConfig.dma8, 1);
    EXPECT_EQ(SBConfig.dma16, 5);
    // MidiPort = 0x330 lands in the separate global MidiPort and does not reach this member, which
    // stays 0 although the other members of SBConfig are filled from the Blaster keys.
    EXPECT_EQ(SBConfig.midi, 0);
    EXPECT_EQ(SBConfig.emu, 0x620);
    EXPECT_EQ(ReverseStereo, 1);
    EXPECT_EQ(gTurnSpeed, 50);
    // The file says ControllerType = 0, so its MouseSensitivity = 9 is passed over.
    EXPECT_EQ(gMouseSensitivity, 0);  // only read for the mouse
    // Names longer than their setting are cut, not refused: the 15 characters of "Test Player One"
    // keep their first 11, and the 18 of RTSName below keep their first 15.
    EXPECT_STREQ(PlayerName, "Test Player");
    EXPECT_STREQ(RTSName, "0123456789abcde");
    EXPECT_STREQ(gResourceRFF, "main.rff");
    EXPECT_STREQ(gSoundsRFF, "sfx.rff");
    EXPECT_STREQ(gGUIRFF, "g.rff");
    EXPECT_STREQ(gTilesBaseName, "SURF");
    EXPECT_EQ(gDefaultOriginX, 100);
    EXPECT_EQ(gDefaultOriginY, -20);
    EXPECT_EQ(gShowBackground, 0);
    EXPECT_STREQ(gBackground, "BACK");
    EXPECT_EQ(gBackgroundPlu, 14);
    EXPECT_EQ(gBackgroundPal, 4);
    EXPECT_EQ(gBackgroundIndex, 5);
    EXPECT_EQ(gShade, -128);
    EXPECT_EQ(gDetail, 4);
    const uint8_t options[] = {gViewInterpolate, gViewHBobbing, gViewVBobbing, gFriendlyFire,
                               gOverlayMap,      gRotateMap,    gGraphNumbers, gAutoAim,
                               gInfiniteAmmo,    gAimReticle,   gSuperGib,     gSlopeTilting};
    // The exact opposite of the defaults in the test above, position by position, so an option key
    // that is not read, or that lands in another option's global, shows up as a wrong value.
    const uint8_t expected[] = {0, 0, 0, 0, 1, 1, 1, 0, 1, 1, 1, 0};
    for (size_t i = 0; i < std::size(options); i++)
        EXPECT_EQ(options[i], expected[i]) << "option " << i;
}

TEST_F(SetupFile, ValueFormsAsTheFileWritesThem)
{
    struct ValueCase {
        const char* file;
        int32_t shade, originX;
        uint8_t show;
    };
    // Where a row gives no usable value the defaults must appear: shade 15, origin 160, background
    // 1. That covers an absent key, a "~" and, for a number, a word such as "dark". In the first
    // row 0xA0 is 10 * 16 = 160, the names match in lower case, and ShowBackground = 2 is stored
    // as 1 because a boolean keeps only zero or not zero.
    const ValueCase cases[] = {
        {"[setup]\nglobalshade=8\ndefaultoriginx=0xA0\nshowbackground=2\n", 8, 160, 1},
        {"[Setup]\nGlobalShade = ~\nShowBackground = 0\n", 15, 160, 0},
        {"[Setup]\nGlobalShade = dark\nDefaultOriginX = -3\n", 15, -3, 1},
        {"[Setup]\nShowBackground = ~\n", 15, 160, 1},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.file);
        // Both resets are needed in each round. Without the first, the 8 of row one would still be
        // in gShade when row two expects "~" to leave 15.
        CONFIG_ResetSettings();
        SCRIPT_Reset();
        writeFile("KAFEDIT.CNF", c.file);
        CONFIG_ReadSetup();
        EXPECT_EQ(gShade, c.shade);
        EXPECT_EQ(gDefaultOriginX, c.originX);
        EXPECT_EQ(gShowBackground, c.show);
    }
}

TEST_F(SetupFile, FindsTheFileInAnyLetterCase)
{
    // On a file system that tells letter cases apart, opening "KAFEDIT.CNF" directly would not
    // find this name, so the shade of 3 can arrive only if the folder is searched without regard
    // to case.
    writeFile("KafEdit.cnf", "[Setup]\nGlobalShade = 3\n");
    CONFIG_ReadSetup();
    EXPECT_EQ(gShade, 3);
}

TEST_F(SetupFile, StartUpErrorsAreFatal)
{
    // This must come before the first writeFile, while the folder is still empty. The message
    // brings its own line feed and the macro adds the one that is printed after it, so the output
    // ends in two.
    EXPECT_SETUP_FATAL(CONFIG_ReadSetup(), "ReadSetup: KAFEDIT.CNF does not exist\n           Please run SETUP.EXE\n");

    writeFile("KAFEDIT.CNF", "[Setup]\nResourceArch = MAIN.RFF\n");
    EXPECT_SETUP_FATAL(CONFIG_ReadSetup(), "SCRIPT_GetString: no \" found\n");

    writeFile("KAFEDIT.CNF", "[Setup\n");
    EXPECT_SETUP_FATAL(CONFIG_ReadSetup(), "No matching bracket found for section Setup in file KAFEDIT.CNF\n");

    // A key definition needs two quoted strings, even if one is empty. With "LCtrl" alone the read
    // of the second string fails, and the message names the first string as the place where it
    // stopped.
    writeFile("KAFEDIT.CNF", "[KeyDefinitions]\nFire = \"LCtrl\"\n");
    EXPECT_SETUP_FATAL(CONFIG_ReadSetup(), "SCRIPT_GetDoubleString: no \" found at start of string2 LCtrl");
}

TEST_F(SetupFile, KeyDefinitionsMapGameFunctionsToKeys)
{
    // The lines cover the ways a slot is filled: an empty string gives code 0, an unknown key name
    // also gives 0, and an unknown function is skipped without stopping the read. "forward" and
    // "up" show that function and key names match in any case.
    writeFile("KAFEDIT.CNF",
              "[KeyDefinitions]\nFire = \"LCtrl\" \"\"\nforward = \"up\" \"W\"\nNoSuchFunction = \"A\" \"B\"\n"
              "Jump = \"\" \"SpaceBar\"\nCrouch = \"NoSuchKey\" \"\"\n");
    CONFIG_ReadSetup();
    const ControlTable& table = CONTROL_Table();
    // Looks up both key slots of a function. The name has to be a known one: an unknown name gives
    // -1, which would index in front of the table.
    auto keys = [&](const char* function) {
        int32_t n = CONFIG_FunctionNameToNum(function);
        return std::pair<int, int>(table.keys[n][0], table.keys[n][1]);
    };
    EXPECT_EQ(keys("Fire"), std::make_pair(keyCodeByName("LCtrl"), 0));
    EXPECT_EQ(keys("Forward"), std::make_pair(keyCodeByName("Up"), keyCodeByName("W")));
    EXPECT_EQ(keys("Jump"), std::make_pair(0, keyCodeByName("SpaceBar")));
    EXPECT_EQ(keys("Crouch"), std::make_pair(0, 0));
    EXPECT_EQ(keys("Backward"), std::make_pair(0, 0));
    // The checks above compare the table with keyCodeByName itself, so they would agree even if a
    // name were unknown and both sides gave 0. Two fixed codes rule that out.
    EXPECT_EQ(keyCodeByName("LCtrl"), 0x1D);
    EXPECT_EQ(keyCodeByName("Up"), 0xC8);
}

TEST_F(SetupFile, ControllerTypeChoosesTheMappingsThatAreRead)
{
    // The same lines follow each ControllerType below, in the same [Controls] section, so a
    // difference between the results comes from the type alone. Mouse, joystick and gamepad lines
    // name different functions or slots, which shows whose lines were used.
    const std::string controls = "MouseButton0 = \"Fire\"\nMouseButtonClicked1 = \"open\"\nMouseButton2 = \"Nothing\"\n"
                                 "MouseAnalogAxes0 = \"analog_turning\"\nMouseAnalogAxes1 = \"ANALOG_MOVING\"\n"
                                 "MouseDigitalAxes1_0 = \"Forward\"\nMouseDigitalAxes1_1 = \"Backward\"\n"
                                 "MouseAnalogScale0 = 32768\nMouseSensitivity = 7\n"
                                 "JoystickButton7 = \"Jump\"\nJoystickButtonClicked0 = \"Map\"\n"
                                 "JoystickAnalogAxes3 = \"analog_strafing\"\nJoystickDigitalAxes2_1 = \"AimUp\"\n"
                                 "JoystickAnalogScale3 = 100\nGamePadDigitalAxes1_0 = \"Left\"\n"
                                 "JoystickPort = 0x1FF\nEnableRudder = 1\n";
    // The reference is taken once and used after every CONTROL_Reset below, so the test relies on
    // the reset clearing the table in place.
    const ControlTable& table = CONTROL_Table();
    // Function numbers as CONFIG_FunctionNameToNum gives them, written out so that the table is
    // checked against fixed values and not against the lookup that filled it.
    const int32_t fire = 7, open = 9, forward = 0, backward = 1, jump = 4, map = 30, aimUp = 16, left = 2;

    // The type is 0x101, not a plain 1, and the mouse lines must still be read.
    writeFile("KAFEDIT.CNF", "[Controls]\nControllerType = 0x101\n" + controls);
    CONFIG_ReadSetup();
    EXPECT_EQ(table.buttonPress[0], fire);
    EXPECT_EQ(table.buttonClick[1], open);
    // "Nothing" is no game function, so the button stays unassigned. Button 7 below is unassigned
    // for another reason: only a joystick line names it, and those are not read for this type.
    EXPECT_EQ(table.buttonPress[2], kControlNone);
    EXPECT_EQ(table.buttonPress[7], kControlNone);
    EXPECT_EQ(table.analogAxis[0], 0);
    EXPECT_EQ(table.analogAxis[1], 5);
    EXPECT_EQ(table.digitalAxis[1][0], forward);
    EXPECT_EQ(table.digitalAxis[1][1], backward);
    // Only axis 0 has a scale line, so axis 1 keeps the default scale although it has an analog
    // function.
    EXPECT_EQ(table.axisScale[0], 32768);
    EXPECT_EQ(table.axisScale[1], kControlDefaultAxisScale);
    EXPECT_EQ(gMouseSensitivity, 7);
    EXPECT_EQ(table.mouseSensitivity, 7);
    EXPECT_EQ(CONTROL_JoystickPort, 0);

    // These three types read the same joystick lines. All three resets are needed before each:
    // without CONTROL_Reset, button 0 would still hold Fire from the mouse run and the first check
    // would fail.
    for (int32_t type : {2, 5, 6}) {
        SCOPED_TRACE(type);
        CONFIG_ResetSettings();
        CONTROL_Reset();
        SCRIPT_Reset();
        writeFile("KAFEDIT.CNF", "[Controls]\nControllerType = " + std::to_string(type) + "\n" + controls);
        CONFIG_ReadSetup();
        EXPECT_EQ(table.buttonPress[0], kControlNone);
        // Joystick buttons share the press and click arrays with the mouse buttons:
        // JoystickButton7 fills the same slot 7 that stayed empty in the mouse run.
        EXPECT_EQ(table.buttonPress[7], jump);
        EXPECT_EQ(table.buttonClick[0], map);
        EXPECT_EQ(table.analogAxis[0], kControlNone);
        EXPECT_EQ(table.analogAxis[3], 1);
        EXPECT_EQ(table.digitalAxis[2][1], aimUp);
        EXPECT_EQ(table.axisScale[3], 100);
        EXPECT_EQ(table.axisScale[0], kControlDefaultAxisScale);
        // The file asks for 0x1FF, which is 511, but the port arrives as 0xFF, which is 255.
        EXPECT_EQ(CONTROL_JoystickPort, 0xFF);
        EXPECT_EQ(CONTROL_RudderEnabled, 1);
        EXPECT_EQ(gMouseSensitivity, 0);
    }

    CONFIG_ResetSettings();
    CONTROL_Reset();
    SCRIPT_Reset();
    // Type 4 mixes two groups: buttons and port still come from the Joystick lines, but the
    // digital axes come from the GamePad lines. So axis 1 gets Left, while the joystick's AimUp on
    // axis 2, its analog axis 3 and EnableRudder are ignored.
    writeFile("KAFEDIT.CNF", "[Controls]\nControllerType = 4\n" + controls);
    CONFIG_ReadSetup();
    EXPECT_EQ(table.buttonPress[7], jump);
    EXPECT_EQ(table.digitalAxis[1][0], left);
    EXPECT_EQ(table.digitalAxis[2][1], kControlNone);
    EXPECT_EQ(table.analogAxis[3], kControlNone);
    EXPECT_EQ(CONTROL_JoystickPort, 0xFF);
    EXPECT_EQ(CONTROL_RudderEnabled, 0);

    CONFIG_ResetSettings();
    CONTROL_Reset();
    SCRIPT_Reset();
    // Type 3 reads neither group, so button 0 (a mouse line), button 7 (a joystick line) and the
    // port all keep their reset values.
    writeFile("KAFEDIT.CNF", "[Controls]\nControllerType = 3\n" + controls);
    CONFIG_ReadSetup();
    EXPECT_EQ(table.buttonPress[0], kControlNone);
    EXPECT_EQ(table.buttonPress[7], kControlNone);
    EXPECT_EQ(CONTROL_JoystickPort, 0);
}

TEST_F(SetupFile, FunctionNamesAndNumbers)
{
    EXPECT_EQ(CONFIG_FunctionNameToNum("Forward"), 0);
    EXPECT_EQ(CONFIG_FunctionNameToNum("crystalball"), 36);
    EXPECT_EQ(CONFIG_FunctionNameToNum("WEAPON10"), 28);
    // The start of a name is not enough: "Weapon" begins "Weapon10" but must not match it. The
    // empty name must not match either.
    EXPECT_EQ(CONFIG_FunctionNameToNum("Weapon"), -1);
    EXPECT_EQ(CONFIG_FunctionNameToNum(""), -1);
    // Going from number to name and back finds a name used twice, since the lookup can return only
    // one number for it and the other would fail here.
    for (int32_t n = 0; n < kNumGameFunctions; n++)
        EXPECT_EQ(CONFIG_FunctionNameToNum(CONFIG_FunctionNumToName(n)), n);
    EXPECT_STREQ(CONFIG_FunctionNumToName(29), "HolsterWeapon");
    // CrystalBall is 36, so 37 is the first number past the end. Both ends give a null pointer,
    // which a caller has to check before it uses the name as text.
    EXPECT_EQ(CONFIG_FunctionNumToName(37), nullptr);
    EXPECT_EQ(CONFIG_FunctionNumToName(-1), nullptr);
    EXPECT_EQ(CONFIG_AnalogNameToNum("analog_turning"), 0);
    EXPECT_EQ(CONFIG_AnalogNameToNum("Analog_Strafing"), 1);
    EXPECT_EQ(CONFIG_AnalogNameToNum("analog_lookingupanddown"), 2);
    // The analog numbers have a gap, from 2 to 5, so they cannot be taken from the order of the
    // names.
    EXPECT_EQ(CONFIG_AnalogNameToNum("analog_moving"), 5);
    EXPECT_EQ(CONFIG_AnalogNameToNum("analog_flying"), -1);
}

// The last message and the number of calls that reached rememberReport. They outlive a single
// test, so WriteBack::SetUp clears them.
std::string gReported;
int gReports = 0;

// Copies the message into a string, so the checks do not depend on how long the caller's text
// lives.
void rememberReport(const char* message)
{
    gReported = message;
    gReports++;
}

class WriteBack : public ConfigFolder {
protected:
    // The base goes first because it changes into the new folder and resets the settings. The hook
    // is installed after that reset, so each test starts with it in place and with no reports
    // counted.
    void SetUp() override
    {
        ConfigFolder::SetUp();
        gReported.clear();
        gReports = 0;
        CONFIG_SetReportHook(rememberReport);
    }
};

TEST_F(WriteBack, UpdatesTheFiveKeysAndKeepsTheRestInOrder)
{
    // The file lacks CurrentBackgroundIndex and has lines the write must not change in meaning: a
    // comment in [Setup], the quoted ResourceArch and a section on either side. The comment before
    // the first section is the one line that is lost, along with the blank lines.
    writeFile("KAFEDIT.CNF", "; made by SETUP.EXE\r\n[Screen Setup]\r\nSize=1\r\n\r\n[Setup]\r\n; the editor's own\r\n"
                             "ResourceArch = \"MAIN.RFF\"\r\nGlobalShade=15\r\nShowBackground = 1\r\n"
                             "BackgroundPLU = 0\r\nScreenPalette = 0\r\n\r\n[Options]\r\nDetail = 2\r\n");
    CONFIG_ReadSetup();
    gShowBackground = 0;
    gBackgroundIndex = 4;
    gBackgroundPlu = 14;
    gBackgroundPal = 3;
    gShade = -7;
    ASSERT_TRUE(myCONFIG_WriteSetup());
    // The four keys that were present change where they stand, and the missing
    // CurrentBackgroundIndex goes after the last line of [Setup], before [Options]. "Size=1" gains
    // its spaces because every kept line is written in the store's own form.
    EXPECT_EQ(readFile("KAFEDIT.CNF"), "[Screen Setup]\r\nSize = 1\r\n[Setup]\r\n; the editor's own\r\n"
                                       "ResourceArch = \"MAIN.RFF\"\r\nGlobalShade = -7\r\nShowBackground = 0\r\n"
                                       "BackgroundPLU = 14\r\nScreenPalette = 3\r\nCurrentBackgroundIndex = 4\r\n"
                                       "[Options]\r\nDetail = 2\r\n");
    EXPECT_EQ(gReports, 0);
    EXPECT_EQ(listing(), "KAFEDIT.CNF ");

    // The store read at start-up is untouched, and the file reads back.
    int32_t shade = 0;
    // The write must work on a store of its own: the file now says -7 while this one still says
    // 15. The 0 set beforehand would remain if the key were not found.
    SCRIPT_GetNumber(scripthandle, "Setup", "GlobalShade", &shade);
    EXPECT_EQ(shade, 15);
    // Without the reset gShade would still hold the -7 assigned above, and the read could pass
    // without taking anything from the file.
    CONFIG_ResetSettings();
    CONFIG_ReadSetup();
    EXPECT_EQ(gShade, -7);
    EXPECT_EQ(gShowBackground, 0);
    EXPECT_EQ(gBackgroundIndex, 4);
}

TEST_F(WriteBack, AddsTheSetupSectionOrTheFileWhenMissing)
{
    writeFile("KAFEDIT.CNF", "[Options]\nDetail = 2\n");
    gShowBackground = 1;
    ASSERT_TRUE(myCONFIG_WriteSetup());
    // No key exists yet, so they appear in the order in which they are put, ShowBackground first
    // and GlobalShade last. In the test above, the file's own order was kept.
    const std::string setup = "[Setup]\r\nShowBackground = 1\r\nCurrentBackgroundIndex = 0\r\n"
                              "BackgroundPLU = 0\r\nScreenPalette = 0\r\nGlobalShade = 15\r\n";
    EXPECT_EQ(readFile("KAFEDIT.CNF"), "[Options]\r\nDetail = 2\r\n" + setup);

    // A missing file counts as an empty store, so the write creates it with nothing but the new
    // section.
    std::filesystem::remove("KAFEDIT.CNF");
    ASSERT_TRUE(myCONFIG_WriteSetup());
    EXPECT_EQ(readFile("KAFEDIT.CNF"), setup);
}

TEST_F(WriteBack, TheEditorSettingsGoToTheUsersFileAndReadBack)
{
    // The setup file's [Editor] section gives the starting values while the
    // user's file does not exist; it is never written for them.
    const std::string setup = "[Setup]\r\nGlobalShade = 8\r\n[Editor]\r\nOnionSkin = 1\r\nStatusBand = 1\r\n";
    writeFile("KAFEDIT.CNF", setup);
    CONFIG_ReadSetup();
    EXPECT_EQ(gShade, 8);
    EXPECT_EQ(gOnionSkin, 1);
    EXPECT_EQ(gStatusBand, 1);
    EXPECT_EQ(gShowTimeline, 0);

    const std::filesystem::path user = configHome_ / "kafedit" / "kafedit.ini";
    EXPECT_EQ(userSettingsPath(), user.string());
    gOnionSkin = 2;
    gShowTimeline = 1;
    gTrueAspect = 1;
    ASSERT_TRUE(CONFIG_WriteEditorSetup());
    EXPECT_EQ(readFile("KAFEDIT.CNF"), setup);
    // All six keys are written, not just the three changed ones: StatusBand = 1 was only taken
    // over from the setup file. The user's file ends its lines with a line feed alone, whereas the
    // setup file uses a carriage return and a line feed.
    EXPECT_EQ(readFile(user), "[Editor]\nOnionSkin = 2\nTimeline = 1\nWholeScaling = 0\nFullscreen = 0\n"
                              "TrueAspect = 1\nStatusBand = 1\n");
    // Neither folder existed before the write, which must create both with access for the owner
    // alone. The mask keeps the nine permission bits and ignores special ones.
    for (const std::filesystem::path& folder : {configHome_, configHome_ / "kafedit"})
        EXPECT_EQ(std::filesystem::status(folder).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_all)
            << folder;
    EXPECT_EQ(listing(), "KAFEDIT.CNF ");

    // The user's file wins over the setup file from now on, and keeps what
    // else the user wrote into it.
    writeFile(user, "[Editor]\n; mine\nOnionSkin = 0\nFullscreen = 1\n");
    CONFIG_ResetSettings();
    CONFIG_ReadSetup();
    EXPECT_EQ(gOnionSkin, 0);
    EXPECT_EQ(gFullscreen, 1);
    EXPECT_EQ(gStatusBand, 1);  // not in the user's file: the starting value
    gWholeScaling = 1;
    ASSERT_TRUE(CONFIG_WriteEditorSetup());
    // Lines already in the user's file keep their places, the comment included, and the four
    // missing keys follow in the order of a fresh file.
    EXPECT_EQ(readFile(user), "[Editor]\n; mine\nOnionSkin = 0\nFullscreen = 1\nTimeline = 0\nWholeScaling = 1\n"
                              "TrueAspect = 0\nStatusBand = 1\n");
    EXPECT_EQ(readFile("KAFEDIT.CNF"), setup);
    EXPECT_EQ(gReports, 0);

    // One that no longer reads is reported, leaves the settings and is
    // written afresh.
    writeFile(user, "[Editor]\nOnionSkin 2\n");
    CONFIG_ResetSettings();
    // Installed again after the reset so that the coming report is sure to be counted. No report
    // had arrived up to here, so the count of 1 belongs to the unreadable file.
    CONFIG_SetReportHook(rememberReport);
    CONFIG_ReadSetup();
    EXPECT_EQ(gReports, 1);
    // The broken user's file says 2 but gives nothing, so the 1 from the setup file's [Editor]
    // section applies.
    EXPECT_EQ(gOnionSkin, 1);
    ASSERT_TRUE(CONFIG_WriteEditorSetup());
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the file begins with these lines; the result is npos otherwise.
    EXPECT_EQ(readFile(user).rfind("[Editor]\nOnionSkin = 1\n", 0), 0u) << readFile(user);
}

TEST_F(WriteBack, WithoutAHomeTheEditorSettingsAreReportedUnsaved)
{
    writeFile("KAFEDIT.CNF", "[Setup]\r\nGlobalShade = 8\r\n");
    unsetenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    // Copied before setenv changes HOME, since the pointer from getenv may not stay valid after
    // that. The fixture sets XDG_CONFIG_HOME anew for each test but does not handle HOME, so this
    // test has to put it back itself.
    const std::string savedHome = home ? home : "";
    setenv("HOME", "relative/home", 1);  // relative paths are not taken
    EXPECT_EQ(userSettingsPath(), "");
    EXPECT_FALSE(CONFIG_WriteEditorSetup());
    EXPECT_EQ(gReported, "no folder for the user's settings (neither XDG_CONFIG_HOME nor HOME is set)");
    setenv("HOME", savedHome.c_str(), 1);
    // No folder named "relative" may have appeared under the current one.
    EXPECT_EQ(listing(), "KAFEDIT.CNF ");
}

TEST_F(SetupFile, EditorKeysMissingOrOutOfRangeTakeTheirDefaults)
{
    // A value out of range is replaced by the default, not by the nearest limit: OnionSkin = 7
    // gives 0 and UndoMemory = 0 gives kDefaultUndoMemory. Further down 200 is accepted and 5000
    // is again refused.
    writeFile("KAFEDIT.CNF", "[editor]\nonionskin=7\nTimeline = 1\nStatusBand = ~\nUndoMemory = 0\n");
    CONFIG_ReadSetup();
    EXPECT_EQ(gOnionSkin, 0);
    EXPECT_EQ(gShowTimeline, 1);
    EXPECT_EQ(gStatusBand, 0);
    EXPECT_EQ(gFullscreen, 0);
    EXPECT_EQ(gUndoMemory, kDefaultUndoMemory);
    CONFIG_ResetSettings();
    writeFile("KAFEDIT.CNF", "[Editor]\nOnionSkin = 1\nUndoMemory = 200\n");
    CONFIG_ReadSetup();
    EXPECT_EQ(gOnionSkin, 1);
    EXPECT_EQ(gUndoMemory, 200);
    CONFIG_ResetSettings();
    writeFile("KAFEDIT.CNF", "[Editor]\nUndoMemory = 5000\n");
    CONFIG_ReadSetup();
    EXPECT_EQ(gUndoMemory, kDefaultUndoMemory);
}

TEST_F(WriteBack, AFailureIsReportedAndTheEditorGoesOn)
{
    // A file that no longer reads is left alone.
    const std::string broken = "[Setup]\r\nGlobalShade 8\r\n";
    writeFile("KAFEDIT.CNF", broken);
    EXPECT_FALSE(myCONFIG_WriteSetup());
    EXPECT_EQ(gReports, 1);
    EXPECT_EQ(gReported, "No entry separator found for Setup in KAFEDIT.CNF");
    EXPECT_EQ(readFile("KAFEDIT.CNF"), broken);

    writeFile("KAFEDIT.CNF", "[S]\n" + std::string(127, 'x') + "\n");
    EXPECT_FALSE(myCONFIG_WriteSetup());
    // The store's own message has line feeds before "in file" and at its end. The reported one is
    // a single line, with a space between the two parts.
    EXPECT_EQ(gReported, "Token too large on line 2 in file KAFEDIT.CNF");

    // The new file cannot be written: the old one stays whole.
    const std::string old = "[Setup]\r\nGlobalShade = 15\r\n";
    writeFile("KAFEDIT.CNF", old);
    gShade = 3;
    // Runs in the child process of EXPECT_EXIT, so the ignored signal and the size limit never
    // reach the test process.
    auto writeTooLarge = [&] {
        // By default this signal ends the process when a file grows past the limit. Ignored, the
        // write fails with an error instead, which is the path to be tested.
        signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit drops to 8 bytes. The hard one stays unlimited, so the soft one can
        // be raised again below.
        struct rlimit small = {8, RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &small);
        bool saved = myCONFIG_WriteSetup();
        struct rlimit unlimited = {RLIM_INFINITY, RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &unlimited);  // the death test writes its output to a file
        fputs(gReported.c_str(), stderr);
        bool intact = readFile("KAFEDIT.CNF") == old && listing() == "KAFEDIT.CNF ";
        // The child starts with the count of 2 left by the two failures above, so this failure
        // makes 3. Status 0 also needs the old text unchanged and no other file left in the
        // folder.
        _exit(!saved && gReports == 3 && intact ? 0 : 2);
    };
    EXPECT_EXIT(writeTooLarge(), testing::ExitedWithCode(0),
                testing::MatchesRegex("File write failure File too large writing [0-9]+ bytes to "
                                      "file KAFEDIT.CNF"));

    // Without a hook of the editor's, the message goes to the trace channel.
    CONFIG_SetReportHook(nullptr);
    writeFile("KAFEDIT.CNF", broken);
    EXPECT_FALSE(myCONFIG_WriteSetup());
    // Still 2: the third report was counted in the child's copy only, and with a null hook this
    // last failure does not reach rememberReport.
    EXPECT_EQ(gReports, 2);
}

}  // namespace
