// E: the current layer's tile edited in the user's image editor. The tile is
// exported as an indexed PNG in the game's palette with its kaf-tile chunk
// (as kaftool art export writes it) into a private folder,
// $XDG_RUNTIME_DIR/kafedit/ (made with mode 0700; without XDG_RUNTIME_DIR
// a folder of its own under the temporary folder), and opened with the
// program $KAFEDIT_IMAGE_EDITOR names, else xdg-open. The program is
// started without a shell, the file its one argument, and the editor does
// not wait for it. Every save of that PNG is imported back into the tile
// (picture_import.h) and shown at once, until another tile is edited or the
// editor ends.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "platform/file_identity.h"

struct Editor;

struct ExternalEditState {
    int32_t tile = 0;             // the tile being edited; 0: none
    std::string path;             // its PNG
    FileIdentity imported;        // the PNG as written or imported last
    std::string madeFolder;       // a folder made under the temporary folder, removed at the end
    std::vector<pid_t> programs;  // the image editors started, until they end

    ExternalEditState() = default;
    ExternalEditState(const ExternalEditState&) = delete;
    ExternalEditState& operator=(const ExternalEditState&) = delete;
    ~ExternalEditState();  // removes the PNG and a folder made for it
};

// The private folder (made when missing); false with the reason in *error
// when it cannot be made or is not the user's own (a link, another owner,
// open to others).
bool externalEditFolder(ExternalEditState&, std::string* folder, std::string* error);

void editExternalEdit(Editor&, int);
// Once a pass: a changed PNG is imported into the tile, and an image editor
// that ended is waited for. true when the tile changed.
bool externalEditPass(Editor&);
