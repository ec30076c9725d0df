// The script store of the game support kit: a sectioned text file of
// "key = value" lines loaded into memory, read and changed through typed
// getters and putters, and saved back in the order it was read.
//
// File syntax (a blank is any byte from 0 to 32, a control byte any byte
// below 32 or 127):
//   - lines end in line feeds; blanks, empty lines included, are skipped
//     between lines, and a line starts at its first non-blank byte;
//   - a line holds at most kScriptMaxLine bytes (a carriage return before
//     its line feed not counted);
//   - "[name]" starts (or continues) a section; the rest of the line is ignored;
//   - ";text" is a comment, kept in place inside the current section;
//   - anything else is "key = value": the key runs to the first blank or "=",
//     the value from after "=" and its blanks to the first control byte;
//   - comments and entries before the first section are dropped;
//   - section names and keys match without regard to letter case.
//
// Loading and saving report failures as results with the store's message, so
// that the caller chooses whether they are fatal. A malformed string value is
// always fatal (SCRIPT_Fatal): strings are only read while the setup is read
// at start-up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr int kScriptMaxFiles = 20;      // stores loaded at a time
constexpr size_t kScriptMaxLine = 126;   // bytes of one line
constexpr size_t kScriptMaxString = 80;  // characters between the quotes of a string
// A setup file longer than this is not one (it would be read whole first).
constexpr int64_t kScriptMaxFileSize = int64_t(1) << 20;

// The kit's own fatal error: prints the message and a line feed on standard
// output and ends the program with status 1 (exit routines run). Setup
// errors end here, not through the error handlers: the setup is read before
// the editor has anything to put back.
[[noreturn]] void SCRIPT_Fatal(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Test seam: a hook that SCRIPT_Fatal calls with the message first, so that a
// fuzzer can jump back instead of ending; if it returns, the program ends as
// before. SCRIPT_Reset removes it.
using ScriptFatalHook = void (*)(const char* message);
void SCRIPT_SetFatalHook(ScriptFatalHook hook);

// Loads the file into a new store and returns its handle, or -1 with the
// message in *error. The name is found case-insensitively when the exact name
// is missing; a missing file gives an empty store. Only a regular file of at
// most kScriptMaxFileSize bytes is read ("Error opening NAME: NAME is not a
// regular file" otherwise).
int32_t SCRIPT_Load(const char* filename, std::string* error);
// The same from bytes in memory; filename only names the file in messages.
int32_t SCRIPT_LoadBuffer(const void* data, size_t size, const char* filename, std::string* error);
void SCRIPT_Free(int32_t handle);

// The text SCRIPT_Save writes: every kept line in order, each ended by a
// carriage return and a line feed.
std::string SCRIPT_Text(int32_t handle);
// Writes SCRIPT_Text to the file (the existing file when its name matches
// case-insensitively). The text goes to a new file in the same folder that then
// replaces the old one, so a failure leaves the old file whole; the result is
// false with the message in *error.
bool SCRIPT_Save(int32_t handle, const char* filename, std::string* error);

// Getters leave their destination unchanged when the section or key is absent.
// A number is decimal with an optional sign, or "0x" and hexadecimal digits;
// "~" (no value) and text that does not start like a number change nothing.
void SCRIPT_GetNumber(int32_t handle, const char* section, const char* key, int32_t* number);
// A number: 0 is false, any other true; text that is not a number is false.
void SCRIPT_GetBoolean(int32_t handle, const char* section, const char* key, int32_t* boolean);
// A quoted string of at most kScriptMaxString characters, cut to fit dest.
void SCRIPT_GetString(int32_t handle, const char* section, const char* key, char* dest, size_t destSize);
// Two quoted strings, the second starting within kScriptMaxString characters
// after the first.
void SCRIPT_GetDoubleString(int32_t handle, const char* section, const char* key, char* dest1, size_t size1,
                            char* dest2, size_t size2);

// Entries of a section in file order: their count (0 when the section is
// absent) and the key of entry n (null when out of range).
int32_t SCRIPT_NumberEntries(int32_t handle, const char* section);
const char* SCRIPT_Entry(int32_t handle, const char* section, int32_t n);

// Putters replace the value of an existing key; a new key goes after the last
// line of its section, a new section at the end of the file.
void SCRIPT_PutNumber(int32_t handle, const char* section, const char* key, int32_t number);
void SCRIPT_PutBoolean(int32_t handle, const char* section, const char* key, bool boolean);

// Test seam: frees every store and removes the fatal hook.
void SCRIPT_Reset();
