// Files kaftool reads and writes: animation files taken as the editor takes
// them, whole files in and out ("-" for standard input and output), and the
// data folder that drawing and checking need.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "services/atomic_file.h"

struct KAF;

// The whole file, or standard input for "-": only a regular file (a named
// pipe or a device is refused without waiting on it) of at most limit bytes
// (*tooLarge, when given, tells that one was longer). false with the reason
// in *error.
bool readWholeFile(const std::string& path, size_t limit, std::vector<uint8_t>* bytes, std::string* error,
                   bool* tooLarge = nullptr);
// The bytes in place of the file (atomically, through a file beside it), or
// on standard output for "-". false with the reason in *error. The file the
// user named is saved through its link; side files pass AtomicLinks::Replace.
bool writeWholeFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error,
                    AtomicLinks links = AtomicLinks::Follow);

// An animation file read as the editor reads it: the file image and the
// record it loads into.
struct KafFile {
    std::vector<uint8_t> image;
    std::unique_ptr<KAF> record;  // the editor's record after the load
    bool otherVersion = false;    // loaded as an empty animation
    uint16_t version = 0;
};
// false, with the editor's reason in *error, when the editor refuses it.
bool readKafFile(const std::string& path, KafFile* file, std::string* error);

// Opens the current folder as the editor opens its data folder (kaftool's
// -C has changed into it first; folder is its name in messages, "" for "."): the setup file, the heap, the main archive with the loose files
// beside it, the palettes, shade and translucency tables, the tile files, and
// the sounds archive when asked. Failures are fatal errors, reported against
// the folder. true when the sounds archive was asked for and found.
bool openDataFolder(const std::string& folder, bool sounds);
// The screen's palette as the editor shows it (the setup's screen palette
// through its gamma row): 256 entries of three 6-bit values.
const uint8_t* dataScreenPalette();
