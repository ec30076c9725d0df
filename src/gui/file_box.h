// The name box of the file commands with the folder's files beside it, so
// that a file is found, not typed. The editor's Load and Save As boxes list
// the animations ("*.KAF"); a box for other files passes its own patterns.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Asks for a file name in a window titled title: the name field of
// GetStringBox, holding buffer's text, and beside it the files of that
// name's folder (the text up to its last '/', else the current folder) that
// match any of patterns (DOS patterns such as "*.KAF", letter case ignored),
// sorted ignoring case, the one whose name is current's file name (its
// folder left out) marked. Up and Down, the wheel and a left press on a
// line put that file, with the folder as typed, into the field; typing edits
// the field as in GetStringBox. buffer has room for size bytes; files whose
// name would not fit are not listed. Returns 1 with the field's text in
// buffer when confirmed (Enter), 0 with buffer unchanged when cancelled
// (Esc).
int GetFileBox(const char* title, char* buffer, size_t size, const std::vector<std::string>& patterns,
               const char* current);

// The files GetFileBox lists for folder (as typed, "" or ending in '/'):
// their names without the folder, sorted ignoring case, each once, only
// those that fit in maxLength characters with folder in front.
std::vector<std::string> fileBoxList(const std::string& folder, const std::vector<std::string>& patterns,
                                     size_t maxLength);
