// The editor's start-up and shutdown, its fatal-error handler and its command
// line.
#pragma once

#include <string>

#include "services/error.h"

struct Editor;

// What start-up changed and shutdown puts back.
struct StartupState {
    ErrorHandler prevErrorHandler = nullptr;  // the fatal-error handler before the editor's
    int32_t oldDisplayMode = 0;               // the video mode found at start, restored at the end
};

// kafedit [-C DIR] [--headless [--script FILE] [--flip-ticks N] [--wav FILE.wav]] [FILE]
struct CommandLine {
    enum class Action { Run, Help, Version };
    Action action = Action::Run;
    std::string folder;  // -C: the folder to work in
    bool headless = false;
    std::string script;   // headless: the input script
    int flipTicks = 2;    // headless: ticks of virtual time per page flip
    std::string wavFile;  // headless: where the sound goes
    std::string file;     // the animation to open ("" = none)
};

// Reads the arguments; false with a message in *error when they are wrong.
// Arguments after the file name are ignored.
bool parseCommandLine(int argc, char** argv, CommandLine* line, std::string* error);
const char* commandLineUsage();

// The program: start-up, the edit loop, shutdown. Returns the exit status
// (0 after a normal quit, 2 for a wrong command line).
int kafeditMain(int argc, char** argv);

// Installs EditorErrorHandler for the editor (registered for the rescue,
// rescue.h), keeping the handler it replaces.
void editorInstallErrorHandler(Editor&);
// For fatal errors and failed assertions alike: writes unsaved changes to a
// rescue file, puts the machine back (engine, keyboard, video mode), then
// hands the failure to the previous handler, which reports it.
void EditorErrorHandler(const Error& error);
