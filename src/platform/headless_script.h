// The headless backend's input script: one command a line.
//
//   # comment                 (blank lines are ignored too)
//   key CHORD [CHORD ...]     a chord is key names joined by '+' (LCtrl+F2);
//                             each chord is pressed and released in turn
//   type "TEXT"               one chord per character, US layout, with LShift
//                             around shifted characters; \" and \\ escape
//   hold NAME / release NAME  one key goes down / comes up
//   mouse DX DY               adds to the mouse motion counters
//   button left|right|middle down|up
//   wheel N                   N wheel steps (positive away from the user)
//   pointer X Y               the pointer onto screen pixel (X, Y)
//   window W H                the modelled window's size
//   wait N                    lets N page flips pass
//   snap FILE.png             writes the screen shown at the latest flip
//   await FILE [SECONDS]      holds the flip, in real time, until FILE exists
//                             (at most SECONDS, default 10, 1 to 600)
//
// Parsing is pure: key names are turned into key codes by the lookup given
// (the keyboard module's name table), so an unknown name is a parse error.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class ScriptOp { Keys, Hold, Release, Mouse, Button, Wheel, Pointer, Window, Wait, Snap, Await };

struct ScriptCommand {
    ScriptOp op = ScriptOp::Wait;
    int line = 0;                              // 1-based line in the script
    std::vector<std::vector<uint8_t>> chords;  // Keys: key codes, pressed in order
    uint8_t code = 0;                          // Hold, Release
    int dx = 0, dy = 0;                        // Mouse: motion; Pointer: screen pixel; Window: size
    int button = 0;                            // Button: bit 0 left, 1 right, 2 middle
    bool down = false;                         // Button
    int count = 0;                             // Wait: flips; Wheel: steps; Await: seconds
    std::string file;                          // Snap, Await
};

// Key code for a key name, or -1 when the name is unknown.
using ScriptKeyLookup = int (*)(const char* name);

struct ScriptParseResult {
    std::vector<ScriptCommand> commands;
    int errorLine = 0;  // 0: no error
    std::string error;  // the message for errorLine
};

// Parses one line. Returns false with a message on a syntax error or an
// unknown key name; true otherwise, with *isCommand false for comments and
// blank lines. lookup may be null (every key name is then unknown).
bool scriptParseLine(const std::string& text, int line, ScriptKeyLookup lookup, ScriptCommand* command, bool* isCommand,
                     std::string* error);

// Parses a whole script; stops at the first error.
ScriptParseResult scriptParse(const std::string& text, ScriptKeyLookup lookup);
