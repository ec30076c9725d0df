/*
 * Opens the current layer's tile in an outside image editor and brings every save back into the
 * tile. editExternalEdit writes the tile as a PNG into a private folder, starts the program and
 * notes in ExternalEditState which tile and file are followed. externalEditPass is meant to be
 * called again and again: it collects ended programs, compares the file's identity with the one
 * last seen and imports the file when they differ. One tile is followed at a time, though several
 * programs may still be running.
 */
#include "editor/external_edit.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cstddef>
#include <filesystem>
#include <vector>

#include "art/import.h"
#include "art/picture.h"
#include "editor/editor.h"
#include "editor/editor_context.h"
#include "editor/picture_import.h"
#include "engine/engine.h"
#include "screen/screen.h"
#include "services/atomic_file.h"
#include "tile/tile_art.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

void showMessage(const std::string& text)
{
    // Cut to 255 characters, so that text and terminator fit a message buffer; paths and error
    // texts can be longer.
    scrSetMessage(text.substr(0, kMessageBufferSize - 1).c_str());
}

// The folder exists as the user's own: a folder, not a link, open to no one
// else.
bool isPrivateFolder(const std::string& folder, std::string* error)
{
    struct stat st;
    // lstat describes a link itself, so a link to a folder fails the S_ISDIR test below, where
    // stat would have followed it.
    if (lstat(folder.c_str(), &st) != 0) {
        *error = folder + ": " + std::strerror(errno);
        return false;
    }
    // 077 covers the group's and others' bits: mode 0700 leaves 0 and passes, 0750 leaves 050 and
    // is refused.
    if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 077) != 0) {
        *error = folder + " is not a private folder of this user";
        return false;
    }
    return true;
}

// The image editor, with the file as its one argument; a program found on
// PATH. Its signals are as a new program's, in a process group of its own so
// that Ctrl+C at the editor's terminal does not end it.
bool startProgram(const std::string& program, const std::string& file, pid_t* pid, std::string* error)
{
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, defaults;
    // Blocked and ignored signals are inherited through exec, so both are reset for the child: an
    // empty mask, and default actions for the signals listed.
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGCHLD})
        sigaddset(&defaults, signal);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    std::vector<char*> argv = {const_cast<char*>(program.c_str()), const_cast<char*>(file.c_str()), nullptr};
    // posix_spawnp returns the error number itself, hence strerror(result) below and not errno.
    const int result = posix_spawnp(pid, program.c_str(), nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (result != 0) {
        *error = std::strerror(result);
        return false;
    }
    return true;
}

// An unset or empty variable gives xdg-open. The value is taken whole as the program's name; it is
// not split into arguments at blanks.
std::string imageEditor()
{
    const char* chosen = std::getenv("KAFEDIT_IMAGE_EDITOR");
    return chosen && *chosen ? chosen : "xdg-open";
}

// The image editors that ended are waited for; one that failed says so.
void reapPrograms(ExternalEditState& edit)
{
    for (size_t k = 0; k < edit.programs.size();) {
        int status = 0;
        const pid_t done = waitpid(edit.programs[k], &status, WNOHANG);
        if (done == 0) {
            k++;
            continue;
        }
        // k stays put after the erase, because the next program slides into its place: with three
        // programs and k = 1, the third is now at 1.
        edit.programs.erase(edit.programs.begin() + (std::ptrdiff_t)k);
        // A pid that can no longer be waited for (done < 0) is dropped without a message, as is a
        // status of 0.
        if (done < 0 || (WIFEXITED(status) && WEXITSTATUS(status) == 0))
            continue;
        char text[kMessageBufferSize];
        if (WIFEXITED(status))
            std::snprintf(text, sizeof text, "The image editor %s ended with status %d", imageEditor().c_str(),
                          WEXITSTATUS(status));
        else
            std::snprintf(text, sizeof text, "The image editor %s was ended by signal %d", imageEditor().c_str(),
                          WTERMSIG(status));
        scrSetMessage(text);
    }
}

// Deletes the followed PNG and stops following it. Call it only when the path changes:
// editExternalEdit has already written the new file by then, and for the same tile this would
// delete it.
void forgetTile(ExternalEditState& edit)
{
    if (!edit.path.empty())
        unlink(edit.path.c_str());
    edit.tile = 0;
    edit.path.clear();
    edit.imported = FileIdentity{};
}

}  // namespace

ExternalEditState::~ExternalEditState()
{
    // The PNG goes first, since rmdir removes only an empty folder. madeFolder is set only for a
    // temporary folder, so the one under XDG_RUNTIME_DIR stays.
    forgetTile(*this);
    if (!madeFolder.empty())
        rmdir(madeFolder.c_str());
}

bool externalEditFolder(ExternalEditState& edit, std::string* folder, std::string* error)
{
    // The temporary folder is made once and used again, but checked anew at each call.
    if (!edit.madeFolder.empty()) {
        *folder = edit.madeFolder;
        return isPrivateFolder(*folder, error);
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/') {
        *folder = std::string(runtime) + "/kafedit";
        // An existing folder is accepted here, as earlier runs leave it behind; isPrivateFolder
        // then decides whether its owner and mode will do.
        if (mkdir(folder->c_str(), 0700) != 0 && errno != EEXIST) {
            *error = *folder + ": " + std::strerror(errno);
            return false;
        }
        return isPrivateFolder(*folder, error);
    }
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "kafedit-XXXXXX").string();
    if (ec)
        pattern = "/tmp/kafedit-XXXXXX";
    // mkdtemp writes the final name over the X's, so it needs a writable, terminated copy.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) {
        *error = pattern + ": " + std::strerror(errno);
        return false;
    }
    edit.madeFolder = *folder = name.data();
    return true;
}

void editExternalEdit(Editor& ed, int)
{
    ExternalEditState& edit = ed.externalEdit;
    const TILE_FRAME layer = ed.document.currentLayer();
    char text[kMessageBufferSize];
    if (layer.id <= 0 || layer.id >= kMaxTiles) {
        scrSetMessage("The layer is empty: no tile to edit");
        return;
    }
    const art::ArtTile tile = tileArtTile(layer.id);
    if (tile.empty()) {
        std::snprintf(text, sizeof text, "Tile %d has no pixels to edit", (int)layer.id);
        scrSetMessage(text);
        return;
    }
    std::string folder, error;
    if (!externalEditFolder(edit, &folder, &error)) {
        showMessage("Cannot edit the tile: " + error);
        return;
    }
    std::vector<uint8_t> png;
    std::snprintf(text, sizeof text, "%s/tile%04d.png", folder.c_str(), (int)layer.id);
    const std::string path = text;
    if (!art::encodeTilePng(tile.width, tile.height, art::tileRows(tile).data(), tileGamePalette(), true, tile.picanm,
                            &png) ||
        atomicWriteFile(path.c_str(), png.data(), png.size(), nullptr) != AtomicWriteResult::Saved) {
        showMessage("Cannot write " + path);
        return;
    }
    // Another tile's PNG is no longer followed.
    if (edit.path != path)
        forgetTile(edit);
    // Set only once the PNG is written: a failure before this point leaves the tile followed
    // earlier as it was.
    edit.tile = layer.id;
    edit.path = path;
    // The editor's own write counts as already imported; otherwise the next pass would take it for
    // a save.
    edit.imported = fileIdentityOf(path);

    const std::string program = imageEditor();
    pid_t pid = -1;
    // When the program cannot start, the tile is still followed, so a save of the PNG by other
    // means comes back too.
    if (!startProgram(program, path, &pid, &error)) {
        showMessage("Cannot start the image editor " + program + ": " + error);
        return;
    }
    edit.programs.push_back(pid);
    std::snprintf(text, sizeof text, "Tile %d opened in %s: every save of %s comes back", (int)layer.id,
                  program.c_str(), fs::path(path).filename().string().c_str());
    scrSetMessage(text);
}

// True only when a tile was stored; no change and a failed import both give false. Programs are
// collected first, so this happens even with no tile followed.
bool externalEditPass(Editor& ed)
{
    ExternalEditState& edit = ed.externalEdit;
    reapPrograms(edit);
    if (edit.tile <= 0)
        return false;
    const FileIdentity now = fileIdentityOf(edit.path);
    // A file that is missing for the moment is not given up: the tile stays followed, and the file
    // is looked at again next time.
    if (!now.exists || sameFileVersion(now, edit.imported))
        return false;
    // Noted before the import, so a picture that cannot be read is reported once and tried again
    // only after another save.
    edit.imported = now;
    std::vector<art::ImportedTile> tiles;
    std::string error, artFile;
    const std::string name = fs::path(edit.path).filename().string();
    if (!art::importPictureFile(edit.path, tileMatcher(), art::ImportOptions{}, &tiles, &error)) {
        showMessage(name + ": " + error);
        return false;
    }
    tiles.resize(1);  // a picture of several frames gives its first
    if (!pictureStoreTiles(edit.tile, tiles, &artFile, &error)) {
        showMessage("Tile not updated: " + error);
        return false;
    }
    showMessage(pictureReport("updated", edit.tile, tiles, name, artFile));
    return true;
}
